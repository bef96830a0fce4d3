/*
 * Tests the realtime port, which turns a trading input (cash under "$", held shares, quotes and
 * the model's expected rates and volatilities) into buy and sell instructions. A fixture builds
 * each port from a fake environment, a fake model entry whose slots and price series can be made
 * to fail, and a clock fixed at kNow. It then flattens the resulting instruction array into a map
 * by symbol. Some tests run the whole calculation and check its failure sites. Others drive single
 * steps: loading quotes, building instructions from a target, dropping the weakest candidate, and
 * valuing positions and single items.
 */
#include "client/runtime/Port/RealtimePort/RealtimePort.h"

#include "client/runtime/Port/PortInstruction.h"
#include "client/runtime/Port/RealtimePort/PortItemComparator.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/System/Times/TimeZone.h"
#include "testing/RcCheck.h"
#include "testing/runtime/RuntimeTest.h"
#include "testing/runtime/TradingInputs.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace {

// Every scenario's input and the scoped clock use this instant, so instruction dates can be
// checked as kNow plus whole test days.
constexpr int64_t kNow = 9000 * kQmrtTestDay;

// Symbol, price, expected rate and volatility, in the order the worked example reads them; BBB
// differs from AAA only in expecting nothing.
const QmrtTestStock kAaa{u"AAA", 50.0, 0.10, 0.2};
const QmrtTestStock kBbb{u"BBB", 50.0, 0.0, 0.2};

// Plain copy of one instruction's fields, so expectations compare values; BySymbol fills every
// field, so these defaults never survive a read.
struct Instruction {
    int32_t side = 0;
    uint64_t shares = 0;
    double proceeds = 0.0;
    int32_t reserved = -1;
    int64_t date = 0;
};

class RealtimePortTest : public QmrtRuntimeTest {
protected:
    CZorPtr<IQmrtTradingInput> Input(const QmrtTradingScenario& scenario)
    {
        // Each input is stamped at kNow and reads its symbols from the fixture's fake model, so
        // failures injected into entry_ reach the port.
        return QmrtTestTradingInput(entry_.Model(), scenario, kNow);
    }

    // The instructions by symbol; fails the test when the calculation fails.
    std::map<std::u16string, Instruction> Calculate(const QmrtTradingScenario& scenario)
    {
        XQmrtRealtimePort port(environment_.Get(), Input(scenario).Get());
        CZorPtr<IZorArray> out;
        // A null return code means success; on failure the test is marked failed, but out,
        // possibly null, still goes to BySymbol, which then gives an empty map.
        const CZorPtr<IZorRc> rc = port.CalculateInstructions(out);
        EXPECT_FALSE(rc) << ZorRcTextUtf8(rc);
        return BySymbol(out.Get());
    }

    // Keyed by symbol, so two instructions for one symbol would keep only the later one; a null
    // array fails the expectation and yields an empty map instead of being dereferenced.
    static std::map<std::u16string, Instruction> BySymbol(IZorArray* instructions)
    {
        std::map<std::u16string, Instruction> bySymbol;
        EXPECT_TRUE(instructions);
        const uint64_t count = instructions ? instructions->GetCount() : 0;
        for (uint64_t i = 0; i < count; ++i) {
            const auto instruction = ZorArrayGetAs<IQmrtPortInstruction>(instructions, i);
            CZorPtr<IZorString> symbol;
            instruction->GetSymbol(symbol);
            CZorPtr<IZorDate> date;
            instruction->GetDate(date);
            bySymbol[std::u16string(XZorString::View(symbol))] = {instruction->GetSide(), instruction->GetShares(),
                                                                 instruction->GetProceeds(),
                                                                 instruction->GetReserved(), date->GetTime()};
        }
        return bySymbol;
    }

    // Holds the clock at kNow for the fixture's lifetime, matching the time given to every input.
    ZorScopedClock clock_{kNow};
    CZorPtr<IQmxxInterface> environment_ = QmrtTestEnvironment();
    // Fake model shared by all inputs of a test; FailOn and FailPriceSeries on it make every later
    // port see those failures.
    QmrtFakeModelEntry entry_;
};

