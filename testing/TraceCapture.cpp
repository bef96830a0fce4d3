/*
 * Takes the trace sink's place on construction and puts the previous sink back on destruction;
 * every written line and every read goes through one mutex, and Lines hands out a copy.
 */
#include "testing/TraceCapture.h"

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
