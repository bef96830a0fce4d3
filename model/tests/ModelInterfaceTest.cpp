/*
 * Tests what a compiled model answers through its interface: the defaults of a model that defines
 * no entry points, how real variable values are applied by Id, how Now and Date follow the current
 * date and the exchange zone, how a symbol set later reaches functions built with the session's
 * symbol placeholder, and when ModelName is defined. Each test compiles source text with
 * ModelTest::Create, then acts on the model and reads results through its resolution map or
 * session.
 */
#include "model/Interface/ModelInterface.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Values/Reals.h"
#include "testing/AcCompileTestSupport.h"
#include "model/tests/ModelTestSupport.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace qm_model_test;

class ModelInterfaceTest : public ModelTest {
protected:
    // Queries the function for the real-value interface and evaluates it in a fresh context; a
    // missing interface or a failed evaluation becomes a test failure, and a missing interface
    // yields 0 so the caller can go on.
    static double EvaluateReal(IZorBase* function)
    {
        const auto real = CZorPtr<IZorAcrValue>::Query(function);
        EXPECT_TRUE(real);
        ZorAcEvaluationContext context;
        const double value = real ? real->Evaluate(context) : 0;
        EXPECT_FALSE(context.Failed());
        return value;
    }
};

TEST_F(ModelInterfaceTest, AModelWithoutEntryPointsAnswersTheirDefaults)
{
    // The source defines none of the entry points, so every getter below answers its default.
    const auto model = Create(u"x = 1;");
    CZorPtr<IZorObjectMap> assignment;
    model->GetGenericAssignment(assignment);
    ASSERT_TRUE(assignment);
    EXPECT_EQ(assignment->GetCount(), 0u);
    CZorPtr<IZorArray> variables;
    model->GetGenericVariables(variables);
    EXPECT_EQ(variables->GetCount(), 0u);
    model->GetRealVariables(variables);
    EXPECT_EQ(variables->GetCount(), 0u);

    // Seeded with -1 to show that the output is reset to 0 even though the call fails with
    // ZorErrInvalidCall.
    double volatility = -1;
    const auto rc = model->EvaluateVolatility(volatility);
    EXPECT_EQ(volatility, 0);
    ASSERT_TRUE(rc);
    EXPECT_EQ(rc->GetErrorId(), ZorErrInvalidCall);
    EXPECT_EQ(CZorPtr<IZorRcEx>::Query(rc)->GetSiteId(), 0x795c1e7706db02bau);

    bool valid = false;
    EXPECT_FALSE(model->EvaluateValidate(valid));
    EXPECT_TRUE(valid);
    double negative = -1;
    double positive = -1;
    EXPECT_FALSE(model->EvaluateInterestRates(negative, positive));
    EXPECT_EQ(negative, 0);
    EXPECT_EQ(positive, 0);

    CZorPtr<IZorArray> symbols;
    // With no StockSymbols defined, the call fails with a link failure naming that entry point and
    // leaves symbols null.
    const auto f = Inspect(model->GetStockSymbols(symbols).Get());
    EXPECT_TRUE(f.link);
    EXPECT_EQ(f.site, 0xdecc858bfeafa429u);
    EXPECT_EQ(f.name, u"StockSymbols");
    EXPECT_FALSE(symbols);

    model->SetCounter(17);
    EXPECT_EQ(model->GetCounter(), 17u);
}

TEST_F(ModelInterfaceTest, RealVariableValuesAreSetByIdOnly)
{
    const auto model = Create(u"x = 1;");
    CZorPtr<IZorObjectMapV> declared;
    SessionOf(model.Get())->GetRealVariableMap(declared);
    const auto a = ZorNew<CTestRealVariable>(u"a");
    const auto b = ZorNew<CTestRealVariable>(u"b");
    // Declared in the order b, a; CompareSameClass orders test variables by Id, so a would sort
    // first.
    declared->Set(XZorString::Of(u"b").Get(), b->AsBase());
    declared->Set(XZorString::Of(u"a").Get(), a->AsBase());

    // One entry matches a declared variable with a real, one names no declared variable, and one
    // gives b a string rather than a real.
    XZorObjectMap::Builder values;
    XZorObjectMap::New(values);
    values->Set(XZorString::Of(u"a").Get(), ZorNew<CZorReal>(2.5)->AsBase());
    values->Set(XZorString::Of(u"undeclared").Get(), ZorNew<CZorReal>(7)->AsBase());
    values->Set(XZorString::Of(u"b").Get(), XZorString::Of(u"no real").Get());
    CZorPtr<IZorObjectMap> map;
    XZorObjectMap::Freeze(values, map);
    {
        ZorTraceCapture traces;
        model->SetRealVariableValues(map.Get());
        // The three entries together produce exactly one trace, and only a receives a value.
        EXPECT_EQ(traces.Count(), 1u);
    }
    // A null map is accepted and leaves the values as they were: a still reads 2.5 afterwards.
    model->SetRealVariableValues(nullptr);
    EXPECT_EQ(a->GetValue(), 2.5);
    EXPECT_EQ(b->GetValue(), 0);

    // The list follows the order of declaration.
    CZorPtr<IZorArray> variables;
    model->GetRealVariables(variables);
    ASSERT_EQ(variables->GetCount(), 2u);
    EXPECT_TRUE(ZorComparable::IsSame(ZorArrayGetAs<IQmcxRealVariable>(variables.Get(), 0).Get(), b->AsBase()));
    EXPECT_TRUE(ZorComparable::IsSame(ZorArrayGetAs<IQmcxRealVariable>(variables.Get(), 1).Get(), a->AsBase()));
}

