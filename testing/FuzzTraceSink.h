// Trace lines of a fuzz run go nowhere. Inputs that are bad on purpose trace
// at almost every step, and the trace log takes a lock shared with other
// processes and opens, grows and closes its file for each line, which would
// set a run's speed; what a run finds is what the sanitizers and the target's
// own checks report. One object at namespace scope in the target's file
// holds the sink for the run.
#pragma once

#include "core/common/Object/Tracer.h"

#include <string_view>

namespace zor::testing {

class FuzzTraceSink final : public IZorTraceSink {
public:
    FuzzTraceSink() noexcept : previous_(ZorTracer::SetSink(this)) {}
    ~FuzzTraceSink() { ZorTracer::SetSink(previous_); }
    FuzzTraceSink(const FuzzTraceSink&) = delete;
    FuzzTraceSink& operator=(const FuzzTraceSink&) = delete;

    void WriteTraceLine(std::u16string_view) override {}

private:
    IZorTraceSink* previous_;
};

} // namespace zor::testing
