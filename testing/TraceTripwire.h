// A trace marks a condition the code does not expect, so in a test process it
// fails the test that was running when it fired, from whatever thread it came.
// A test that provokes one on purpose declares it with a ZorTraceCapture,
// which takes the lines while it lives.
#pragma once

#include "core/common/Object/Tracer.h"

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace zor::testing {

class TraceTripwire final : public IZorTraceSink {
public:
    // Becomes the trace sink; the destructor puts back the one it replaced.
    TraceTripwire() noexcept;
    ~TraceTripwire();
    TraceTripwire(const TraceTripwire&) = delete;
    TraceTripwire& operator=(const TraceTripwire&) = delete;

    void WriteTraceLine(std::u16string_view message) override;

    // Adds one failure to the running test for every line that fired since
    // the last report, and one when the test left another sink installed.
    // Worker threads only collect; this runs on the thread that runs the
    // tests.
    void FailRunningTest();
    // Keeps the lines that fired since the last report as fired outside any
    // test, and writes them to standard error with `when` ("before X").
    void SetAsideOutsideTests(std::string_view when);
    size_t FiredOutsideTests() const;

    // Appends a listener that reports this tripwire's lines at the end of
    // each test and sets aside those that fired between tests. The tripwire
    // must outlive the run of the tests.
    void WatchTests();
    // The run's result: `runResult`, or a failure when a line fired outside
    // any test (those after the last test included).
    int Verdict(int runResult);

private:
    std::vector<std::u16string> TakePending();

    mutable std::mutex mutex_;
    std::vector<std::u16string> pending_;
    size_t outside_ = 0;
    IZorTraceSink* previous_;
};

} // namespace zor::testing
