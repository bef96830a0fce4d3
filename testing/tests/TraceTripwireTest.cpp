/*
 * Tests of the trace tripwire. A trace that no capture declares fails the running test once, a
 * trace outside any test fails the run through Verdict, and a capture left installed is reported
 * and then replaced.
 */
#include "testing/TraceCapture.h"
#include "testing/TraceTripwire.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace {

using zor::testing::TraceTripwire;

TEST(TraceTripwireTest, ATraceFromAnotherThreadFailsTheRunningTestOnce)
{
    TraceTripwire tripwire;
    // The trace comes from a worker thread, yet the report goes to the test running on the main
    // thread.
    std::thread([] { ZorTracer::Print(u"worker trace %d", 7); }).join();
    EXPECT_NONFATAL_FAILURE(tripwire.FailRunningTest(), "worker trace 7");
    // Reported lines are gone: a second report adds no failure to this test.
    tripwire.FailRunningTest();
    // The trace fell inside a test, so nothing counts as outside tests.
    EXPECT_EQ(tripwire.FiredOutsideTests(), 0u);
}

TEST(TraceTripwireTest, ADeclaredTraceNeverReachesIt)
{
    TraceTripwire tripwire;
    {
        ZorTraceCapture capture;
        ZOR_TRACE();
        EXPECT_EQ(capture.Count(), 1u);
    }
    // The capture took the trace, so this report finds nothing to fail.
    tripwire.FailRunningTest();
}

TEST(TraceTripwireTest, ASinkLeftInstalledFailsTheTestAndIsReplaced)
{
    TraceTripwire tripwire;
    std::optional<ZorTraceCapture> left;
    left.emplace();
    // The capture installed last is the one reported; from here the tripwire takes its place.
    EXPECT_NONFATAL_FAILURE(tripwire.FailRunningTest(), "left another trace sink installed");
    ZOR_TRACE();
    EXPECT_EQ(left->Count(), 0u);
    // The trace above went to the tripwire, not to the capture, and the report names this file.
    EXPECT_NONFATAL_FAILURE(tripwire.FailRunningTest(), "TraceTripwireTest.cpp");
    // The capture puts back the tripwire it replaced.
    left.reset();
}

TEST(TraceTripwireTest, ATraceBetweenTestsFailsTheRunInsteadOfATest)
{
    TraceTripwire tripwire;
    // With nothing fired, a passing run keeps code 0.
    EXPECT_EQ(tripwire.Verdict(0), 0);
    ZorTracer::Print(u"between tests");
    ZorTracer::Print(u"between tests again");
    tripwire.SetAsideOutsideTests("in a test of the tripwire");
    tripwire.FailRunningTest();
    // Both lines count, so there are 2.
    EXPECT_EQ(tripwire.FiredOutsideTests(), 2u);
    EXPECT_EQ(tripwire.Verdict(0), 1);
    // A failed run keeps its own code.
    EXPECT_EQ(tripwire.Verdict(3), 3);
}

TEST(TraceTripwireTest, ATraceAfterTheLastTestFailsTheRun)
{
    TraceTripwire tripwire;
    ZOR_TRACE();
    // No test is running, so the trace counts as outside tests and turns code 0 into 1.
    EXPECT_EQ(tripwire.Verdict(0), 1);
}

} // namespace
