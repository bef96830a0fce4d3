/*
 * Tests of building a model's graph through the runtime entry. The fixture scripts a fake model
 * with a 60-day history, two identical price series and a list of graph lines. It then calls
 * BuildModelGraph and reads each returned curve back as points, colour and pen width. Line-to
 * lines draw CDayValue, which is missing every third day, and actual-rate lines average realised
 * rates over a period. Expected recomputes the output values of the same series, giving the dates
 * and rates the curves must match.
 */
#include "client/runtime/Graph/Graph.h"

#include "client/runtime/Interface/RuntimeInterface.h"
#include "client/runtime/tests/WorkerTestSupport.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "math/ac/Compiler/Error/AccLinkRc.h"
#include "math/ac/Functions/Structures/String/StringPrimitives/StringConstant/AcStringConstant.h"
#include "model/Graph/GraphLine.h"
#include "numerics/Geometry/GraphicalFunction/SourceFunction.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"
#include "testing/runtime/FakeModel.h"
#include "testing/runtime/LinearModelSource.h"
#include "testing/runtime/RuntimeTest.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

namespace {

using namespace qmrt_worker_test;
using Points = std::vector<std::pair<double, double>>;

// The model's current day, missing on every third day.
class CDayValue final : public CZorAcFunction<IZorAcrValue> {
public:
    // Both SetStructure and GetClassId use this id, so the structure and the object report the
    // same class.
    static constexpr uint64_t kClassId = 0x6d41c0a3b8e2f519;

    // The model outlives every line it holds.
    explicit CDayValue(CQmrtFakeModel& model) : model_(model) { SetStructure(kClassId, 1.0); }

    uint64_t GetClassId() override { return kClassId; }
    double Evaluate(ZorAcEvaluationContext& context) override
    {
        // The day index is the current date divided by the microseconds in a day, and a missing
        // date counts as day 0. For example, day 4 gives the value 4.0, while days 0, 3 and 6 set
        // an unknown-value error instead.
        const int64_t day = model_.CurrentDate().value_or(0) / kDayMicroseconds;
        if (day % 3 == 0) {
            context.SetError(ZorAcUnknownValueRc());
            return 0.0;
        }
        return static_cast<double>(day);
    }
    void Derivative(IZorAcrValue*, CZorPtr<IZorAcrValue>& out) override { out.Reset(); }

protected:
    // Any two instances compare equal, because 0 is returned whatever the other object is.
    int64_t CompareSameClass(CZorObject&) override { return 0; }

private:
    ~CDayValue() override = default;

    CQmrtFakeModel& model_;
};

class GraphTest : public QmrtRuntimeTest {
protected:
    static constexpr uint64_t kDays = 60;

    GraphTest()
    {
        // Every test calls through entry_, so failing to obtain it is reported straight away.
        EXPECT_FALSE(QmrtGetInterface(environment_, entry_));
        // The history runs from 0 to 60 days, and A and B get the same series, so lines on either
        // symbol agree point for point.
        model().SetHistoricalPeriod(0, kDays * kDayMicroseconds);
        model().SetPriceSeries(u"A", Series());
        model().SetPriceSeries(u"B", Series());
    }

    CQmrtFakeModel& model() { return fake_.Model(); }

    // Daily log prices whose rate changes every day.
    static Points Series()
    {
        Points points;
        for (uint64_t d = 0; d < kDays; ++d)
            points.emplace_back(static_cast<double>(d) * kDaySeconds, 0.001 * static_cast<double>(d * d));
        return points;
    }

    CZorPtr<IZorBase> LineTo(const char16_t* symbol)
    {
        const auto value = ZorNew<CDayValue>(model());
        // A null symbol leaves the line without a symbol of its own, so it depends on the default
        // symbol passed to Build.
        const auto symbolValue = symbol ? MakeStringConstant(symbol) : nullptr;
        return CZorPtr<IZorBase>(
            ZorNew<CQmcxGraphLineToInstance>(symbolValue.Get(), value.Get(), nullptr, 0.0, 0)->AsBase());
    }
    static CZorPtr<IZorBase> ActualRate(const char16_t* symbol, double period)
    {
        // An actual-rate line has no value function, carries its averaging period in seconds, and
        // passes 1 as its last argument where LineTo passes 0.
        return CZorPtr<IZorBase>(
            ZorNew<CQmcxGraphLineToInstance>(MakeStringConstant(symbol).Get(), nullptr, nullptr, period, 1)->AsBase());
    }
    void SetLines(std::initializer_list<CZorPtr<IZorBase>> lines) { model().SetGraphLines(ArrayOf(lines)); }