// Cash 10,000, AAA at 50 with rate 0.1 and volatility 0.2, a validity span of
// 30 days and the default portfolio parameters (exposure 0.2, so the weight
// is 0.2 × 0.1 / 0.2² = 0.5): 100 shares, costing 4 + 0.001 × 100.
TEST_F(RealtimePortTest, WorkedExampleBuysOneHundredShares)
{
    QmrtTradingScenario scenario{.stocks = {kAaa}, .items = {{u"$", 10000}}};
    {
        XQmrtRealtimePort port(environment_.Get(), Input(scenario).Get());
        EXPECT_NEAR(port.Horizon(), 0.118892, 1e-6);
    }
    const auto instructions = Calculate(scenario);
    ASSERT_EQ(instructions.size(), 1u);
    const Instruction& buy = instructions.at(u"AAA");
    EXPECT_EQ(buy.side, CQmrtPortInstruction::kBuy);
    EXPECT_EQ(buy.reserved, 0);
    EXPECT_EQ(buy.shares, 100u);
    // -(100 × 50 + 4 + 0.001 × 100) = -5004.1: a buy pays the price and the cost, so its proceeds
    // are negative.
    EXPECT_NEAR(buy.proceeds, -5004.1, 1e-9);
    // The instruction is dated one test day after the clock.
    EXPECT_EQ(buy.date, kNow + kQmrtTestDay);

    // Costs weigh 100 times more: keeping the cash is better.
    scenario.maxCost = 0.001;
    // An empty map with no failure: declining to trade counts as success, not as an error.
    EXPECT_TRUE(Calculate(scenario).empty());
}

TEST_F(RealtimePortTest, HeldStocksLeftOutOfTheTargetAreSold)
{
    // BBB expects nothing, so the best target holds only AAA; the 200 BBB it
    // counts as cash are sold at the bid, net of 4 + 0.001 × 200.
    const auto instructions =
        Calculate({.stocks = {kAaa, kBbb}, .items = {{u"$", 0}, {u"BBB", 200}}, .maxCost = 1.0});
    // AAA's target is the same 100 shares as in the worked example, because BBB's 200 × 50 =
    // 10,000 counts as cash.
    ASSERT_EQ(instructions.size(), 2u);
    EXPECT_EQ(instructions.at(u"AAA").side, CQmrtPortInstruction::kBuy);
    EXPECT_EQ(instructions.at(u"AAA").shares, 100u);
    EXPECT_NEAR(instructions.at(u"AAA").proceeds, -5004.1, 1e-9);
    EXPECT_EQ(instructions.at(u"BBB").side, CQmrtPortInstruction::kSell);
    EXPECT_EQ(instructions.at(u"BBB").shares, 200u);
    // 200 × 50 = 10,000, less 4 + 0.2, gives 9995.8; a sale's proceeds are positive.
    EXPECT_NEAR(instructions.at(u"BBB").proceeds, 9995.8, 1e-9);

    // A held stock without quote counts 0 and is left alone; traced.
    const ZorTraceCapture traces;
    const auto kept = Calculate({.stocks = {kAaa}, .items = {{u"$", 10000}, {u"ZZZ", 5}}});
    // Exactly one trace, for the unquoted ZZZ; AAA's buy from the 10,000 cash is unaffected.
    EXPECT_EQ(traces.Count(), 1u);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.count(u"AAA"), 1u);
}

TEST_F(RealtimePortTest, EmptyArraysAnswerPortfoliosWithNothingToTrade)
{
    // Missing cash, zero cash and negative cash each succeed with a non-null empty array, unlike
    // the failures in the next test, whose out stays null.
    for (const auto& items : {std::vector<std::pair<std::u16string, double>>{},
                              std::vector<std::pair<std::u16string, double>>{{u"$", 0}},
                              std::vector<std::pair<std::u16string, double>>{{u"$", -5}}}) {
        XQmrtRealtimePort port(environment_.Get(), Input({.stocks = {kAaa}, .items = items}).Get());
        CZorPtr<IZorArray> out;
        ASSERT_FALSE(port.CalculateInstructions(out));
        ASSERT_TRUE(out);
        EXPECT_EQ(out->GetCount(), 0u);
    }
}

