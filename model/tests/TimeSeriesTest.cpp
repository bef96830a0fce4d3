/*
 * Checks the time series class and the series function it wraps. CQmcxTimeSeriesClass exposes
 * Value and Function members over a CQmcxAcTimeSeries, which is built from a driver and an
 * argument map. The tests cover member lookup and its refusals, and the equality and hashing of
 * series built from equal driver kinds and arguments. They also cover rebuilding a series from its
 * operands and how GetSeries passes on the driver's table or failure. A global test environment
 * creates a price driver once, before any test runs.
 */
#include "model/TimeSeries/AcTimeSeries.h"
#include "model/TimeSeries/TimeSeriesClass.h"
#include "model/TimeSeries/TimeSeriesFunction.h"

#include "core/common/Object/Comparable.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/Structures/String/StringPrimitives/StringConstant/AcStringConstant.h"
#include "model/tests/TimeSeriesTestSupport.h"
#include "network/StockPrices/PriceDriver.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

namespace {

// Has no state of its own; each test builds its drivers and series with the helpers and session_
// of TimeSeriesTestBase.
class TimeSeriesTest : public TimeSeriesTestBase {};

// The price family's cache holder makes its lock at its first use and keeps
// it for the process; made here, before any test counts objects.
class PriceHolderLock : public ::testing::Environment {
public:
    void SetUp() override { QmyhCreateTimeSeriesDriver(QmyhKindPrice); }
};
// The variable is kept only so the registration runs during static initialisation; googletest
// takes ownership of the environment.
[[maybe_unused]] ::testing::Environment* const gPriceHolderLock =
    ::testing::AddGlobalTestEnvironment(new PriceHolderLock);

// Wraps a string constant as an operator so it can be given as the Symbol argument.
CZorPtr<IZorAcOperator> Symbol(const char16_t* text)
{
    return CZorPtr<IZorAcOperator>(MakeStringConstant(text).Get());
}

TEST_F(TimeSeriesTest, MembersTurnTheSeriesIntoFunctions)
{
    const auto driver = ZorNew<CScriptedSeriesDriver>(CScriptedSeriesDriver::Points{{0, 1}});
    const auto series = SeriesOver(driver.Get());

    const auto value = Member(series.Get(), u"Value");
    const auto function = Member(series.Get(), u"Function");
    ASSERT_TRUE(value && function);
    // Both members come back as the same procedure class. Value takes X and Function does not, yet
    // the two compare equal, so the comparison ignores that difference. Value defaults to spline 1
    // and ln 0.
    auto* v = static_cast<CQmcxTimeSeriesProcedureFunction*>(CZorObject::FromClassId(
        CZorPtr<IZorClassId>::Query(value).Get()));
    auto* f = static_cast<CQmcxTimeSeriesProcedureFunction*>(CZorObject::FromClassId(
        CZorPtr<IZorClassId>::Query(function).Get()));
    EXPECT_TRUE(v->AcceptsX());
    EXPECT_FALSE(f->AcceptsX());
    EXPECT_EQ(ZorComparable::Compare(value.Get(), function.Get()), 0);
    EXPECT_EQ(v->Options().spline, 1);
    EXPECT_EQ(v->Options().ln, 0);

    // Lookups are exact: lowercase names, a plural and the empty name all fail with 0x3002.
    for (const char16_t* name : {u"value", u"events", u"Values", u""}) {
        uint32_t code = 0;
        EXPECT_FALSE(Member(series.Get(), name, &code));
        EXPECT_EQ(code, 0x3002u);
    }
    CZorPtr<IZorString> text;
    series->GetClassText(text);
    EXPECT_EQ(XZorString::View(text), u"Class.TimeSeriesClass");

    // Built with a null session, the class refuses even Value with the same code and writes one
    // trace.
    const auto orphan = ZorNew<CQmcxTimeSeriesClass>(nullptr, driver->AsBase(), Arguments({}).Get());
    const ZorTraceCapture traces;  // a series without its session is traced
    uint32_t code = 0;
    EXPECT_FALSE(Member(orphan.Get(), u"Value", &code));
    EXPECT_EQ(code, 0x3002u);

    CZorPtr<IQmcxAcTimeSeries> held;
    series->GetTimeSeries(held);
    EXPECT_TRUE(held);
}

TEST_F(TimeSeriesTest, SeriesAreEqualWhenNamedByEqualCalls)
{
    // Two drivers of the price kind come from separate calls. Series over them with equal symbols
    // compare equal and hash alike, while a volume driver or another symbol makes the series
    // differ.
    const auto price = QmyhCreateTimeSeriesDriver(QmyhKindPrice);
    const auto samePrice = QmyhCreateTimeSeriesDriver(QmyhKindPrice);
    const auto volume = QmyhCreateTimeSeriesDriver(QmyhKindVolume);
    const auto a = ZorNew<CQmcxAcTimeSeries>(price.Get(), Arguments({{u"Symbol", Symbol(u"AAA").Get()}}).Get());
    const auto b = ZorNew<CQmcxAcTimeSeries>(samePrice.Get(), Arguments({{u"Symbol", Symbol(u"AAA").Get()}}).Get());
    const auto c = ZorNew<CQmcxAcTimeSeries>(volume.Get(), Arguments({{u"Symbol", Symbol(u"AAA").Get()}}).Get());
    const auto d = ZorNew<CQmcxAcTimeSeries>(price.Get(), Arguments({{u"Symbol", Symbol(u"BBB").Get()}}).Get());
    EXPECT_EQ(ZorComparable::Compare(a->AsBase(), b->AsBase()), 0);
    EXPECT_EQ(a->Hash(), b->Hash());
    EXPECT_NE(ZorComparable::Compare(a->AsBase(), c->AsBase()), 0);
    EXPECT_NE(ZorComparable::Compare(a->AsBase(), d->AsBase()), 0);

    // Series classes compare by their series alone.
    const auto classA = ZorNew<CQmcxTimeSeriesClass>(session_.Get(), a.Get());
    const auto classB = ZorNew<CQmcxTimeSeriesClass>(nullptr, b.Get());
    EXPECT_EQ(ZorComparable::Compare(classA->AsBase(), classB->AsBase()), 0);
    EXPECT_EQ(classA->Hash(), classB->Hash());
    EXPECT_EQ(a->Cost(), 1000.0);
}

TEST_F(TimeSeriesTest, RebuildFromOperandsGivesAnEqualSeries)
{
    const auto driver = ZorNew<CScriptedSeriesDriver>(CScriptedSeriesDriver::Points{{0, 1}});
    const auto frozen = Arguments({{u"Symbol", Symbol(u"AAA").Get()}, {nullptr, ZorAcMakeRealConstant(2).Get()}});
    // The compiler's argument maps are changing maps, the model's own frozen ones.
    XZorObjectMap::Builder changing;
    XZorObjectMapV::New(changing);
    XZorObjectMap::AddAll(changing, frozen.Get());
    CZorPtr<IZorObjectMap> compiled;
    XZorObjectMap::Freeze(changing, compiled);
    // With either map kind the series must have three operands and must rebuild into an equal
    // series with the same hash.
    for (IZorObjectMap* arguments : {frozen.Get(), compiled.Get()}) {
        const auto made = ZorNew<CQmcxAcTimeSeries>(driver->AsBase(), arguments);
        CZorPtr<IZorArray> operands;
        made->Operands(operands);
        ASSERT_EQ(operands->GetCount(), 3u);
        CZorPtr<IZorAcFunction> rebuilt;
        made->Rebuild(operands.Get(), rebuilt);
        EXPECT_EQ(ZorComparable::Compare(made->AsBase(), rebuilt.Get()), 0) << (arguments == compiled.Get() ? "changing map" : "frozen map");
        EXPECT_EQ(ZorComparable::Hash(rebuilt.Get()), made->Hash());
    }
    const auto series = ZorNew<CQmcxAcTimeSeries>(driver->AsBase(), frozen.Get());
    CZorPtr<IZorArray> operands;
    series->Operands(operands);

    // One short: traced, and the last argument comes back null.
    XZorArray::Builder b;
    XZorArray::New(b);
    XZorArray::Append(b, ZorArrayGetAs<IZorBase>(operands.Get(), 0).Get());
    XZorArray::Append(b, ZorArrayGetAs<IZorBase>(operands.Get(), 1).Get());
    CZorPtr<IZorArray> shortArray;
    XZorArray::Freeze(b, shortArray);
    ZorTraceCapture traces;
    CZorPtr<IZorAcFunction> shortened;
    // The rebuilt series still reports three operands rather than two, and it no longer equals the
    // original.
    series->Rebuild(shortArray.Get(), shortened);
    EXPECT_GE(traces.Count(), 1u);
    CZorPtr<IZorArray> after;
    shortened->Operands(after);
    ASSERT_EQ(after->GetCount(), 3u);
    EXPECT_TRUE(ZorArrayGetAs<IZorBase>(after.Get(), 1));
    EXPECT_FALSE(ZorArrayGetAs<IZorBase>(after.Get(), 2));
    EXPECT_NE(ZorComparable::Compare(series->AsBase(), shortened.Get()), 0);
}

TEST_F(TimeSeriesTest, GetSeriesPassesTheDriversAnswerOn)
{
    // The driver holds points (0, 1) and (10, e squared). In the logarithm table the second point
    // reads 2, and the driver records mode 1 for that request.
    const auto driver = ZorNew<CScriptedSeriesDriver>(CScriptedSeriesDriver::Points{{0, 1}, {10, std::exp(2.0)}});
    const auto series = ZorNew<CQmcxAcTimeSeries>(driver->AsBase(), Arguments({}).Get());
    CZorPtr<IZorLabTableFunction> table;
    // GetSeries returns a null rc on success, so EXPECT_FALSE checks that the call succeeded.
    EXPECT_FALSE(series->GetSeries(kQmcxSeriesLogarithms, table));
    ASSERT_TRUE(table);
    double y = 0;
    table->GetPoint(1, nullptr, &y);
    EXPECT_DOUBLE_EQ(y, 2.0);
    EXPECT_EQ(driver->Modes().back(), 1u);

    // Once the driver fails, GetSeries leaves table null and returns the driver's failure with its
    // site 0x1234.
    driver->FailWith(ZorRcNew(0x1234, ZorErrInvalidCall));
    const auto rc = series->GetSeries(kQmcxSeriesValues, table);
    EXPECT_FALSE(table);
    const auto ex = CZorPtr<IZorRcEx>::Query(rc);
    ASSERT_TRUE(ex);
    EXPECT_EQ(ex->GetSiteId(), 0x1234u);

    // A series with no driver returns an invalid-call failure from its own site and writes exactly
    // one trace.
    const auto driverless = ZorNew<CQmcxAcTimeSeries>(nullptr, Arguments({}).Get());
    ZorTraceCapture traces;
    const auto none = driverless->GetSeries(kQmcxSeriesValues, table);
    const auto noneEx = CZorPtr<IZorRcEx>::Query(none);
    ASSERT_TRUE(noneEx);
    EXPECT_EQ(noneEx->GetSiteId(), 0x92cd588107a44831u);
    EXPECT_EQ(noneEx->GetErrorId(), ZorErrInvalidCall);
    EXPECT_EQ(traces.Count(), 1u);
}

} // namespace
