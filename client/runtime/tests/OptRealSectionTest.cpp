/*
 * Checks how an optimization section over a fixed time window evaluates its symbols. Each symbol's
 * price series is read once and its output values are cached by the section. Every later Evaluate
 * sums those cached points into one reply. Because every point weighs 1, the reply's weight counts
 * the points. A symbol whose series fails has that failure cached as well, and it is returned by
 * every evaluation after Open.
 */
#include "client/runtime/Execution/Atomic/Optimization/OptRealSection.h"

#include "client/runtime/Execution/Atomic/Optimization/OptRsData.h"
#include "client/runtime/tests/WorkerTestSupport.h"
#include "math/ac/Interface/SourceFactory/StdSourceFactory/AcStdSourceFactory.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"
#include "testing/runtime/FakeModel.h"

#include <gtest/gtest.h>

namespace {

using namespace qmrt_worker_test;

// A section over days 0 to 50 of a model whose every point weighs 1, so a
// reply's weight counts the points it saw.
class OptRealSectionTest : public ZorLeakCheckTest {
protected:
    OptRealSectionTest()
    {
        QmrtFakePoint point;
        point.volatility = 1.0;
        model().SetDefaultPoint(point);
        QmrtOptRealSectionParams params;
        params.breakFlag = ZorNew<CQmxxBreakFlag>(environment_.Get(), nullptr);
        params.environment = environment_;
        params.projectConfig = ZorNew<CQmrtProjectConfig>(1, nullptr, 77);
        params.sources = ZorNew<CZorAcStdSourceFactory>(u"M");
        params.start = 0;
        // The end is in microseconds. B's point on day 50 still counts, so the end itself is
        // inside the window, while A's point moved past it is not.
        params.end = 50 * kDayMicroseconds;
        params.cacheCounter = 2;
        section_ = ZorNew<CQmrtOptRealSection>(std::move(params));
    }

    CQmrtFakeModel& model() { return entry_.Model(); }

    CZorPtr<IZorRc> Evaluate(double& weight)
    {
        CZorPtr<IZorBase> result;
        CZorPtr<IZorRc> rc = section_->Evaluate(Values({}).Get(), 0, true, result);
        const auto reply = CZorPtr<IQmrtOptRsData>::Query(result);
        // -1 marks an evaluation that produced no reply; a real weight here is a count of points
        // and never negative.
        weight = reply ? reply->GetWeight() : -1.0;
        return rc;
    }

    QmrtFakeModelEntry entry_;
    CZorPtr<IQmxxInterface> environment_ = QmrtTestEnvironment();
    CZorPtr<CQmrtOptRealSection> section_;
};

TEST_F(OptRealSectionTest, AnEntryAfterTheEndStopsItsSymbolAndTheNextIsStillEvaluated)
{
    model().SetSymbols({u"A", u"B"});
    // A's point of day 50 lies 5 ms after the section's end.
    auto late = DailySeries(100);
    // Counting starts at day 30. A therefore contributes days 30 to 49 and stops at this moved
    // point, while B goes on through day 50.
    late[50].first += 0.005;
    model().SetPriceSeries(u"A", late);
    model().SetPriceSeries(u"B", DailySeries(100));
    ASSERT_FALSE(section_->Open());
    double weight = 0;
    ZorTraceCapture traces;
    ASSERT_FALSE(Evaluate(weight));
    EXPECT_EQ(weight, 20.0 + 21.0) << "A's days 30 to 49, B's days 30 to 50";
    EXPECT_EQ(traces.Count(), 1u);

    // The output values are computed once per symbol.
    ASSERT_FALSE(Evaluate(weight));
    EXPECT_EQ(weight, 41.0);
    // Two reads over both evaluations, one per symbol: the second evaluation took A and B from the
    // cache.
    EXPECT_EQ(model().SeriesReads(), 2);
}

TEST_F(OptRealSectionTest, ASymbolWhoseSeriesFailsFailsEveryEvaluationFromTheCache)
{
    model().SetSymbols({u"B", u"A"});
    model().SetPriceSeries(u"B", DailySeries(100));
    const CZorPtr<IZorRc> failure = ZorRcNew(0x5e, ZorErrFileNotFound);
    model().FailPriceSeries(u"A", failure);
    ASSERT_FALSE(section_->Open());
    double weight = 0;
    // The very failure object the model produced comes back, compared by pointer, not a new code
    // with the same id.
    EXPECT_EQ(Evaluate(weight).Get(), failure.Get());
    EXPECT_EQ(weight, -1.0) << "B's points reach no reply";
    EXPECT_EQ(Evaluate(weight).Get(), failure.Get());
    EXPECT_EQ(model().SeriesReads(), 2) << "A's failure was read once, then kept";
}

TEST_F(OptRealSectionTest, ASymbolWithoutPriceSeriesFailsWithItsName)
{
    model().SetSymbols({u"A"});
    ASSERT_FALSE(section_->Open());
    double weight = 0;
    const ZorTraceCapture traces;  // the missing series is traced
    const CZorPtr<IZorRc> rc = Evaluate(weight);
    EXPECT_EQ(traces.Count(), 1u);
    ASSERT_TRUE(rc);
    EXPECT_EQ(rc->GetErrorId(), ZorErrFileNotFound);
    CZorPtr<IZorString> note;
    CZorPtr<IZorRcEx>::Query(rc)->GetNote(note);
    // The failing symbol's name travels as the note of the extended return code.
    EXPECT_EQ(XZorString::View(note), u"A");
}

} // namespace
