/*
 * Checks CZorLabMinDiscrete, a search over an integer grid that the caller drives. Run hands out
 * the next point to evaluate, or null once the search has ended, and the caller returns that
 * point's value through SetValue. The search keeps the values, the best point, the local minima
 * and the counts, and can export a restart point to resume from. CGrid supplies the grid as one
 * range per variable plus an optional exclusion predicate, and Drive runs the ask-and-answer loop.
 * The tests cover an empty grid, descent to a local minimum, resuming, exhaustive coverage,
 * exclusions, values set in advance, batches, out-of-range start draws and restart points that no
 * longer fit.
 */
#include "numerics/Minimization/MinDiscrete/MinDiscrete.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "core/common/Values/Reals.h"
#include "numerics/Minimization/MinDiscrete/MinDiscreteIndex.h"
#include "numerics/Minimization/MinDiscrete/MinDiscreteRestartPoint.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <vector>

namespace {

using Point = std::vector<int64_t>;

class CGrid final : public CZorBaseImpl<CZorObject, IZorLabMinDiscreteFunction> {
public:
    // A class of its own, so that its last release does not trace.
    uint64_t GetClassId() override { return 0x5820320a67932e16; }
    // Each range describes one variable. The tests use its first two fields as inclusive bounds
    // and the last two as the mean and deviation of the start draw.
    explicit CGrid(std::vector<ZorLabMinDiscreteRange> ranges) : ranges_(std::move(ranges)) {}

    uint64_t GetCount() override { return ranges_.size(); }
    // Without a predicate, no point is excluded.
    bool IsExcluded(IZorBlockInteger* point) override { return excluded && excluded(Values(point)); }
    void GetRange(uint64_t i, ZorLabMinDiscreteRange& range) override { range = ranges_.at(i); }

    // A null point gives an empty vector, because the loop checks the pointer first.
    static Point Values(IZorBlockInteger* point)
    {
        Point values;
        for (uint64_t i = 0; point && i < point->GetCount(); ++i)
            values.push_back(point->Get(i));
        return values;
    }

    std::function<bool(const Point&)> excluded;

private:
    ~CGrid() override = default;
    std::vector<ZorLabMinDiscreteRange> ranges_;
};

// Builds a frozen integer block holding the given values in order.
CZorPtr<IZorBlockInteger> GridPointBlock(const Point& values)
{
    XZorBlockInteger::Builder b;
    XZorBlockInteger::New(b, values.size());
    for (uint64_t i = 0; i < values.size(); ++i)
        b->Set(i, values[i]);
    CZorPtr<IZorBlockInteger> out;
    XZorBlockInteger::Freeze(b, out);
    return out;
}

// Reads the keys as points and the values as reals; a null value becomes NaN.
std::map<Point, double> Entries(IZorObjectMap* map)
{
    std::map<Point, double> entries;
    CZorPtr<IZorObjectMapCursor> cursor;
    map->NewCursor(cursor);
    while (cursor->Next()) {
        CZorPtr<IZorBase> key;
        CZorPtr<IZorBase> value;
        cursor->GetKey(key);
        cursor->GetValue(value);
        const auto real = CZorPtr<IZorReal>::Query(value);
        entries[CGrid::Values(CZorPtr<IZorBlockInteger>::Query(key).Get())] =
            real ? real->GetValue() : std::numeric_limits<double>::quiet_NaN();
    }
    return entries;
}

class MinDiscreteTest : public ZorLeakCheckTest {
protected:
    // Runs until the search ends or `runs` points were asked for, handing
    // back f of every point; the points in the order asked.
    static std::vector<Point> Drive(IZorLabMinDiscreteExecute& search, CGrid* grid,
                                    const std::function<double(const Point&)>& f, size_t runs = 100000)
    {
        std::vector<Point> asked;
        // runs caps the number of points asked for, which lets a test stop a search halfway.
        for (size_t k = 0; k < runs; ++k) {
            CZorPtr<IZorBlockInteger> point;
            const CZorPtr<IZorRc> rc = search.Run(grid, point);
            EXPECT_FALSE(rc) << ZorRcTextUtf8(rc);
            // A null point means the search has ended. An error code also ends the loop, after the
            // EXPECT above reports it.
            if (rc || !point)
                break;
            asked.push_back(CGrid::Values(point.Get()));
            // Each point is answered with f at once, before the next Run.
            EXPECT_FALSE(search.SetValue(point.Get(), f(asked.back())));
        }
        return asked;
    }

