// The calls a worker of the optimization cluster serves, and the one way its
// handlers answer them.
#pragma once

#include "core/common/Interaction/InterThread/InterThread.h"

#include <cstdint>

// Parameters: an IZorArray of the project configuration, the generic
// assignment (or null), the source collection, the cache counter, 0, and the
// section's start and end (IZorTimestamp). Answered by the new context.
inline constexpr uint64_t QmrtCallOpenContext = 0xbb8787954f3c1566;
// Parameters: an IZorArray of the kind (1 fit, 0 data), the real-variable
// values and, for kind 1, the order. Answered by the current context.
inline constexpr uint64_t QmrtCallEvaluate = 0xec621a998b1a33a0;
// No parameters; success and no result.
inline constexpr uint64_t QmrtCallCloseContext = 0x1a23b8eb83c333fe;
// No parameters; success and an IZorInteger, 1 when a context is held.
inline constexpr uint64_t QmrtCallHasContext = 0x3eb519bf05759b7b;

// How long a caller looks for its workers' answers, in all, before it sleeps
// on each: a light section answers within microseconds, less than the
// wake-up through the system that a sleeping caller pays on every answer.
// Bounded per evaluation rather than per call, since a caller that spins
// holds a processor its lowest-priority workers need.
inline constexpr int64_t QmrtAnswerSpinMicroseconds = 20;

// Waits for the call's answer without a time-out, looking for it for up to
// spinMicroseconds (none for 0) before it sleeps; gives the answer.
[[nodiscard]] CZorPtr<IZorRc> QmrtAwaitAnswer(IZorRpcServerCall* call, int64_t spinMicroseconds,
                                              CZorPtr<IZorBase>& result);

// Answers the call; a refused answer (the call was answered already) is
// traced, since the caller has its answer either way.
void QmrtAnswerCall(IZorRpcClientCall* call, IZorRc* rc, IZorBase* result);