// None of these may hand back an empty array: the desktop would replace the
// manual instructions with it.
TEST_F(RealtimePortTest, MissingResultsOrSymbolsFailTheCalculation)
{
    struct Case {
        QmrtTradingScenario scenario;
        uint64_t site;
    };
    const uint64_t noIndex = ZOR_SITE("RealtimePort.cpp:NoSymbolIndex");
    const uint64_t noSymbol = ZOR_SITE("RealtimePort.cpp:NoModelSymbol");
    // The first two cases lack what maps symbols to indexes and fail at NoSymbolIndex. The last
    // two lack AAA among the model's symbols and fail at NoModelSymbol.
    const Case cases[] = {
        {{.stocks = {kAaa}, .items = {{u"$", 100}}, .tradingConfig = false}, noIndex},
        {{.stocks = {kAaa}, .items = {{u"$", 100}}, .projectResults = false}, noIndex},
        {{.stocks = {kAaa}, .knownSymbols = {u"XYZ"}, .items = {{u"$", 100}}}, noSymbol},
        {{.stocks = {kAaa}, .items = {{u"$", 100}}, .cycleZero = false}, noSymbol},
    };
    for (const Case& c : cases) {
        const ZorTraceCapture traces;  // what is missing, and the refused calculation, are traced
        XQmrtRealtimePort port(environment_.Get(), Input(c.scenario).Get());
        CZorPtr<IZorArray> out;
        // Fails with ZorErrInvalidCall at the expected site and leaves out null, so no empty array
        // is handed back.
        EXPECT_TRUE(FailedWith(port.CalculateInstructions(out), c.site, ZorErrInvalidCall, 0));
        EXPECT_FALSE(out);
        EXPECT_GE(traces.Count(), 1u);
    }

    // Every expected value failing leaves nothing to weigh.
    const auto input = Input({.stocks = {kAaa}, .items = {{u"$", 100}}});
    // Every volatility read fails, so AAA, the only stock, has no expected value, and the
    // calculation is refused at its own site with a single trace.
    entry_.Model().FailOn(QmrtFakeSlot::Volatility, ZorRcNew(0x1234, ZorErrInvalidCall));
    XQmrtRealtimePort port(environment_.Get(), input.Get());
    CZorPtr<IZorArray> out;
    const ZorTraceCapture traces;
    EXPECT_TRUE(FailedWith(port.CalculateInstructions(out), ZOR_SITE("RealtimePort.cpp:NoExpectedValue"),
                           ZorErrInvalidCall, 0));
    EXPECT_EQ(traces.Count(), 1u);
}

TEST_F(RealtimePortTest, SharesRoundTowardZeroAfterATinyNudge)
{
    // Pairs of input and expected whole count. 2.5 goes to 2 and -2.5 to -2, toward zero, but
    // 2.999995 and 0.99999 are first nudged onto 3 and 1. ±1e30 clamp to the int64 limits, and NaN
    // gives 0.
    const std::pair<double, int64_t> cases[] = {
        {2.999995, 3}, {-2.999995, -3}, {2.5, 2},  {-2.5, -2},
        {0.0, 0},      {0.99999, 1},    {1e30, std::numeric_limits<int64_t>::max()},
        {-1e30, std::numeric_limits<int64_t>::min()},
        {std::nan(""), 0},
    };
    for (const auto& [shares, whole] : cases) {
        // A count no signed 64-bit integer holds is traced.
        const ZorTraceCapture traces;
        EXPECT_EQ(QmrtWholeShares(shares), whole) << shares;
        // Only sizes of 1e19 or more, and NaN (for which the comparison is false), are traced.
        EXPECT_EQ(traces.Count() != 0, !(std::fabs(shares) < 1e19)) << shares;
    }
}

TEST_F(RealtimePortTest, OnlyChangesOfAWholeShareBecomeInstructions)
{
    const auto input = Input({.stocks = {kAaa}, .items = {{u"$", 0}, {u"AAA", 10}}});
    XQmrtRealtimePort port(environment_.Get(), input.Get());
    // AAA's quote is loaded first, so BuildInstructions prices each change at 50 against the 10
    // held shares.
    ASSERT_FALSE(port.LoadQuotes(QmrtTestArray({CZorPtr<IZorBase>(XZorString::Of(u"AAA").Get())}).Get()));
    struct Case {
        double target;
        size_t count;
        int32_t side;
        uint64_t shares;
        double proceeds;
    };
    // Targets against 10 held: 10.00001 differs by 0.00001 and is neither traded nor traced. 10.5
    // and 9.2 differ by under a share and are traced. 7 sells 3 for 150 less 4 + 0.001 × 3.
    const Case cases[] = {
        {10.00001, 0, 0, 0, 0},                        // no change
        {10.5, 0, 0, 0, 0},                            // less than a share
        {9.2, 0, 0, 0, 0},                             // less than a share, selling
        {7, 1, CQmrtPortInstruction::kSell, 3, 150 - 4.003},
        // The cost counts the exact change, the instruction whole shares.
        {12.999995, 1, CQmrtPortInstruction::kBuy, 3, -150 - (4 + 0.001 * 2.999995)},
    };
    for (const Case& c : cases) {
        CZorPtr<IZorArray> out;
        // A change of less than a share is traced.
        const ZorTraceCapture traces;
        ASSERT_FALSE(port.BuildInstructions(QmrtTestPortItems({{u"AAA", c.target}}).Get(), out));
        // A trace is expected exactly when the change exceeds 0.001 shares yet produced no
        // instruction.
        EXPECT_EQ(traces.Count() != 0, std::fabs(c.target - 10) > 0.001 && c.count == 0) << c.target;
        const auto instructions = BySymbol(out.Get());
        ASSERT_EQ(instructions.size(), c.count) << c.target;
        if (c.count == 0)
            continue;
        EXPECT_EQ(instructions.at(u"AAA").side, c.side);
        EXPECT_EQ(instructions.at(u"AAA").shares, c.shares);
        EXPECT_NEAR(instructions.at(u"AAA").proceeds, c.proceeds, 1e-9);
    }
}