    CZorPtr<IZorRc> Build(const char16_t* symbol, CZorPtr<IZorArray>& curves)
    {
        // Only the default symbol and the output array are supplied; OfOrNull turns a null symbol
        // into a null string.
        return entry_->BuildModelGraph(nullptr, XZorString::OfOrNull(symbol).Get(), nullptr, nullptr,
                                       curves);
    }

    // Curve k's points and colour.
    static Points PointsOf(IZorArray& curves, uint64_t k, std::array<double, 3>* color = nullptr,
                           int64_t* penWidth = nullptr)
    {
        CZorPtr<IZorBase> element;
        curves.Get(element, k);
        // The element must be a UI source function; if it is not, the test fails and no points are
        // returned.
        const auto curve = CZorPtr<IZorUiSourceFunction>::Query(element);
        EXPECT_TRUE(curve);
        if (!curve)
            return {};
        if (color) {
            CZorPtr<IZorUiColor> c;
            curve->GetColor(c);
            *color = {c->GetRed(), c->GetGreen(), c->GetBlue()};
        }
        if (penWidth)
            *penWidth = curve->GetPenWidth();
        CZorPtr<IZorLabGraphicalFunction> function;
        curve->GetFunction(function);
        Points points;
        // An empty table has no range (traced).
        ZorTraceCapture traces;
        double x = 0;
        function->GetXRange(&x, nullptr);
        if (traces.Count() != 0)
            return points;
        // The first point is taken at the left end of the range; NextPoint then steps from x to
        // each following point until it reports none.
        points.emplace_back(x, function->Evaluate(x));
        double px = 0;
        double py = 0;
        while (function->NextPoint(x, 0.0, &px, &py)) {
            points.emplace_back(px, py);
            x = px;
        }
        return points;
    }

    // The output values of the scripted series, as the graph should see them.
    CZorPtr<CQmrtOptOutValues> Expected()
    {
        auto values = ZorNew<CQmrtOptOutValues>(environment_.Get());
        // Compute covers the whole history, 0 to 60 days in seconds, on a table of the same
        // series, so its dates are the ones the graph draws at.
        values->Compute(0.0, static_cast<double>(kDays) * kDaySeconds, QmrtTestTable(Series()).Get(), 0, 0);
        return values;
    }

    CZorPtr<IQmxxInterface> environment_;
    CZorPtr<IQmrtInterface> entry_;
    QmrtFakeModelEntry fake_;
};

TEST_F(GraphTest, CurvesAreRedGreenBlueThenBlackOnePixelWideInTheModelsOrder)
{
    // Graph1 and Graph3 without Graph2: two curves.
    SetLines({LineTo(nullptr), ActualRate(u"B", 0.0)});
    CZorPtr<IZorArray> curves;
    ASSERT_FALSE(Build(u"A", curves));
    // The run flags the runtime passed to the model for this build must equal the fixed value
    // expected here.
    EXPECT_EQ(fake_.LastRunFlags(), 0x1003Fu);
    ASSERT_EQ(curves->GetCount(), 2u);
    std::array<double, 3> color{};
    int64_t width = 0;
    PointsOf(*curves, 0, &color, &width);
    // Colours follow the curve's position in the line list, not the kind of line: the first is
    // red, the second green.
    EXPECT_EQ(color, (std::array<double, 3>{1, 0, 0}));
    EXPECT_EQ(width, 1);
    PointsOf(*curves, 1, &color, &width);
    EXPECT_EQ(color, (std::array<double, 3>{0, 1, 0}));
    EXPECT_EQ(width, 1);

    // The test values of the real variables reach the model.
    SetLines({LineTo(nullptr), LineTo(nullptr), LineTo(nullptr), LineTo(nullptr), LineTo(nullptr)});
    const auto realValues = Values({{u"a", 0.5}});
    ASSERT_FALSE(entry_->BuildModelGraph(nullptr, XZorString::Of(u"A").Get(), nullptr, realValues.Get(), curves));
    // The model must receive the very map that was given, compared by pointer.
    EXPECT_EQ(model().RealVariableValues(), realValues.Get());
    ASSERT_EQ(curves->GetCount(), 5u);
    // Only the first three curves get distinct colours; the fourth and fifth are both black.
    const std::array<std::array<double, 3>, 5> colors = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}, {0, 0, 0}}};
    for (uint64_t k = 0; k < 5; ++k) {
        PointsOf(*curves, k, &color);
        EXPECT_EQ(color, colors[k]) << k;
    }
}

