/*
 * Tests of the scripted fake model. A point set with SetPoint for a symbol and a date answers
 * Evaluate and the getters only while At has made that same symbol and date current. Any slot that
 * was not scripted returns an invalid-call failure. The second test scripts symbols and a
 * historical period, then shows that a failure given to FailOn is returned as that very object
 * instead of the scripted answer.
 */
#include "testing/runtime/FakeModel.h"

#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/System/Times/Date.h"
#include "testing/LeakCheck.h"
#include "testing/Strings.h"

#include <gtest/gtest.h>

namespace {

// The scripted model answers what it was told at the current symbol and
// date, and nothing it was not told.
class FakeModelTest : public ZorLeakCheckTest {
protected:
    // The date value passed here must equal the one given to SetPoint, because scripted points are
    // looked up by the current symbol and date together.
    void At(const char16_t* symbol, int64_t date)
    {
        model_->SetCurrentSymbol(XZorString::Of(symbol).Get());
        model_->SetCurrentDate(XZorDate::New(date, 0).Get());
    }

    CZorPtr<CQmrtFakeModel> model_ = ZorNew<CQmrtFakeModel>();
};

TEST_F(FakeModelTest, EvaluatesWhatWasScriptedForTheSymbolAndDate)
{
    QmrtFakePoint point;
    point.value = 0.5;
    point.riskFreeRate = 0.02;
    point.volatility = 0.3;
    point.gradient[u"a"] = 1.5;
    point.second[{u"a", u"b"}] = -2.0;
    // The point is keyed by the symbol and the raw date value 86400, so only At(u"IBM", 86400)
    // reaches it.
    model_->SetPoint(u"IBM", 86400, point);

    At(u"IBM", 86400);
    ASSERT_FALSE(model_->Evaluate(2));
    double value = 0;
    double rate = 0;
    double volatility = 0;
    double gradient = 0;
    double second = 0;
    EXPECT_FALSE(model_->GetValues(&value, &rate));
    EXPECT_FALSE(model_->EvaluateVolatility(volatility));
    EXPECT_FALSE(model_->GetGradient(XZorString::Of(u"a").Get(), gradient));
    // The second derivative is asked for as (b, a) although it was scripted as (a, b), and it
    // still answers -2.0.
    EXPECT_FALSE(model_->GetSecondDerivative(XZorString::Of(u"b").Get(), XZorString::Of(u"a").Get(), second));
    EXPECT_EQ(value, 0.5);
    EXPECT_EQ(rate, 0.02);
    EXPECT_EQ(volatility, 0.3);
    EXPECT_EQ(gradient, 1.5);
    EXPECT_EQ(second, -2.0);
    // A gradient name missing from the point's gradient map fails, even at the scripted symbol and
    // date.
    EXPECT_EQ(model_->GetGradient(XZorString::Of(u"c").Get(), gradient)->GetErrorId(), ZorErrInvalidCall);

    // Another date, or another symbol, was not scripted.
    At(u"IBM", 0);
    EXPECT_EQ(model_->Evaluate(0)->GetErrorId(), ZorErrInvalidCall);
    EXPECT_EQ(model_->GetValues(&value, nullptr)->GetErrorId(), ZorErrInvalidCall);
    At(u"MSFT", 86400);
    EXPECT_EQ(model_->EvaluateVolatility(volatility)->GetErrorId(), ZorErrInvalidCall);
}

TEST_F(FakeModelTest, UnscriptedSlotsFailAndScriptedFailuresWin)
{
    CZorPtr<IZorArray> symbols;
    bool valid = false;
    double negative = 0;
    double positive = 0;
    // Before any scripting each of these slots fails with an invalid call, even when its outputs
    // are null.
    EXPECT_EQ(model_->GetHistoricalPeriod(nullptr, nullptr)->GetErrorId(), ZorErrInvalidCall);
    EXPECT_EQ(model_->GetStockSymbols(symbols)->GetErrorId(), ZorErrInvalidCall);
    EXPECT_EQ(model_->EvaluateValidate(valid)->GetErrorId(), ZorErrInvalidCall);
    EXPECT_EQ(model_->EvaluateInterestRates(negative, positive)->GetErrorId(), ZorErrInvalidCall);

    model_->SetSymbols({u"IBM", u"AAPL"});
    model_->SetHistoricalPeriod(10, 20);
    ASSERT_FALSE(model_->GetStockSymbols(symbols));
    ASSERT_EQ(symbols->GetCount(), 2u);
    CZorPtr<IZorDate> start;
    CZorPtr<IZorDate> end;
    ASSERT_FALSE(model_->GetHistoricalPeriod(&start, &end));
    EXPECT_EQ(start->GetTime(), 10);
    EXPECT_EQ(end->GetTime(), 20);

    // The failure is compared by identity below, so the object handed to FailOn must be the one
    // that comes back.
    const CZorPtr<IZorRc> failure = ZorRcNew(0x5e, ZorErrBadData);
    model_->FailOn(QmrtFakeSlot::StockSymbols, failure);
    EXPECT_EQ(model_->GetStockSymbols(symbols).Get(), failure.Get());
}

} // namespace