TEST_F(RealtimePortTest, TheWeakestExpectedGainLeavesTheNextSet)
{
    const auto input = Input({.stocks = {kAaa, {u"BBB", 20.0, 0.3, 0.2}, {u"CCC", 10.0, -0.2, 0.2}},
                              .items = {{u"$", 1000}}});
    XQmrtRealtimePort port(environment_.Get(), input.Get());
    // The port is prepared step by step in this order: model symbols, then expected values, then
    // quotes for the port's own symbol list.
    ASSERT_FALSE(port.CollectModelSymbols());
    ASSERT_FALSE(port.LoadExpectedValues());
    ASSERT_FALSE(port.LoadQuotes(port.SymbolList()));
    std::vector<CZorPtr<IZorBase>> elements;
    for (const char16_t* symbol : {u"AAA", u"BBB", u"CCC"}) {
        CZorPtr<IZorBase> value;
        // Each symbol's expected-value object is fetched from the port's map to make up the
        // candidate set.
        port.ExpectedValues()->Get(value, XZorString::Of(symbol).Get(), nullptr);
        elements.push_back(value);
    }
    const auto set = QmrtTestArray(elements);
    // Gains: AAA 0.1 × 500, BBB 0.3 × 100, CCC −0.2 × 100 (per horizon).
    const auto target = QmrtTestPortItems({{u"AAA", 10}, {u"BBB", 5}, {u"CCC", 10}});
    CZorPtr<IZorArray> next;
    // CCC's gain of −20 is the weakest, so the next set keeps AAA (50) and BBB (30), in their
    // original order.
    ASSERT_FALSE(port.NextCandidateSet(set.Get(), nullptr, target.Get(), next));
    ASSERT_EQ(next->GetCount(), 2u);
    std::vector<std::u16string> left;
    for (uint64_t i = 0; i < 2; ++i) {
        CZorPtr<IZorString> symbol;
        ZorArrayGetAs<IQmrtSymbolExpectedValue>(next.Get(), i)->GetSymbol(symbol);
        left.emplace_back(XZorString::View(symbol));
    }
    EXPECT_EQ(left, (std::vector<std::u16string>{u"AAA", u"BBB"}));
}

TEST_F(RealtimePortTest, ComparatorsOrderByExpectedGain)
{
    const auto low = ZorNew<CQmrtPortItemComparator>(nullptr, -1.0, 5.0);
    const auto high = ZorNew<CQmrtPortItemComparator>(nullptr, 2.0, 5.0);
    // Only the second constructor argument decides: -1 against 2 orders the pair, while 5 against
    // 7 with equal gains compares equal.
    EXPECT_EQ(ZorComparable::Compare(high->AsBase(), low->AsBase()), 1);
    EXPECT_EQ(ZorComparable::Compare(low->AsBase(), high->AsBase()), -1);
    EXPECT_EQ(ZorComparable::Compare(low->AsBase(), ZorNew<CQmrtPortItemComparator>(nullptr, -1.0, 7.0)->AsBase()), 0);
}

TEST_F(RealtimePortTest, PositionValuesWeighRatesBySignedValue)
{
    struct Case {
        double cash, shares, total, rate, deviation;
    };
    // Values are cash plus shares × 50. Rate and deviation are 0.1 and 0.2 weighted by the stock's
    // share of the total: 500/1500 gives 50/1500 and 100/1500. With −10 shares, −500/1000 gives a
    // rate of −0.05 but a deviation of +0.1, so deviation weighs the position's size. A total of
    // −400 gives 0 for both.
    const Case cases[] = {
        {1000, 10, 1500, 50.0 / 1500, 100.0 / 1500},
        {1500, -10, 1000, -0.05, 0.1},  // a short loses what the stock gains
        {100, -10, -400, 0, 0},         // no positive total: no rate
    };
    for (const Case& c : cases) {
        const auto input = Input({.stocks = {kAaa}, .items = {{u"$", c.cash}, {u"AAA", c.shares}}});
        XQmrtRealtimePort port(environment_.Get(), input.Get());
        CZorPtr<IQmrtSymbolPortValue> value;
        ASSERT_FALSE(port.GetPositionValues(value));
        CZorPtr<IZorString> symbol;
        value->GetSymbol(symbol);
        // The position as a whole carries no symbol.
        EXPECT_FALSE(symbol);
        EXPECT_NEAR(value->GetValue(), c.total, 1e-9);
        EXPECT_NEAR(value->GetRate(), c.rate, 1e-12);
        EXPECT_NEAR(value->GetDeviation(), c.deviation, 1e-12);

        // GetTotalValue on a second port built from the same input must give the same total as the
        // position value.
        XQmrtRealtimePort totalPort(environment_.Get(), input.Get());
        double total = 0;
        ASSERT_FALSE(totalPort.GetTotalValue(total));
        EXPECT_NEAR(total, c.total, 1e-9);
    }
}

