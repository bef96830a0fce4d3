/*
 * Checks how CQmcxTableFunction reads a series backward from a fixed date, and how
 * CQmcxTableFunctionDf gives its slopes. A source wraps a table of (time, value) points. The
 * function adds its argument to the date and reads at that time, by step or by line, never more
 * than a small tolerance past the date. Times the table cannot answer give the unknown-value
 * failure, which Read turns into NaN, while reading ahead is a distinct evaluation error.
 */
#include "model/Tables/TableFunction.h"
#include "model/Tables/TableFunctionDf.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Values/String.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"
#include "model/tests/SeriesSpans.h"
#include "numerics/Geometry/GraphicalFunction/TableFunction.h"
#include "testing/LeakCheck.h"
#include "testing/SpecialDoubles.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>

namespace {

using TableFunctionTest = ZorLeakCheckTest;

// Step reading gives the value of the last point at or before the time read.
constexpr int32_t kStep = 0;
// Spline reading draws straight lines between points: midway between 20 and 40 it gives 30.
constexpr int32_t kSpline = CQmcxTableFunction::kSpline;

// Appends the pairs in the order given; an empty list gives a source with no points.
CZorPtr<CQmcxTableFunctionSource> SourceOf(std::initializer_list<std::pair<double, double>> points)
{
    const auto table = ZorNew<CZorLabTableFunctionV>();
    for (const auto& [x, y] : points)
        table->Append(x, y);
    return ZorNew<CQmcxTableFunctionSource>(table.Get());
}

// Points at days 0, 1, 2.
CZorPtr<CQmcxTableFunctionSource> ThreeDays()
{
    return SourceOf({{0, 10}, {kSeriesDay, 20}, {2 * kSeriesDay, 40}});
}

// The value, or NaN for the missing value; any other failure fails the test.
double Read(IZorAcrValue* f)
{
    ZorAcEvaluationContext context;
    const double v = f->Evaluate(context);
    if (!context.Failed())
        return v;
    // Only the unknown-value failure stands for a missing value; any other error fails the test,
    // though NaN is still returned.
    EXPECT_TRUE(ZorAcIsUnknownValueRc(context.Error()));
    return kNaN;
}

double At(CQmcxTableFunctionSource* source, double date, double x, int32_t spline = kStep)
{
    return Read(ZorNew<CQmcxTableFunction>(source, date, ZorAcMakeRealConstant(x).Get(), spline).Get());
}

struct Row {
    const char* what;
    double date;
    double x;
    int32_t spline;
    double expected;  // NaN: the missing value
};

// NaN expectations are checked with isnan, since NaN never equals itself.
void ExpectRows(CQmcxTableFunctionSource* source, std::initializer_list<Row> rows)
{
    for (const auto& row : rows) {
        const double v = At(source, row.date, row.x, row.spline);
        if (std::isnan(row.expected))
            EXPECT_TRUE(std::isnan(v)) << row.what << " gave " << v;
        else
            EXPECT_DOUBLE_EQ(v, row.expected) << row.what;
    }
}

TEST_F(TableFunctionTest, ReadsStepsAndLinesBackFromTheDate)
{
    // From the date 1.5 days the spline gives 20, the value of day 1, because the line toward day
    // 2 would use a point after the date.
    const auto source = ThreeDays();
    const ZorTraceCapture traces;  // the dates before the first point are traced
    // Half a day back from day 2 is day 1.5: the step gives 20, the spline 20 + (40 − 20)/2 = 30.
    // At 0.0005 s before day 0, inside the tolerance, the spline extends the first segment's
    // 10/day slope. From the date 1e300 the argument −1e300 sums to exactly 0, the first point's
    // time, so it reads 10.
    ExpectRows(source.Get(),
               {
                   {"now", 2 * kSeriesDay, 0, kStep, 40},
                   {"one day back", 2 * kSeriesDay, -kSeriesDay, kStep, 20},
                   {"half a day back, step", 2 * kSeriesDay, -kSeriesDay / 2, kStep, 20},
                   {"half a day back, spline", 2 * kSeriesDay, -kSeriesDay / 2, kSpline, 30},
                   {"tolerance ahead", 2 * kSeriesDay, 0.0009, kStep, 40},
                   {"date after the last point, step", 2.5 * kSeriesDay, 0, kStep, 40},
                   {"date after the last point, spline", 2.5 * kSeriesDay, 0, kSpline, 40},
                   {"date between points never reads ahead", 1.5 * kSeriesDay, 0, kSpline, 20},
                   {"before the first point", 2 * kSeriesDay, -2 * kSeriesDay - 0.001, kStep, kNaN},
                   {"just inside the tolerance, step", 2 * kSeriesDay, -2 * kSeriesDay - 0.0005, kStep, 10},
                   {"just inside the tolerance, spline", 2 * kSeriesDay, -2 * kSeriesDay - 0.0005, kSpline,
                    10 - 10 * 0.0005 / kSeriesDay},
                   {"date before the first point", -kSeriesDay, 0, kStep, 10},
                   {"date before the first point, earlier", -kSeriesDay, -1, kStep, kNaN},
                   {"NaN argument", 2 * kSeriesDay, kNaN, kStep, kNaN},
                   {"far back", 2 * kSeriesDay, -1e300, kSpline, kNaN},
                   {"far back from a far date", 1e300, -1e300, kSpline, 10},
                   {"infinitely far back", 2 * kSeriesDay, -std::numeric_limits<double>::infinity(), kStep, kNaN},
               });
}

TEST_F(TableFunctionTest, SmallTables)
{
    const auto one = SourceOf({{100, 7}});
    const auto none = SourceOf({});
    // With one point at time 100, only the read at time 101 gives 7; reading at time 100, from
    // either date, is missing.
    ExpectRows(one.Get(), {{"one point at the time", 100, 0, kStep, kNaN},
                           {"one point a second earlier", 101, 0, kStep, 7},
                           {"one point, a second back", 101, -1, kStep, kNaN}});
    ExpectRows(none.Get(), {{"no point", 100, 0, kStep, kNaN}});
}

TEST_F(TableFunctionTest, ReadingAfterTheDateFails)
{
    // 0.001 s ahead is past the tolerance that let 0.0009 through, so evaluation fails instead of
    // reading.
    const auto f = ZorNew<CQmcxTableFunction>(ThreeDays().Get(), 2 * kSeriesDay, ZorAcMakeRealConstant(0.001).Get(), kStep);
    ZorAcEvaluationContext context;
    // The failure returns 0 and leaves the error, with its site, extended code and a note naming
    // the function, in the context.
    EXPECT_EQ(f->Evaluate(context), 0.0);
    const auto ex = CZorPtr<IZorRcEx>::Query(context.Error());
    ASSERT_TRUE(ex);
    EXPECT_EQ(ex->GetSiteId(), 0x92fd0581cd245357u);
    EXPECT_EQ(ex->GetErrorId(), ZorErrAcEvaluation);
    EXPECT_EQ(ex->GetExtCode(), 0x80002u);
    CZorPtr<IZorString> note;
    ex->GetNote(note);
    EXPECT_EQ(XZorString::View(note), u"TimeSeries.Function");

    // The derivative fails with the same extended code, but from its own site.
    const auto df = ZorNew<CQmcxTableFunctionDf>(f.Get(), CQmcxTableFunctionDf::kFirst);
    ZorAcEvaluationContext dfContext;
    EXPECT_EQ(df->Evaluate(dfContext), 0.0);
    const auto dfEx = CZorPtr<IZorRcEx>::Query(dfContext.Error());
    ASSERT_TRUE(dfEx);
    EXPECT_EQ(dfEx->GetSiteId(), 0xdbf046b87643f93fu);
    EXPECT_EQ(dfEx->GetExtCode(), 0x80002u);
}

TEST_F(TableFunctionTest, DerivativeValuesAreSlopes)
{
    // Slopes 10 / day and 20 / day.
    const auto source = SourceOf({{0, 10}, {kSeriesDay, 20}, {2 * kSeriesDay, 40}, {3 * kSeriesDay, 0}});
    const auto df = [&](double date, double x, int32_t order) {
        const auto f = ZorNew<CQmcxTableFunction>(source.Get(), date, ZorAcMakeRealConstant(x).Get(), kStep);
        return Read(ZorNew<CQmcxTableFunctionDf>(f.Get(), order).Get());
    };
    // Day 1.5 lies on the segment from 20 to 40 (slope 20/day), and day 0.5 on the segment from 10
    // to 20 (slope 10/day).
    EXPECT_DOUBLE_EQ(df(2 * kSeriesDay, -0.5 * kSeriesDay, CQmcxTableFunctionDf::kFirst), 20 / kSeriesDay);
    EXPECT_DOUBLE_EQ(df(2 * kSeriesDay, -1.5 * kSeriesDay, CQmcxTableFunctionDf::kFirst), 10 / kSeriesDay);
    // On a point, and at a date between points, where reading never goes ahead, the first
    // derivative is 0.
    EXPECT_EQ(df(2 * kSeriesDay, 0, CQmcxTableFunctionDf::kFirst), 0.0);
    EXPECT_EQ(df(2.5 * kSeriesDay, 0, CQmcxTableFunctionDf::kFirst), 0.0);
    EXPECT_EQ(df(2 * kSeriesDay, -1.5 * kSeriesDay, CQmcxTableFunctionDf::kSecond), 0.0);
    // At day 1.5 the second derivative is twice the slope change over the two segments' combined
    // width: 2·(10/day)/(2 days).
    EXPECT_DOUBLE_EQ(df(2 * kSeriesDay, -0.5 * kSeriesDay, CQmcxTableFunctionDf::kSecond), 2 * (20 / kSeriesDay - 10 / kSeriesDay) / (2 * kSeriesDay));
    EXPECT_TRUE(std::isnan(df(2 * kSeriesDay, kNaN, CQmcxTableFunctionDf::kFirst)));
    EXPECT_TRUE(std::isnan(df(2 * kSeriesDay, -1e300, CQmcxTableFunctionDf::kSecond)));
}

TEST_F(TableFunctionTest, SymbolicDerivativesChainThroughTheArgument)
{
    const auto source = SourceOf({{0, 10}, {kSeriesDay, 20}, {2 * kSeriesDay, 40}, {3 * kSeriesDay, 0}});
    const auto x = ZorNew<CZorAcrProxy>(u"x");
    const auto other = ZorNew<CZorAcrProxy>(u"y");
    const auto f = ZorNew<CQmcxTableFunction>(source.Get(), 2 * kSeriesDay, x.Get(), kStep);
    // Hashing a derivative, as the derivative cache does, is traced, and so
    // is the third derivative that does not exist.
    const ZorTraceCapture traces;

    CZorPtr<IZorAcrValue> none;
    // f does not involve y, so its derivative in y is the zero constant.
    f->Derivative(other.Get(), none);
    EXPECT_TRUE(ZorAcIsZeroConstant(none.Get()));

    CZorPtr<IZorAcrValue> first;
    f->Derivative(x.Get(), first);
    CZorPtr<IZorAcrValue> second;
    first->Derivative(x.Get(), second);
    CZorPtr<IZorAcrValue> third;
    second->Derivative(x.Get(), third);
    // The derivatives were built before x had a value; they read it only at evaluation, here day
    // 1.5.
    x->SetValue(-0.5 * kSeriesDay);
    EXPECT_DOUBLE_EQ(Read(first.Get()), 20 / kSeriesDay);
    EXPECT_DOUBLE_EQ(Read(second.Get()), 2 * (20 / kSeriesDay - 10 / kSeriesDay) / (2 * kSeriesDay));
    EXPECT_TRUE(ZorAcIsZeroConstant(third.Get()));

    // A table function stands for itself as a variable.
    CZorPtr<IZorAcrValue> self;
    f->Derivative(f.Get(), self);
    const auto constant = CZorPtr<IZorAcrConstant>::Query(self.Get());
    ASSERT_TRUE(constant);
    EXPECT_EQ(constant->Value(), 1.0);
}

TEST_F(TableFunctionTest, RebuildKeepsSourceDateAndReading)
{
    const auto source = ThreeDays();
    const ZorTraceCapture traces;  // the missing argument is traced
    // A null argument reads at the date itself, giving the day-2 value 40.
    const auto f = ZorNew<CQmcxTableFunction>(source.Get(), 2 * kSeriesDay, nullptr, kSpline);
    EXPECT_DOUBLE_EQ(Read(f.Get()), 40);
    EXPECT_DOUBLE_EQ(f->Cost(), 9 * std::log(2.0 + 10) + 15);

    CZorPtr<IZorArray> operands;
    f->Operands(operands);
    // The one operand is the argument, even when it was given as null.
    ASSERT_EQ(operands->GetCount(), 1u);
    XZorArray::Builder b;
    XZorArray::New(b);
    XZorArray::Append(b, ZorAcMakeRealConstant(-kSeriesDay / 2).Get());
    CZorPtr<IZorArray> replaced;
    XZorArray::Freeze(b, replaced);
    CZorPtr<IZorAcFunction> rebuilt;
    // Rebuild swaps only the argument and keeps source, date and spline, so half a day back reads
    // 30.
    f->Rebuild(replaced.Get(), rebuilt);
    EXPECT_DOUBLE_EQ(Read(CZorPtr<IZorAcrValue>::Query(rebuilt.Get()).Get()), 30);

    const auto df = ZorNew<CQmcxTableFunctionDf>(f.Get(), CQmcxTableFunctionDf::kFirst);
    EXPECT_DOUBLE_EQ(df->Cost(), f->Cost() + 15);
    XZorArray::New(b);
    XZorArray::Append(b, rebuilt.Get());
    XZorArray::Freeze(b, replaced);
    CZorPtr<IZorAcFunction> dfRebuilt;
    // The derivative's operand is the function itself; over the rebuilt function it gives the
    // slope at day 1.5, 20/day.
    df->Rebuild(replaced.Get(), dfRebuilt);
    EXPECT_DOUBLE_EQ(Read(CZorPtr<IZorAcrValue>::Query(dfRebuilt.Get()).Get()), 20 / kSeriesDay);
}

} // namespace