TEST_F(GraphTest, AModelWithoutGraphProceduresGivesNoCurvesAndOneWithoutLinesFails)
{
    SetLines({});
    CZorPtr<IZorArray> curves;
    ASSERT_FALSE(Build(u"A", curves));
    // An empty list of lines is a success with an empty array.
    EXPECT_EQ(curves->GetCount(), 0u);

    // Null lines, unlike an empty list, give a link failure whose text names GraphN, and no array
    // is handed out.
    model().SetGraphLines(nullptr);
    const ZorTraceCapture traces;  // the missing lines are traced
    const CZorPtr<IZorRc> rc = Build(u"A", curves);
    EXPECT_EQ(traces.Count(), 1u);
    EXPECT_TRUE(CZorPtr<IZorAccLinkRc>::Query(rc));
    EXPECT_NE(ZorRcTextUtf8(rc).find("GraphN"), std::string::npos) << ZorRcTextUtf8(rc);
    EXPECT_FALSE(curves);
}

TEST_F(GraphTest, ALineToLeavesOutTheDatesAtWhichItsValueIsMissing)
{
    SetLines({LineTo(nullptr), LineTo(u"B")});
    CZorPtr<IZorArray> curves;
    ASSERT_FALSE(Build(u"A", curves));
    const auto expected = Expected();
    ASSERT_GT(expected->GetCount(), 10u);
    Points wanted;
    for (uint64_t i = 0; i < expected->GetCount(); ++i) {
        CZorPtr<IZorDate> date;
        ASSERT_TRUE(expected->GetDate(i, &date));
        const int64_t day = date->GetTime() / kDayMicroseconds;
        // Days divisible by 3 are skipped because CDayValue is unknown there; on other days the
        // expected y is the day number itself.
        if (day % 3 != 0)
            wanted.emplace_back(static_cast<double>(day) * kDaySeconds, static_cast<double>(day));
    }
    EXPECT_EQ(PointsOf(*curves, 0), wanted);
    // The second line names B, whose series equals A's, so its points match the first line's.
    EXPECT_EQ(PointsOf(*curves, 1), wanted);

    // Without a default symbol a line that names none stays empty, traced.
    const ZorTraceCapture traces;
    // With no default symbol, the symbol-less first line draws nothing and is traced once, while
    // the line naming B is unaffected.
    ASSERT_FALSE(Build(nullptr, curves));
    EXPECT_EQ(traces.Count(), 1u);
    ASSERT_EQ(curves->GetCount(), 2u);
    EXPECT_TRUE(PointsOf(*curves, 0).empty());
    EXPECT_EQ(PointsOf(*curves, 1), wanted);
}

TEST_F(GraphTest, AnActualRateLineAveragesTheRealisedRatesOverItsPeriod)
{
    const auto expected = Expected();
    const uint64_t n = expected->GetCount();
    ASSERT_GT(n, 10u);
    std::vector<double> x(n);
    std::vector<double> rate(n);
    for (uint64_t i = 0; i < n; ++i) {
        CZorPtr<IZorDate> date;
        ASSERT_TRUE(expected->GetDate(i, &date));
        // Dates are in microseconds; dividing by 1e6 gives the seconds used as curve x.
        x[i] = static_cast<double>(date->GetTime()) / 1e6;
        ASSERT_TRUE(expected->GetValues(i, &rate[i], nullptr, nullptr));
    }
    SetLines({ActualRate(u"A", 0.0), ActualRate(u"A", 2 * kDaySeconds), ActualRate(u"A", 1000 * kDaySeconds)});
    CZorPtr<IZorArray> curves;
    ASSERT_FALSE(Build(nullptr, curves));

    // Period 0: each entry's own rate; the last entry's window passes the end.
    Points own;
    // With period 0 each entry gets its own rate, but the last entry is dropped because its window
    // runs past the end, so n entries give n − 1 points.
    for (uint64_t i = 0; i + 1 < n; ++i)
        own.emplace_back(x[i], rate[i]);
    EXPECT_EQ(PointsOf(*curves, 0), own);

    // Two days: the mean of the three entries from each one on, while the
    // window ends before the last entry.
    const Points twoDays = PointsOf(*curves, 1);
    // A two-day window covers an entry and the next two, and points stop while the window would
    // reach the last entry, leaving n − 3 points. For entry 0 the value is (rate0 + rate1 + rate2)
    // / 3.
    ASSERT_EQ(twoDays.size(), n - 3);
    for (uint64_t i = 0; i < twoDays.size(); ++i) {
        EXPECT_EQ(twoDays[i].first, x[i]);
        EXPECT_DOUBLE_EQ(twoDays[i].second, (rate[i] + rate[i + 1] + rate[i + 2]) / 3.0) << i;
    }
    // Longer than the whole history: nothing.
    EXPECT_TRUE(PointsOf(*curves, 2).empty());
}

