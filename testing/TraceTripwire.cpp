#include "testing/TraceTripwire.h"

#include "platform/Text/CodePage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace zor::testing {

namespace {

std::string TestName(const ::testing::TestInfo& test)
{
    return std::string(test.test_suite_name()) + "." + test.name();
}

class TraceTripwireListener final : public ::testing::EmptyTestEventListener {
public:
    explicit TraceTripwireListener(TraceTripwire& tripwire) : tripwire_(tripwire) {}

    void OnTestStart(const ::testing::TestInfo& test) override
    {
        tripwire_.SetAsideOutsideTests("before " + TestName(test));
    }
    // End events reach the listeners in reverse order, so this runs before
    // the result printer and the failure shows under the test's own name.
    void OnTestEnd(const ::testing::TestInfo&) override { tripwire_.FailRunningTest(); }

private:
    TraceTripwire& tripwire_;
};

} // namespace

TraceTripwire::TraceTripwire() noexcept : previous_(ZorTracer::SetSink(this)) {}

TraceTripwire::~TraceTripwire()
{
    ZorTracer::SetSink(previous_);
}

void TraceTripwire::WriteTraceLine(std::u16string_view message)
{
    std::lock_guard lock(mutex_);
    pending_.emplace_back(message);
}

std::vector<std::u16string> TraceTripwire::TakePending()
{
    std::lock_guard lock(mutex_);
    std::vector<std::u16string> lines;
    lines.swap(pending_);
    return lines;
}

void TraceTripwire::FailRunningTest()
{
    // A sink the test left installed would swallow every later trace (and
    // may no longer exist): the tripwire takes its place again.
    if (ZorTracer::SetSink(this) != this)
        ADD_FAILURE() << "the test left another trace sink installed";
    for (const std::u16string& line : TakePending())
        ADD_FAILURE() << "a trace fired and the test declares none: " << zor::platform::Utf16ToUtf8(line);
}

void TraceTripwire::SetAsideOutsideTests(std::string_view when)
{
    const std::vector<std::u16string> lines = TakePending();
    for (const std::u16string& line : lines)
        std::fprintf(stderr, "a trace fired outside any test (%.*s): %s\n", static_cast<int>(when.size()), when.data(),
                     zor::platform::Utf16ToUtf8(line).c_str());
    std::lock_guard lock(mutex_);
    outside_ += lines.size();
}

size_t TraceTripwire::FiredOutsideTests() const
{
    std::lock_guard lock(mutex_);
    return outside_;
}

void TraceTripwire::WatchTests()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new TraceTripwireListener(*this));
}

int TraceTripwire::Verdict(int runResult)
{
    SetAsideOutsideTests("after the last test");
    if (runResult != 0)
        return runResult;
    return FiredOutsideTests() == 0 ? 0 : 1;
}

} // namespace zor::testing
