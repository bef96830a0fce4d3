/*
 * Checks a graphical function built over a table of points. Graph appends the points to a
 * CZorLabTableFunctionV and wraps that table in a CZorLabGraphicalTable. Each test compares
 * Evaluate, GetXRange, GetYRange and NextPoint with worked values, while ZorTraceCapture counts
 * the traces each call leaves. Points below the first point, and empty or non-table input, are
 * traced; points inside and above the table are not.
 */
#include "numerics/Geometry/GraphicalFunction/GraphicalTable.h"

#include "core/common/Object/Tracer.h"
#include "numerics/Geometry/GraphicalFunction/TableFunction.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<std::pair<double, double>>;

class GraphicalTableTest : public ZorLeakCheckTest {};

CZorPtr<IZorLabGraphicalFunction> Graph(const Points& points)
{
    const auto table = ZorNew<CZorLabTableFunctionV>();
    for (const auto& [x, y] : points)
        table->Append(x, y);
    // The table goes in through its IZorLabTableFunctionV interface; the last test passes a
    // graphical function instead, to reach the not-a-table path.
    const auto graph = ZorNew<CZorLabGraphicalTable>(static_cast<IZorLabTableFunctionV*>(table.Get()));
    return CZorPtr<IZorLabGraphicalFunction>(static_cast<IZorLabGraphicalFunction*>(graph.Get()));
}

TEST_F(GraphicalTableTest, EvaluateInterpolatesAndExtrapolatesBelow)
{
    struct Case {
        double x;
        double y;
        size_t traces;
    };
    const auto graph = Graph({{0, 0}, {10, 100}, {20, 50}});
    // 2.5 lies a quarter of the way from (0,0) to (10,100), giving 25, and 15 lies halfway from
    // (10,100) to (20,50), giving 75. Below 0 the first segment's slope 10 extends to -10 with one
    // trace, while above 20 the last y, 50, holds without a trace.
    for (const Case& c : {Case{2.5, 25, 0}, Case{0, 0, 0}, Case{10, 100, 0}, Case{15, 75, 0}, Case{-1, -10, 1},
                          Case{20, 50, 0}, Case{30, 50, 0}}) {
        ZorTraceCapture capture;
        EXPECT_DOUBLE_EQ(graph->Evaluate(c.x), c.y) << c.x;
        EXPECT_EQ(capture.Count(), c.traces) << c.x;
    }
    // Two points at one x: no line through them, the found point's y (and,
    // below the first point, the traced extrapolation).
    ZorTraceCapture capture;
    EXPECT_EQ(Graph({{1, 5}, {1, 7}})->Evaluate(0), 5);
    EXPECT_EQ(capture.Count(), 1u);
}

TEST_F(GraphicalTableTest, RangesSpanTheTable)
{
    const auto graph = Graph({{0, 0}, {10, 100}});
    double low = -1;
    double high = -1;
    graph->GetXRange(&low, &high);
    EXPECT_EQ(std::make_pair(low, high), std::make_pair(0.0, 10.0));
    graph->GetYRange(&low, &high);
    EXPECT_EQ(std::make_pair(low, high), std::make_pair(0.0, 100.0));

    // The points are not ordered by y, so the range must come from all of them, not from the first
    // and last.
    const auto wavy = Graph({{-2, 5}, {1, -3}, {2, 9}, {4, 1}});
    wavy->GetYRange(&low, &high);
    EXPECT_EQ(std::make_pair(low, high), std::make_pair(-3.0, 9.0));
    // A null low is accepted, and only high is written.
    wavy->GetXRange(nullptr, &high);
    EXPECT_EQ(high, 4);
}

TEST_F(GraphicalTableTest, NextPointStepsAtLeastTheMinimum)
{
    struct Case {
        std::string what;
        Points points;
        double x;
        double step;
        bool found;
        double px;
        double py;
        size_t traces;
    };
    const Points ascending = {{0, 1}, {1, 2}, {6, 3}};
    // The expected point is the first one at least step past x, or the last point when none is
    // that far: 0.5 plus 0.25 gives 0.75, so (1, 2) qualifies. A point that falls back below x
    // traces once; where nothing is found, px keeps its -1.
    const std::vector<Case> cases = {
        {"far enough", ascending, 0, 5, true, 6, 3, 0},
        {"none far enough: the last", ascending, 0, 50, true, 6, 3, 0},
        {"nothing follows", ascending, 6, 1, false, -1, 0, 0},
        {"between points", ascending, 0.5, 0.25, true, 1, 2, 0},
        {"falls back below x", {{0, 1}, {5, 2}, {-1, 3}}, 0, 100, false, -1, 3, 1},
        {"falls back, then passes", {{-5, 0}, {0, 1}, {5, 2}, {-1, 3}, {7, 4}}, 0, 100, true, 7, 4, 1},
    };
    for (const Case& c : cases) {
        const auto graph = Graph(c.points);
        double px = -1;
        double py = -1;
        ZorTraceCapture capture;
        EXPECT_EQ(graph->NextPoint(c.x, c.step, &px, &py), c.found) << c.what;
        EXPECT_EQ(px, c.px) << c.what;
        EXPECT_EQ(py, c.py) << c.what;
        EXPECT_EQ(capture.Count(), c.traces) << c.what;
    }
}

TEST_F(GraphicalTableTest, FollowsATableThatKeepsGrowing)
{
    const auto table = ZorNew<CZorLabTableFunctionV>();
    const auto graph = ZorNew<CZorLabGraphicalTable>(static_cast<IZorLabTableFunctionV*>(table.Get()));
    table->Append(0, 0);
    table->Append(1, 10);
    // With two points, 2 lies above the last point and takes its y, 10. After (3, 30) is appended,
    // the same call interpolates to 20, so the graph reads the table on each call.
    EXPECT_EQ(graph->Evaluate(2), 10);
    table->Append(3, 30);
    EXPECT_EQ(graph->Evaluate(2), 20);
}

TEST_F(GraphicalTableTest, EmptyOrMissingTableIsTraced)
{
    const auto empty = Graph({});
    // A graphical table built over another graphical function, rather than a table, must act like
    // an empty one.
    const auto notATable = ZorNew<CZorLabGraphicalTable>(static_cast<IZorLabGraphicalFunction*>(empty.Get()));
    for (IZorLabGraphicalFunction* graph : {empty.Get(), static_cast<IZorLabGraphicalFunction*>(notATable.Get())}) {
        ZorTraceCapture capture;
        double low = -1;
        double high = -1;
        graph->GetXRange(&low, &high);
        EXPECT_EQ(std::make_pair(low, high), std::make_pair(0.0, 0.0));
        low = high = -1;
        graph->GetYRange(&low, &high);
        EXPECT_EQ(std::make_pair(low, high), std::make_pair(0.0, 0.0));
        EXPECT_EQ(graph->Evaluate(3), 0);
        double px = -1;
        double py = -1;
        EXPECT_FALSE(graph->NextPoint(4, 1, &px, &py));
        EXPECT_EQ(px, 4);
        EXPECT_EQ(py, 0);
        // Each of the four calls traces once, and NextPoint sets px to the given x and py to 0.
        EXPECT_EQ(capture.Count(), 4u);
    }
}

} // namespace