TEST_F(GraphTest, OutputValuesAreComputedAgainOnlyWhenTheSymbolChangesFromTheLineBefore)
{
    struct Row {
        std::vector<const char16_t*> symbols;
        int reads;
    };
    // A, B, A changes symbol at every line and reads series three times. A, A, B reuses the first
    // reading for the second line and reads only twice.
    for (const Row& row : {Row{{u"A", u"B", u"A"}, 3}, Row{{u"A", u"A", u"B"}, 2}}) {
        std::vector<CZorPtr<IZorBase>> lines;
        for (const char16_t* symbol : row.symbols)
            lines.push_back(ActualRate(symbol, 0.0));
        model().SetGraphLines(QmrtTestArray(lines));
        // SeriesReads keeps counting across builds, so each row measures only its own difference.
        const int before = model().SeriesReads();
        CZorPtr<IZorArray> curves;
        ASSERT_FALSE(Build(nullptr, curves));
        EXPECT_EQ(model().SeriesReads() - before, row.reads);
    }
}

TEST_F(GraphTest, FailuresComeBackUnchangedAndHandOutNothing)
{
    SetLines({LineTo(nullptr), LineTo(u"C")});
    const CZorPtr<IZorRc> seriesFailure = ZorRcNew(0x5e41e5, ZorErrFileNotFound);
    // The failure scripted for C must come back as the same object, and curves stays null.
    model().FailPriceSeries(u"C", seriesFailure);
    CZorPtr<IZorArray> curves;
    EXPECT_EQ(Build(u"A", curves).Get(), seriesFailure.Get());
    EXPECT_FALSE(curves);

    // A symbol with neither prices nor a failure has no dates to draw at.
    SetLines({LineTo(u"D")});
    {
        const ZorTraceCapture traces;
        // D has neither prices nor a scripted failure, so the build fails with the unknown-value
        // code and one trace.
        EXPECT_TRUE(ZorAcIsUnknownValueRc(Build(u"A", curves).Get()));
        EXPECT_EQ(traces.Count(), 1u);
    }
    EXPECT_FALSE(curves);

    const CZorPtr<IZorRc> compileFailure = ZorRcNew(0xc0, ZorErrBadData);
    // A compile failure is likewise returned as the same object, with no array.
    fake_.FailCompile(compileFailure);
    EXPECT_EQ(Build(u"A", curves).Get(), compileFailure.Get());
    EXPECT_FALSE(curves);
}

// The model library itself: with the graph lines resolved it always hands an
// array, so a model without Graph procedures draws nothing and fails nothing.
class RealModelGraphTest : public QmrtRuntimeTest {};

TEST_F(RealModelGraphTest, AModelWithoutGraphProceduresAnswersNoCurves)
{
    // This is a linear model with one symbol over two years and no graph procedures, built through
    // the real library rather than the fake.
    QmrtLinearModel model;
    model.symbols = {u"AAA"};
    model.start = {2010, 1, 4};
    model.end = {2011, 12, 30};
    CZorPtr<IQmxxInterface> environment;
    CZorPtr<IQmrtInterface> entry;
    ASSERT_FALSE(QmrtGetInterface(environment, entry));
    CZorPtr<IZorArray> curves;
    // The default symbol is not among the model's symbols, yet the build succeeds and hands back a
    // non-null, empty array.
    const CZorPtr<IZorRc> rc = entry->BuildModelGraph(QmrtLinearModelSources(model, u"Linear").Get(),
                                                      XZorString::Of(u"^GSPC").Get(), nullptr, nullptr, curves);
    EXPECT_FALSE(rc) << ZorRcTextUtf8(rc);
    ASSERT_TRUE(curves);
    EXPECT_EQ(curves->GetCount(), 0u);
}

} // namespace
