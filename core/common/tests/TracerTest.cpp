/*
 * Tests the tracer through a capture that collects the lines written while it lives: the standard
 * line's text, that a bad format still gives a line, that a sink tracing from inside its own write
 * is not entered again, and that lines from other threads are collected.
 */
#include "core/common/Object/Tracer.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(TracerTest, StandardLineNamesLineAndRelativeFile)
{
    ZorTraceCapture capture;
    // Taken one line above the trace so it equals the line ZOR_TRACE reports; putting any line
    // between the two breaks the expected text.
    const unsigned line = __LINE__ + 1;
    ZOR_TRACE();
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 1u);
    const std::u16string expected = u"*** " + zor::platform::Format(u"%u", line) + u" tests/TracerTest.cpp ***";
    EXPECT_EQ(lines[0], expected);
}

TEST(TracerTest, FailedFormatStillWritesALine)
{
    ZorTraceCapture capture;
    ZorTracer::Print(u"value %s", 42);  // a number where text belongs
    EXPECT_EQ(capture.Count(), 1u);
}

// A sink that traces while writing must neither block nor recurse.
class TracingSink final : public IZorTraceSink {
public:
    // The nested Print must not reach this sink again: the test below requires writes to stay 1.
    void WriteTraceLine(std::u16string_view message) override
    {
        ++writes;
        ZorTracer::Print(u"nested while writing %s", message);
    }
    int writes = 0;
};

TEST(TracerTest, TracingFromInsideTheSinkDoesNotRecurse)
{
    TracingSink sink;
    IZorTraceSink* previous = ZorTracer::SetSink(&sink);
    ZorTracer::Print(u"outer");
    ZorTracer::SetSink(previous);
    EXPECT_EQ(sink.writes, 1);
}

TEST(TracerTest, CaptureCollectsLinesFromOtherThreads)
{
    ZorTraceCapture capture;
    std::thread a([] { ZorTracer::Print(u"a %d", 1); });
    std::thread b([] { ZorTracer::Print(u"b %d", 2); });
    a.join();
    b.join();
    EXPECT_EQ(capture.Count(), 2u);
}

} // namespace
