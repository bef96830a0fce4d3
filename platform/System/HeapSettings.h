// How the process's heap grows and gives memory back.
#pragma once

namespace zor::platform {

// Lets the heaps of new threads start large and keep what they freed. Every
// optimization point is served by threads of their own, and with the
// allocator's defaults their heaps grew a page at a time and were trimmed
// back when a point's buffers went, so each point paid again for the system
// calls and first-touch page faults of the memory its predecessor had just
// given back. Call once at the start of the process, before any thread
// starts. It decides where memory comes from, never what is computed.
void PrepareHeapForWorkers() noexcept;

} // namespace zor::platform