TEST_F(ModelInterfaceTest, NowFollowsTheCurrentDateAndDatesTakeTheExchangeZone)
{
    // A machine zone far from the exchange's, so that using it would show.
    const char* saved = std::getenv("TZ");
    // The value is copied before setenv, because the pointer getenv returned may be invalidated by
    // a later setenv.
    const std::string previous = saved ? saved : "";
    setenv("TZ", "JST-9", 1);
    const auto model = Create(u"t = Timestamp.Now( ); d = Timestamp.Date(Year: 2005, Month: 1, Day: 3, Hour: 9);");
    // TZ is restored right after compiling, so only compilation sees the foreign zone and later
    // tests are unaffected.
    if (saved)
        setenv("TZ", previous.c_str(), 1);
    else
        unsetenv("TZ");

    // Evaluate yields seconds, so it is scaled by 1e6 to compare with Eastern's microseconds; d
    // must be 9:00 Eastern whatever zone the machine reports.
    EXPECT_EQ(EvaluateReal(LookUp(model.Get(), u"d").Get()) * 1e6, static_cast<double>(Eastern(2005, 1, 3, 9)));
    const int64_t when = Eastern(2005, 1, 3, 16);
    model->SetCurrentDate(XZorDate::New(when, -5 * ZorMicrosecondsPerHour).Get());
    const auto now = LookUp(model.Get(), u"t");
    EXPECT_EQ(EvaluateReal(now.Get()) * 1e6, static_cast<double>(when));
    // A moment one second later with a zero offset: re-evaluating the same compiled t tracks the
    // instant, not the offset, and reads the current date anew on each evaluation.
    model->SetCurrentDate(XZorDate::New(when + ZorMicrosecondsPerSecond, 0).Get());
    EXPECT_EQ(EvaluateReal(now.Get()) * 1e6, static_cast<double>(when + ZorMicrosecondsPerSecond));
}

TEST_F(ModelInterfaceTest, TheSymbolReachesTheFunctionsMadeWithIt)
{
    const auto model = Create(u"f(Symbol) = Symbol + \"!\";");
    // The result is built with the session's symbol proxy as Symbol, so the symbol set afterwards
    // is what it sees when evaluated.
    const auto result = CallWithSymbol(model.Get(), u"f");
    const auto text = CZorPtr<IZorAcStringVariable>::Query(result);
    ASSERT_TRUE(text);

    model->SetCurrentSymbol(XZorString::Of(u"IBM").Get());
    ZorAcEvaluationContext context;
    CZorPtr<IZorString> value;
    text->Evaluate(context, value);
    EXPECT_EQ(XZorString::View(value), u"IBM!");
}

TEST_F(ModelInterfaceTest, OnlyANamedStandardCollectionDefinesModelName)
{
    const auto model = Create(u"n = ModelName;");
    // Sources names the collection M by default, so ModelName compiles to the constant "M".
    EXPECT_TRUE(zor_ac_test::IsStringConst(LookUp(model.Get(), u"n").Get(), u"M"));

    // An empty name, a null name, and a counting wrapper that is no standard collection even
    // though it wraps a named one; each compiles, but ModelName is not found.
    struct Row {
        CZorPtr<IZorAcSourceFactory> sources;
    } rows[] = {
        {CZorPtr<IZorAcSourceFactory>(Sources(u"x = 1;", u""))},
        {CZorPtr<IZorAcSourceFactory>(Sources(u"x = 1;", nullptr))},
        {ZorNew<CCountingSources>(Sources(u"x = 1;", u"M").Get())},
    };
    for (const auto& row : rows) {
        CZorPtr<IZorRc> rc;
        const auto unnamed = Create(row.sources.Get(), 0, rc);
        ASSERT_FALSE(rc);
        CZorPtr<IZorRc> lookup;
        EXPECT_FALSE(LookUp(unnamed.Get(), u"ModelName", &lookup));
        EXPECT_TRUE(Inspect(lookup.Get()).link);
    }
}

} // namespace