    // Values 3, 1 and 2 at indexes 0, 1 and 2, so 1 is the only local minimum.
    static double ThreeValues(const Point& p) { return std::vector<double>{3, 1, 2}.at(p.at(0)); }
    // One variable from 0 to 2 with mean 2 and deviation 0, so the start draw lands on 2.
    static CZorPtr<CGrid> ThreePoints() { return ZorNew<CGrid>(std::vector<ZorLabMinDiscreteRange>{{0, 2, 2, 0}}); }
};

TEST_F(MinDiscreteTest, NoVariablesEndsAtOnce)
{
    // With no variables there is no point to ask for, and the grid size is 1, the empty product.
    const auto grid = ZorNew<CGrid>(std::vector<ZorLabMinDiscreteRange>{});
    const auto search = ZorNew<CZorLabMinDiscrete>(nullptr);
    CZorPtr<IZorBlockInteger> point = GridPointBlock({1});
    // The point is preset, so the test sees Run clear it.
    EXPECT_FALSE(search->Run(grid.Get(), point));
    EXPECT_FALSE(point);
    EXPECT_EQ(search->GetGridSize(grid.Get()), 1u);
}

TEST_F(MinDiscreteTest, DescendsFromTheDrawnStartToTheLocalMinimum)
{
    const auto grid = ThreePoints();
    const auto search = ZorNew<CZorLabMinDiscrete>(nullptr);
    // From the start 2 (value 2), the search asks for 1 (value 1, better) and then 0 (value 3,
    // worse), which makes 1 a local minimum.
    EXPECT_EQ(Drive(*search, grid.Get(), ThreeValues), (std::vector<Point>{{2}, {1}, {0}}));

    CZorPtr<IZorBlockInteger> best;
    double value = 0;
    ASSERT_TRUE(search->GetBest(best, value));
    EXPECT_EQ(CGrid::Values(best.Get()), Point{1});
    EXPECT_EQ(value, 1);
    CZorPtr<IZorObjectMap> minima;
    search->GetLocalMinima(minima);
    // The curvature measure: sqrt(((3 + 2) - 2 * 1)^2 / 1).
    EXPECT_EQ(Entries(minima.Get()), (std::map<Point, double>{{{1}, 3.0}}));
    EXPECT_EQ(search->GetGridSize(grid.Get()), 3u);
    // Preset to 9 to show that GetCounts overwrites both.
    uint64_t evaluated = 9;
    uint64_t excluded = 9;
    search->GetCounts(&evaluated, &excluded);
    EXPECT_EQ(evaluated, 3u);
    EXPECT_EQ(excluded, 0u);

    // An ended search stays ended.
    CZorPtr<IZorBlockInteger> point;
    EXPECT_FALSE(search->Run(grid.Get(), point));
    EXPECT_FALSE(point);
}

TEST_F(MinDiscreteTest, AResumedSearchNeverAsksForAKnownValue)
{
    const auto grid = ThreePoints();
    const auto first = ZorNew<CZorLabMinDiscrete>(nullptr);
    ASSERT_EQ(Drive(*first, grid.Get(), ThreeValues).size(), 3u);
    CZorPtr<IZorDataStreamable> ended;
    first->GetRestartPoint(ended);
    const auto resumed = ZorNew<CZorLabMinDiscrete>(ended.Get());
    // Every value travels in the restart point, so the resumed search asks for nothing.
    EXPECT_TRUE(Drive(*resumed, grid.Get(), ThreeValues).empty());

    // Halfway: the restart point carries the current point and the values.
    const auto partial = ZorNew<CZorLabMinDiscrete>(nullptr);
    // Stopped after 2 and 1 were answered; 0 is still unknown.
    ASSERT_EQ(Drive(*partial, grid.Get(), ThreeValues, 2), (std::vector<Point>{{2}, {1}}));
    CZorPtr<IZorDataStreamable> halfway;
    partial->GetRestartPoint(halfway);
    const auto rest = ZorNew<CZorLabMinDiscrete>(halfway.Get());
    // Only 0 is left, and the resumed search still records 1 as a local minimum from the carried
    // values.
    EXPECT_EQ(Drive(*rest, grid.Get(), ThreeValues), (std::vector<Point>{{0}}));
    CZorPtr<IZorObjectMap> minima;
    rest->GetLocalMinima(minima);
    EXPECT_EQ(Entries(minima.Get()).count({1}), 1u);
}

TEST_F(MinDiscreteTest, AConvexFunctionHasOneLocalMinimumAndEveryPointIsAskedOnce)
{
    // Two variables over 0..10 give 121 points; the quadratic's only local minimum is at (3, 7).
    const auto grid = ZorNew<CGrid>(std::vector<ZorLabMinDiscreteRange>{{0, 10, 5, 2}, {0, 10, 5, 2}});
    const auto search = ZorNew<CZorLabMinDiscrete>(nullptr);
    ZorTraceCapture capture;
    const std::vector<Point> asked = Drive(*search, grid.Get(), [](const Point& p) {
        return (p[0] - 3.0) * (p[0] - 3.0) + 0.5 * (p[1] - 7.0) * (p[1] - 7.0);
    });
    // Every point is asked for exactly once: 121 asks and 121 distinct points.
    EXPECT_EQ(asked.size(), 121u);
    EXPECT_EQ(std::set<Point>(asked.begin(), asked.end()).size(), 121u);
    CZorPtr<IZorObjectMap> minima;
    search->GetLocalMinima(minima);
    const auto entries = Entries(minima.Get());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.begin()->first, (Point{3, 7}));
    EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(MinDiscreteTest, AnExcludedPointIsNeverAskedForAndCountsAsExcludedWhenDrawn)
{
    const auto grid = ZorNew<CGrid>(std::vector<ZorLabMinDiscreteRange>{{0, 4, 2, 1.5}});
    // Point 2, the mean of the draw, is excluded. f = |x - 2.2| gives 2.2, 1.2, 0.8 and 1.8 at 0,
    // 1, 3 and 4.
    grid->excluded = [](const Point& p) { return p[0] == 2; };
    const auto search = ZorNew<CZorLabMinDiscrete>(nullptr);
    const std::vector<Point> asked = Drive(*search, grid.Get(), [](const Point& p) { return std::fabs(p[0] - 2.2); });
    EXPECT_EQ(std::set<Point>(asked.begin(), asked.end()), (std::set<Point>{{0}, {1}, {3}, {4}}));
    EXPECT_EQ(asked.size(), 4u);
    uint64_t evaluated = 0;
    uint64_t excluded = 0;
    search->GetCounts(&evaluated, &excluded);
    EXPECT_EQ(evaluated, 4u);
    EXPECT_EQ(excluded, 1u) << "the draw ends only once the excluded point fills the grid";
    // A descent from 0 steps over the excluded point to 3, the best point;
    // 1 is a local minimum too, found when a draw starts there.
    CZorPtr<IZorObjectMap> minima;
    search->GetLocalMinima(minima);
    const auto entries = Entries(minima.Get());
    EXPECT_EQ(entries.count({3}), 1u);
    for (const auto& entry : entries)
        EXPECT_TRUE(entry.first == Point{3} || entry.first == Point{1});
}

TEST_F(MinDiscreteTest, SetValueKeepsTheLaterValueUnderTheLibrarysOwnKeyClass)
{
    const auto grid = ThreePoints();
    const auto search = ZorNew<CZorLabMinDiscrete>(nullptr);
    // A settable block is a different class; the minimizer stores a copy.
    XZorBlockIntegerM::Builder b;
    XZorBlockIntegerM::New(b, 1);
    b->Set(0, 1);
    CZorPtr<IZorBlockInteger> settable;
    XZorBlockInteger::Freeze(b, settable);
    EXPECT_FALSE(search->SetValue(settable.Get(), 5));
    EXPECT_FALSE(search->SetValue(GridPointBlock({1}).Get(), 0.5));
    uint64_t evaluated = 0;
    search->GetCounts(&evaluated, nullptr);
    // Both calls name one point, so only one value is counted.
    EXPECT_EQ(evaluated, 1u);

    // The value of 1 is known, so the search asks only for the others.
    EXPECT_EQ(Drive(*search, grid.Get(), ThreeValues), (std::vector<Point>{{2}, {0}}));
    CZorPtr<IZorBlockInteger> best;
    double value = 0;
    ASSERT_TRUE(search->GetBest(best, value));
    EXPECT_EQ(CGrid::Values(best.Get()), Point{1});
    // The kept value is 0.5, so the later SetValue replaced 5.
    EXPECT_EQ(value, 0.5);
}

TEST_F(MinDiscreteTest, GetBestWithoutValuesAndGridSizes)
{
    const auto search = ZorNew<CZorLabMinDiscrete>(nullptr);
    CZorPtr<IZorBlockInteger> best = GridPointBlock({1});
    double value = 7;
    // With no values, GetBest returns false, clears best and zeroes value.
    EXPECT_FALSE(search->GetBest(best, value));
    EXPECT_FALSE(best);
    EXPECT_EQ(value, 0);

    const auto grid = ZorNew<CGrid>(std::vector<ZorLabMinDiscreteRange>{{0, 2, 0, 0}, {0, 4, 0, 0}});
    // 3 values times 5 values gives 15 points.
    EXPECT_EQ(search->GetGridSize(grid.Get()), 15u);
    // The second range runs from 3 down to 2 and holds no value, so the grid is empty, and asking
    // for its size traces once.
    const auto empty = ZorNew<CGrid>(std::vector<ZorLabMinDiscreteRange>{{0, 2, 0, 0}, {3, 2, 0, 0}});
    ZorTraceCapture capture;
    EXPECT_EQ(search->GetGridSize(empty.Get()), 0u);
    EXPECT_EQ(capture.Count(), 1u);
}

TEST_F(MinDiscreteTest, RunBatchHoldsOneElementAndANullOneAtTheEnd)
{
    const auto grid = ThreePoints();
    const auto search = ZorNew<CZorLabMinDiscrete>(nullptr);
    std::vector<Point> asked;
    for (;;) {
        CZorPtr<IZorArray> points;
        // Each batch holds exactly one element; once the search has ended, that element is null.
        ASSERT_FALSE(search->RunBatch(grid.Get(), points));
        ASSERT_TRUE(points);
        ASSERT_EQ(points->GetCount(), 1u);
        const auto point = ZorArrayGetAs<IZorBlockInteger>(points.Get(), 0);
        if (!point)
            break;
        asked.push_back(CGrid::Values(point.Get()));
        ASSERT_FALSE(search->SetValue(point.Get(), ThreeValues(asked.back())));
    }
    EXPECT_EQ(asked, (std::vector<Point>{{2}, {1}, {0}}));
}

TEST_F(MinDiscreteTest, StartDrawsOutsideTheIndexRangeFallBackToAUniformDraw)
{
    const double huge = 1e300;
    // Means of 1e300, -1e300 and NaN give no valid index, yet Run still hands out a point within
    // 0..3.
    for (const double mean : {huge, -huge, std::numeric_limits<double>::quiet_NaN()}) {
        const auto grid = ZorNew<CGrid>(std::vector<ZorLabMinDiscreteRange>{{0, 3, mean, 0}});
        const auto search = ZorNew<CZorLabMinDiscrete>(nullptr);
        CZorPtr<IZorBlockInteger> point;
        ASSERT_FALSE(search->Run(grid.Get(), point));
        ASSERT_TRUE(point) << mean;
        const Point p = CGrid::Values(point.Get());
        EXPECT_GE(p.at(0), 0) << mean;
        EXPECT_LE(p.at(0), 3) << mean;
    }

    using X = XZorLabMinDiscreteIndex;
    int64_t v = 0;
    // Truncate fails when the value has no int64 equivalent: 1e300, 2^63 (one above the largest
    // int64) and NaN.
    EXPECT_FALSE(X::Truncate(huge, v));
    EXPECT_FALSE(X::Truncate(9223372036854775808.0, v));
    EXPECT_FALSE(X::Truncate(std::numeric_limits<double>::quiet_NaN(), v));
    // -2^63 is exactly the smallest int64, so it succeeds.
    ASSERT_TRUE(X::Truncate(-9223372036854775808.0, v));
    EXPECT_EQ(v, std::numeric_limits<int64_t>::min());
    // Truncation goes toward zero: -2.7 gives -2.
    ASSERT_TRUE(X::Truncate(-2.7, v));
    EXPECT_EQ(v, -2);
    // TruncateInto clamps to the given bounds instead, and sends NaN to the lower bound.
    EXPECT_EQ(X::TruncateInto(huge, 0, 5), 5);
    EXPECT_EQ(X::TruncateInto(-huge, 0, 5), 0);
    EXPECT_EQ(X::TruncateInto(std::numeric_limits<double>::quiet_NaN(), 1, 5), 1);
    // SaturatingAdd stops at the int64 maximum instead of wrapping.
    EXPECT_EQ(X::SaturatingAdd(std::numeric_limits<int64_t>::max(), 1), std::numeric_limits<int64_t>::max());
}

TEST_F(MinDiscreteTest, ARestartPointThatNoLongerFitsFailsTheRun)
{
    const auto wide = ZorNew<CGrid>(std::vector<ZorLabMinDiscreteRange>{{0, 9, 8, 0}});
    const auto first = ZorNew<CZorLabMinDiscrete>(nullptr);
    // Mean 8 with deviation 0 starts at 8; one run asks for it and answers 10 - 8 = 2.
    ASSERT_EQ(Drive(*first, wide.Get(), [](const Point& p) { return 10.0 - p[0]; }, 1), (std::vector<Point>{{8}}));
    CZorPtr<IZorDataStreamable> restart;
    first->GetRestartPoint(restart);

    // Now 8 and 9 are excluded. The current point 8 still has its value, so
    // the search goes on from it and asks for its valid neighbour.
    const auto narrow = ZorNew<CGrid>(std::vector<ZorLabMinDiscreteRange>{{0, 9, 8, 0}});
    narrow->excluded = [](const Point& p) { return p[0] >= 8; };
    const auto resumed = ZorNew<CZorLabMinDiscrete>(restart.Get());
    ZorTraceCapture capture;
    CZorPtr<IZorBlockInteger> point;
    ASSERT_FALSE(resumed->Run(narrow.Get(), point));
    EXPECT_EQ(CGrid::Values(point.Get()), Point{7});

    // Without a value for the current point the lookup itself fails.
    const auto blank = ZorNew<CZorLabMinDiscrete>(nullptr);
    CZorPtr<IZorBlockInteger> drawn;
    // This Run draws a start that never gets a value, so its restart point carries a current point
    // without one.
    ASSERT_FALSE(blank->Run(wide.Get(), drawn));
    CZorPtr<IZorDataStreamable> unvalued;
    blank->GetRestartPoint(unvalued);
    const auto failing = ZorNew<CZorLabMinDiscrete>(unvalued.Get());
    const CZorPtr<IZorRc> rc = failing->Run(narrow.Get(), point);
    // The resumed run fails with ZorErrInvalidCall at its own site and hands out no point.
    EXPECT_TRUE(FailedAt(rc, 0x1abb1dbf29ff2199, ZorErrInvalidCall)) << ZorRcTextUtf8(rc);
    EXPECT_FALSE(point);
}

TEST_F(MinDiscreteTest, ARestartObjectOfAnotherClassStartsEmpty)
{
    ZorTraceCapture capture;
    // A real is not a restart point: the constructor traces once and starts with no values.
    const auto search = ZorNew<CZorLabMinDiscrete>(static_cast<IZorRealV*>(ZorNew<CZorReal>(1.0).Get()));
    EXPECT_EQ(capture.Count(), 1u);
    uint64_t evaluated = 9;
    search->GetCounts(&evaluated, nullptr);
    EXPECT_EQ(evaluated, 0u);
}

} // namespace

