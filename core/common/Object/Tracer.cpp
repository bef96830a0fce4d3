#include "core/common/Object/Tracer.h"

#include "core/common/System/TraceLog/TraceLog.h"
#include "platform/Text/CodePage.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex gSinkMutex;
IZorTraceSink* gSink = nullptr;

// Set while this thread writes a line, so that a line traced from inside the
// sink goes straight to standard error instead of recursing or deadlocking.
thread_local bool tInsideTrace = false;

void WriteToStandardError(std::u16string_view message) noexcept
{
    try {
        const std::string text = zor::platform::Utf16ToUtf8(message);
        std::fprintf(stderr, "%s\n", text.c_str());
    } catch (...) {
    }
}

} // namespace

void ZorTracer::PrintV(std::u16string_view format, std::span<const zor::platform::FormatArg> args) noexcept
{
    try {
        std::u16string message;
        const bool formatted = zor::platform::FormatAppend(message, format, args);
        if (tInsideTrace) {
            WriteToStandardError(message);
            return;
        }
        tInsideTrace = true;
        bool sunk = false;
        {
            std::lock_guard lock(gSinkMutex);
            if (gSink) {
                gSink->WriteTraceLine(message);
                sunk = true;
            }
        }
        tInsideTrace = false;
        // Outside the sink lock: the log waits for other processes, and a
        // line traced from inside its own work comes back here.
        if (!sunk)
            ZorTraceLog::WriteLine(message, formatted);
    } catch (...) {
        tInsideTrace = false;
    }
}

void ZorTracer::TraceLine(unsigned line, const char16_t* file) noexcept
{
    Print(u"*** %u %s ***", line, file ? file : u"");
}

IZorTraceSink* ZorTracer::SetSink(IZorTraceSink* sink) noexcept
{
    std::lock_guard lock(gSinkMutex);
    IZorTraceSink* previous = gSink;
    gSink = sink;
    return previous;
}
