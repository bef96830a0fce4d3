/*
 * Tests table functions. FindIndex bisects the x values, and CountingTable records each point it
 * reads so the tests can bound the probes. The growable table supports Append, SetPoint and
 * AppendAt, padding with zero points and tracing when asked beyond the end. Freeze turns a builder
 * of interleaved x, y into a read-only table that shares the block.
 */
#include "numerics/Geometry/GraphicalFunction/TableFunction.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/Blocks/BlockReal.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<std::pair<double, double>>;

class TableFunctionTest : public ZorLeakCheckTest {};

// A table of given x values that counts and records the points read.
class CountingTable final : public CZorBaseImpl<CZorObject, IZorLabTableFunction> {
public:
    explicit CountingTable(std::vector<double> xs) : xs_(std::move(xs)) {}

    uint64_t GetClassId() override { return 0x7e57; }
    uint64_t GetCount() override { return xs_.size(); }
    // Records every index before answering, and writes only through non-null pointers.
    void GetPoint(uint64_t i, double* x, double* y) override
    {
        read_.push_back(i);
        if (x)
            *x = xs_.at(i);
        if (y)
            *y = 0;
    }

    const std::vector<uint64_t>& Read() const { return read_; }

private:
    ~CountingTable() override = default;

    std::vector<double> xs_;
    std::vector<uint64_t> read_;
};

Points PointsOf(IZorLabTableFunction* table)
{
    Points points;
    for (uint64_t i = 0; i < table->GetCount(); ++i) {
        double x = -1;
        double y = -1;
        table->GetPoint(i, &x, &y);
        points.emplace_back(x, y);
    }
    return points;
}

CZorPtr<CZorLabTableFunctionV> Table(const Points& points)
{
    const auto table = ZorNew<CZorLabTableFunctionV>();
    for (const auto& [x, y] : points)
        table->Append(x, y);
    return table;
}

TEST_F(TableFunctionTest, FindIndexBisects)
{
    struct Case {
        std::vector<double> xs;
        double x;
        uint64_t index;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> four = {1, 2, 3, 4};
    // The result is the last index whose x is at most the query. It is 0 below the first x and n -
    // 1 at or above the last, for example 2.5 gives 1 and 5 gives 3.
    for (const Case& c : {Case{four, 2.5, 1}, Case{four, 3, 2}, Case{four, 0, 0}, Case{four, 1, 0}, Case{four, 4, 3},
                          Case{four, 5, 3}, Case{four, 1.5, 0}, Case{{1, 2, 3, 4, 5}, 4.5, 3},
                          // The first probe decides for a NaN and meets one of the equal x.
                          Case{four, nan, 2}, Case{{1, 2, 2, 2, 3}, 2, 2}}) {
        const auto table = ZorNew<CountingTable>(c.xs);
        EXPECT_EQ(table->FindIndex(c.x), c.index) << c.x;
        // Point 0 is never probed, since index 0 is the answer when every probe falls to the left.
        for (const uint64_t read : table->Read())
            EXPECT_NE(read, 0u) << "point 0 is never read";
    }

    // Empty and single-point tables answer 0 without reading any point.
    for (const std::vector<double>& xs : {std::vector<double>{}, std::vector<double>{7}}) {
        const auto table = ZorNew<CountingTable>(xs);
        EXPECT_EQ(table->FindIndex(8), 0u);
        EXPECT_EQ(table->FindIndex(6), 0u);
        EXPECT_TRUE(table->Read().empty());
    }

    std::vector<double> many(100000);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = 0.5 * static_cast<double>(i);
    const auto table = ZorNew<CountingTable>(many);
    // 12345.75 / 0.5 = 24691.5, so the point below is 24691. Bisecting 100000 points needs about
    // 17 probes.
    EXPECT_EQ(table->FindIndex(12345.75), 24691u);
    EXPECT_LE(table->Read().size(), 17u);
}

TEST_F(TableFunctionTest, GrowingTableAppendsAndSetsPoints)
{
    const auto table = Table({});
    ZorTraceCapture capture;
    table->Append(3, 30);
    EXPECT_EQ(PointsOf(table.Get()), (Points{{3, 30}}));
    EXPECT_EQ(capture.Count(), 0u);

    // Index 3 of a one-point table pads two zero points and is traced once.
    table->SetPoint(3, 9, 90);
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(PointsOf(table.Get()), (Points{{3, 30}, {0, 0}, {0, 0}, {9, 90}}));

    // Overwriting an existing point is not traced.
    table->SetPoint(1, 5, 50);
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(PointsOf(table.Get()), (Points{{3, 30}, {5, 50}, {0, 0}, {9, 90}}));

    // Either pointer may be left out.
    double x = 0;
    table->GetPoint(3, &x, nullptr);
    EXPECT_EQ(x, 9);
    double y = 0;
    table->GetPoint(1, nullptr, &y);
    EXPECT_EQ(y, 50);
}

TEST_F(TableFunctionTest, AppendAtAlwaysGrowsByAtLeastOnePoint)
{
    struct Case {
        std::string what;
        Points before;
        uint64_t i;
        Points after;
        size_t traces;
    };
    // AppendAt overwrites point i and adds a zero point at the end. At the end it just appends,
    // and beyond the end it pads with zeros and traces.
    const std::vector<Case> cases = {
        {"at the end", {{1, 10}}, 1, {{1, 10}, {2, 20}}, 0},
        {"inside", {{1, 10}, {3, 30}}, 0, {{2, 20}, {3, 30}, {0, 0}}, 0},
        {"beyond the end", {{1, 10}}, 3, {{1, 10}, {0, 0}, {0, 0}, {2, 20}}, 1},
    };
    for (const Case& c : cases) {
        const auto table = Table(c.before);
        ZorTraceCapture capture;
        table->AppendAt(c.i, 2, 20);
        EXPECT_EQ(PointsOf(table.Get()), c.after) << c.what;
        EXPECT_EQ(capture.Count(), c.traces) << c.what;
    }
}

TEST_F(TableFunctionTest, FreezeKeepsTheBlockItself)
{
    XZorBlockRealV::Builder holder(ZorNew<CZorBlockRealV>(4));
    for (uint64_t i = 0; i < 4; ++i)
        holder->Set(i, std::vector<double>{1, 10, 2, 20}[i]);
    const CZorPtr<IZorBlockRealV> shared(static_cast<IZorBlockRealV*>(holder.Get()));

    CZorPtr<IZorLabTableFunction> table;
    // Freeze takes the builder, leaving it null, and the table reads the block as x, y pairs.
    CZorLabTableFunctionV::Freeze(holder, table);
    EXPECT_TRUE(holder.IsNull());
    ASSERT_TRUE(table);
    EXPECT_EQ(PointsOf(table.Get()), (Points{{1, 10}, {2, 20}}));
    EXPECT_TRUE(CZorPtr<IZorLabTableFunctionV>::Query(table).IsNull()) << "a frozen table does not grow";

    // The change shows through the table, which proves the block is shared rather than copied.
    shared->Set(0, -5);
    EXPECT_EQ(PointsOf(table.Get()), (Points{{-5, 10}, {2, 20}})) << "the block was copied";

    ZorTraceCapture capture;
    XZorBlockRealV::Builder empty;
    // Freezing a null builder leaves the table null and traces once.
    CZorLabTableFunctionV::Freeze(empty, table);
    EXPECT_FALSE(table);
    EXPECT_EQ(capture.Count(), 1u);
}

} // namespace