namespace {

TEST_F(MinDiscreteTest, ANarrowStartDistributionStillReachesTheWholeGrid)
{
    // Every normal draw lands on index 2, the minimum, visited first.
    for (const double deviation : {0.0, 0.01}) {
        // Values 4, 3, 1 and 2 put the minimum at the start 2. The test still requires every
        // point, 0 included, to be asked for exactly once.
        const auto grid = ZorNew<CGrid>(std::vector<ZorLabMinDiscreteRange>{{0, 3, 2.0, deviation}});
        const auto search = ZorNew<CZorLabMinDiscrete>(nullptr);
        const std::vector<Point> asked =
            Drive(*search, grid.Get(), [](const Point& p) { return std::vector<double>{4, 3, 1, 2}.at(p.at(0)); });
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.front(), Point{2}) << deviation;
        EXPECT_EQ(std::set<Point>(asked.begin(), asked.end()), (std::set<Point>{{0}, {1}, {2}, {3}})) << deviation;
        EXPECT_EQ(asked.size(), 4u) << deviation;
    }
}

TEST_F(MinDiscreteTest, AStoppedSearchDrawsNoStart)
{
    const auto grid = ZorNew<CGrid>(std::vector<ZorLabMinDiscreteRange>{{0, 3, 1.5, 1.0}});
    const auto search = ZorNew<CZorLabMinDiscrete>(nullptr);
    // Stop comes before the first Run: Run still succeeds but draws no start.
    search->Stop();
    CZorPtr<IZorBlockInteger> point;
    ASSERT_FALSE(search->Run(grid.Get(), point));
    EXPECT_FALSE(point);
}

} // namespace