TEST_F(RealtimePortTest, ItemValueNeedNotBeHeld)
{
    const auto input = Input({.stocks = {kAaa}, .items = {{u"$", 1000}}});
    XQmrtRealtimePort port(environment_.Get(), input.Get());
    CZorPtr<IQmrtSymbolPortValue> value;
    // AAA is not among the items, yet 10 shares still value at 500 with the stock's own rate and
    // volatility.
    const auto item = ZorNew<CQmrtSymbolPortItem>(XZorString::Of(u"AAA").Get(), 10.0);
    ASSERT_FALSE(port.GetItemValue(item.Get(), value));
    CZorPtr<IZorString> symbol;
    value->GetSymbol(symbol);
    EXPECT_EQ(XZorString::View(symbol), u"AAA");
    EXPECT_NEAR(value->GetValue(), 500.0, 1e-9);
    EXPECT_NEAR(value->GetRate(), 0.1, 1e-15);
    EXPECT_NEAR(value->GetDeviation(), 0.2, 1e-15);

    XQmrtRealtimePort cashPort(environment_.Get(), input.Get());
    // Cash under "$" values at its amount, with no rate or deviation.
    const auto cash = ZorNew<CQmrtSymbolPortItem>(XZorString::Of(u"$").Get(), 1000.0);
    ASSERT_FALSE(cashPort.GetItemValue(cash.Get(), value));
    EXPECT_EQ(value->GetValue(), 1000.0);
    EXPECT_EQ(value->GetRate(), 0.0);
    EXPECT_EQ(value->GetDeviation(), 0.0);
}

TEST_F(RealtimePortTest, ValueRequestsFailWithoutWhatTheyNeed)
{
    // Each missing part is traced where it is missed.
    const ZorTraceCapture traces;
    // Without project results the expected values cannot be had.
    const auto noResults = Input({.stocks = {kAaa}, .items = {{u"$", 1000}}, .projectResults = false});
    XQmrtRealtimePort port(environment_.Get(), noResults.Get());
    CZorPtr<IQmrtSymbolPortValue> value;
    const CZorPtr<IZorRc> rc = port.GetPositionValues(value);
    ASSERT_TRUE(rc);
    EXPECT_EQ(rc->GetErrorId(), ZorErrInvalidCall);
    EXPECT_FALSE(value);

    // No item array at all.
    QmrtTestTradingFields fields;
    // Default fields give an input with no item array at all.
    const auto empty = ZorNew<CQmrtTestTradingInput>(fields);
    XQmrtRealtimePort none(environment_.Get(), static_cast<IQmrtTradingInput*>(empty.Get()));
    double total = 1;
    EXPECT_TRUE(FailedWith(none.GetTotalValue(total), 0x2519728c056c4135, ZorErrInvalidCall, 0));
    // A failing GetTotalValue also resets total from 1 to 0.
    EXPECT_EQ(total, 0.0);
    EXPECT_TRUE(FailedWith(none.GetPositionValues(value), 0x1aecda00c2b4ff49, ZorErrInvalidCall, 0));

    // A failing quote comes back unchanged.
    const auto input = Input({.stocks = {kAaa}, .items = {{u"$", 1000}, {u"AAA", 1}}});
    const auto failure = ZorRcNew(0x4321, ZorErrInvalidCall);
    entry_.Model().FailPriceSeries(u"AAA", failure);
    XQmrtRealtimePort failing(environment_.Get(), input.Get());
    // The very return code object the price series failed with is handed back, compared by
    // pointer.
    EXPECT_EQ(failing.GetTotalValue(total).Get(), failure.Get());
    // At least four traces over the three failing requests above.
    EXPECT_GE(traces.Count(), 4u);
}

} // namespace
