#include "core/common/Object/Tracer.h"

#include "core/common/System/TraceLog/TraceLog.h"
#include "platform/Text/CodePage.h"

#include <algorithm>
#include <cstdio>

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

// The source path relative to its target's folder ("Object/Object.cpp"),
// whatever folder the build ran in.
static std::u16string_view RelativeSourcePath(std::u16string_view path) noexcept
{
    static constexpr std::u16string_view kTargetFolders[] = {
        u"/platform/", u"/core/common/", u"/project/storage/", u"/numerics/", u"/math/ac/", u"/network/",
        u"/model/",    u"/client/runtime/", u"/ui/",            u"/explorer/", u"/desktop/",
    };
    size_t start = 0;
    for (const auto folder : kTargetFolders) {
        const size_t at = path.rfind(folder);
        if (at != std::u16string_view::npos)
            start = std::max(start, at + folder.size());
    }
    return path.substr(start);
}

void ZorTracer::TraceLine(unsigned line, const char16_t* file) noexcept
{
    Print(u"*** %u %s ***", line, RelativeSourcePath(file ? file : u""));
}

IZorTraceSink* ZorTracer::SetSink(IZorTraceSink* sink) noexcept
{
    std::lock_guard lock(gSinkMutex);
    IZorTraceSink* previous = gSink;
    gSink = sink;
    return previous;
}

ZorTraceCapture::ZorTraceCapture() noexcept : previous_(ZorTracer::SetSink(this)) {}

ZorTraceCapture::~ZorTraceCapture()
{
    ZorTracer::SetSink(previous_);
}

void ZorTraceCapture::WriteTraceLine(std::u16string_view message)
{
    std::lock_guard lock(mutex_);
    lines_.emplace_back(message);
}

size_t ZorTraceCapture::Count() const
{
    std::lock_guard lock(mutex_);
    return lines_.size();
}

std::vector<std::u16string> ZorTraceCapture::Lines() const
{
    std::lock_guard lock(mutex_);
    return lines_;
}

void ZorTraceCapture::Clear()
{
    std::lock_guard lock(mutex_);
    lines_.clear();
}
