/*
 * Tests how CQmrtDaysAccumulator and the per-cell CQmrtCumxCycleData gather forecast records keyed
 * by day, symbol and model, and replay them into performance figures. Records arrive either one at
 * a time through AddRecord or as a model's nested reply map of day to symbol to record through
 * AddReply. Complete must run before days, cells, correlation or performance are read. It keeps
 * only cells that every model filled and sorts days and symbols by value. ComputePerformance takes
 * port limits and either explicit model weights or null, in which case the single-model fitted
 * weight is used, and returns a null rc on success.
 */
#include "client/runtime/Execution/Cumulative/DaysAccumulator.h"

#include "client/runtime/Execution/Atomic/ModelRsData.h"
#include "client/runtime/Execution/Cumulative/CumxCycleData.h"
#include "client/runtime/Input/Config/PortParams.h"
#include "client/runtime/Interface/NoValue.h"
#include "core/common/Object/Comparable.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Values/Blocks/BlockReal.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/Strings.h"
#include "testing/TimeSpans.h"
#include "testing/TraceCapture.h"
#include "testing/runtime/WorkerSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

namespace {

// 0.01 year of 365.25 days, in microseconds.
constexpr int64_t kHundredthYear = 315576000000;

// Adds nothing to the leak-checking base, so every test here also runs under its checks.
class DaysAccumulatorTest : public ZorLeakCheckTest {};

// Arguments left out default to zero and to default-built interest rates, which later tests rely
// on when the cell averages rates.
CZorPtr<IQmrtModelRsData> Record(double forecast, double volatility, double realized = 0.0, double dayChange = 0.0,
                                 QmrtInterestRates rates = {}, double riskFree = 0.0)
{
    QmrtModelRsValues v;
    v.forecast = forecast;
    v.volatility = volatility;
    v.realizedRate = realized;
    v.dayChange = dayChange;
    v.interestRates = rates;
    v.riskFreeRate = riskFree;
    return ZorNew<CQmrtModelRsData>(v);
}

// Every day built here has local offset 0; the keying test builds dates directly when it needs a
// non-zero offset.
CZorPtr<IZorDate> Day(int64_t time) { return XZorDate::New(time, 0); }

// Wide limits: the positions are the inverse covariance applied to the rates.
CZorPtr<IZorBase> WideParams()
{
    // With these limits a position is forecast over variance: forecast 0.3 with volatility 0.5
    // gives 0.3 / 0.25 = 1.2, as the cash cases assume.
    return CZorPtr<IZorBase>(ZorNew<CQmrtPortParams>(100.0, 100.0, 1.0, 100.0)->AsBase());
}

// Returns the block through IZorBase, the form ComputePerformance takes for weights.
CZorPtr<IZorBase> Weights(std::vector<double> values)
{
    auto block = CZorBlockReal::New(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        block->Set(i, values[i]);
    return CZorPtr<IZorBase>(block->AsBase());
}

// Reads the name of symbol column j from day 0, passing null for the cell and time outputs;
// returns an empty string when no symbol comes back.
std::u16string Symbol(IQmrtDaysAccumulator* a, uint64_t j)
{
    CZorPtr<IZorString> s;
    a->GetCell(0, j, &s, nullptr, nullptr);
    return s ? std::u16string(s->GetText(), s->GetLength()) : u"";
}

TEST_F(DaysAccumulatorTest, CellAveragesTheModelsAndKeepsTheLastNonZeroDayValues)
{
    // Four model slots, of which only three are filled before Normalize, so model 3 reads
    // QmrtNoValue.
    const auto cell = ZorNew<CQmrtCumxCycleData>(4);
    ZorTraceCapture traces;
    cell->AddRecord(0, Record(0.1, 0.1, 0.15, 0.01, {0.05, 0.01}, 0.02).Get());
    cell->AddRecord(1, Record(0.2, 0.2, 0.0, 0.0, {0.07, 0.03}, 0.04).Get());
    // The realized rates 0.15, 0.0 and 0.15000001 differ by under 1e-7 where non-zero, so the last
    // non-zero one is kept without a trace.
    cell->AddRecord(2, Record(0.3, 0.2, 0.15000001, 0.01).Get());
    EXPECT_EQ(traces.Count(), 0u) << "a realized rate within 1e-7 is taken silently";
    EXPECT_EQ(cell->GetRealizedRate(), 0.15000001);
    EXPECT_EQ(cell->GetForecast(3), QmrtNoValue);
    // Deviation is the root mean square of the present volatilities: (0.01 + 0.04 + 0.04) / 3.
    // Rates average over all three records, the third's defaults counting as zero: borrowing (0.05
    // + 0.07 + 0) / 3 = 0.04, risk-free (0.02 + 0.04 + 0) / 3 = 0.02.
    cell->Normalize();
    EXPECT_NEAR(cell->GetDeviation(), std::sqrt(0.09 / 3), 1e-15);
    EXPECT_NEAR(cell->GetInterestRates().borrowing, 0.04, 1e-15);
    EXPECT_NEAR(cell->GetRiskFreeRate(), 0.02, 1e-15);
    // Day change keeps the last non-zero value, 0.01, rather than averaging the 0.0 of model 1 in.
    EXPECT_EQ(cell->GetDayChange(), 0.01);

    // A realized rate 1e-4 away from the kept one is traced but still replaces it.
    cell->AddRecord(3, Record(0.4, 0.1, 0.1501).Get());
    EXPECT_EQ(traces.Count(), 1u);
    EXPECT_EQ(cell->GetRealizedRate(), 0.1501);

    // Normalizing a cell with no records is traced and leaves its forecast unset.
    const auto empty = ZorNew<CQmrtCumxCycleData>(1);
    empty->Normalize();
    EXPECT_EQ(traces.Count(), 2u);
    EXPECT_EQ(empty->GetForecast(0), QmrtNoValue);
}

TEST_F(DaysAccumulatorTest, CompletionKeepsCellsEveryModelFilledInDayAndSymbolOrder)
{
    const auto a = ZorNew<CQmrtDaysAccumulator>(3);
    const auto A = XZorString::Of(u"A");
    const auto B = XZorString::Of(u"B");
    // Day 2: B from every model. Day 0: A from every model, B from two.
    // Day 1: B from two models only, so the day goes.
    for (uint64_t k = 0; k < 3; ++k)
        a->AddRecord(Day(2 * kDay).Get(), B.Get(), k, Record(0.1, 0.2).Get());
    for (uint64_t k = 0; k < 2; ++k) {
        a->AddRecord(Day(0).Get(), B.Get(), k, Record(0.1, 0.2).Get());
        a->AddRecord(Day(kDay).Get(), B.Get(), 2 * k, Record(0.1, 0.2).Get());
    }
    // Model 2's day 0 arrives as a section's reply.
    XZorObjectMap::Builder symbols;
    XZorObjectMap::New(symbols);
    symbols->Set(A.Get(), Record(0.3, 0.2).Get());
    CZorPtr<IZorObjectMap> dayMap;
    XZorObjectMap::Freeze(symbols, dayMap);
    XZorObjectMap::Builder reply;
    XZorObjectMap::New(reply);
    reply->Set(Day(0).Get(), dayMap.Get());
    CZorPtr<IZorObjectMap> replyMap;
    XZorObjectMap::Freeze(reply, replyMap);
    for (uint64_t k = 0; k < 2; ++k)
        a->AddRecord(Day(0).Get(), A.Get(), k, Record(0.1, 0.2).Get());
    // Model 2's day 0 record for A comes only through this reply, completing A on day 0 alongside
    // the two AddRecord calls above.
    a->AddReply(2, replyMap.Get());

    // Day 1 has B from models 0 and 2 only, so it has no complete cell and is dropped, leaving two
    // days. A sorts before B although B arrived first.
    a->Complete();
    ASSERT_EQ(a->GetDayCount(), 2u);
    ASSERT_EQ(a->GetSymbolCount(), 2u);
    EXPECT_EQ(Symbol(a.Get(), 0), u"A");
    EXPECT_EQ(Symbol(a.Get(), 1), u"B");
    CZorPtr<IQmrtCumxCycleData> cell;
    int64_t time = -1;
    a->GetCell(0, 0, nullptr, &cell, &time);
    ASSERT_TRUE(cell);
    EXPECT_EQ(time, 0);
    EXPECT_EQ(cell->GetForecast(2), 0.3);
    a->GetCell(0, 1, nullptr, &cell, nullptr);
    EXPECT_FALSE(cell) << "B lacks model 2 on day 0";
    // Index 1 is now day 2 because day 1 was dropped. The time is still reported for a column
    // whose cell is missing.
    a->GetCell(1, 0, nullptr, &cell, &time);
    EXPECT_FALSE(cell);
    EXPECT_EQ(time, 2 * kDay);
    a->GetCell(1, 1, nullptr, &cell, nullptr);
    EXPECT_TRUE(cell);
}

// One symbol, one model, no price change: the day's return is the cash's
// interest alone.
TEST_F(DaysAccumulatorTest, CashEarnsOrPaysInterestOverTheIntervalOfTheFirstSymbol)
{
    // Case inputs for one symbol held over 0.01 year with no price change, so only the cash leg
    // moves growth.
    struct Case {
        double forecast;  // positions are forecast / 0.25
        QmrtInterestRates rates;
        double expectedReturn;
    };
    const Case cases[] = {
        {0.3, {0.05, 0.0}, -0.2 * 0.05 * 0.01},  // 1.2 invested: 0.2 borrowed
        {0.125, {0.0, 0.02}, 0.5 * 0.02 * 0.01}, // 0.5 invested: 0.5 lent
    };
    for (const Case& c : cases) {
        const auto a = ZorNew<CQmrtDaysAccumulator>(1);
        const auto s = XZorString::Of(u"S");
        a->AddRecord(Day(0).Get(), s.Get(), 0, Record(c.forecast, 0.5, 0.0, 0.0, c.rates).Get());
        // The second day sits 0.01 year after the first, which fixes p.years.
        a->AddRecord(Day(kHundredthYear).Get(), s.Get(), 0, Record(c.forecast, 0.5, 0.0, 0.0, c.rates).Get());
        a->Complete();
        QmrtDaysPerformance p;
        ASSERT_FALSE(a->ComputePerformance(WideParams().Get(), Weights({1.0}).Get(), &p));
        EXPECT_NEAR(p.years, 0.01, 1e-15);
        EXPECT_NEAR(p.growth, 1.0 + c.expectedReturn, 1e-15) << c.forecast;
        CZorPtr<IZorLabMatrix> correlation;
        // A single symbol gives a 1×1 correlation whose only entry is exactly 1.
        a->GetCorrelation(correlation);
        ASSERT_TRUE(correlation);
        EXPECT_EQ(correlation->Get(0, 0), 1.0);
    }
}

TEST_F(DaysAccumulatorTest, ALossBeyondEverythingLeavesNoGrowth)
{
    const auto a = ZorNew<CQmrtDaysAccumulator>(1);
    const auto s = XZorString::Of(u"S");
    // Position 2 (0.5 / 0.25) and a price falling by 60 %: the day loses 120 %.
    a->AddRecord(Day(0).Get(), s.Get(), 0, Record(0.5, 0.5, 0.0, std::log(0.4)).Get());
    a->AddRecord(Day(kDay).Get(), s.Get(), 0, Record(0.5, 0.5, 0.0, std::log(1.5)).Get());
    a->AddRecord(Day(2 * kDay).Get(), s.Get(), 0, Record(0.5, 0.5, 0.0, std::log(1.5)).Get());
    a->Complete();
    QmrtDaysPerformance p;
    ASSERT_FALSE(a->ComputePerformance(WideParams().Get(), Weights({1.0}).Get(), &p));
    // The first day's return of 2 × (0.4 − 1) = −1.2 takes wealth below zero; growth is held at 0,
    // and the two later gains of 1.5 do not lift it.
    EXPECT_EQ(p.growth, 0.0);
    // The index holds the symbol alone: 0.4 × 1.5 × 1.5 over 2 days, per year.
    EXPECT_NEAR(p.indexGrowth, std::pow(0.9, 365.25 / 2), 1e-9);
}

TEST_F(DaysAccumulatorTest, OneDayIsNotEnoughHistory)
{
    const auto a = ZorNew<CQmrtDaysAccumulator>(1);
    // Both records share day 0, so after Complete there is one day and no interval to measure.
    a->AddRecord(Day(0).Get(), XZorString::Of(u"S").Get(), 0, Record(0.1, 0.5, 0.2, 0.1).Get());
    a->AddRecord(Day(0).Get(), XZorString::Of(u"T").Get(), 0, Record(0.2, 0.5, 0.1, 0.1).Get());
    a->Complete();
    QmrtDaysPerformance p;
    // Outputs are preset to 7 so the checks below show that a failed call still zeroes them.
    p.growth = p.years = p.rateDeviation = p.indexDeviation = 7.0;
    EXPECT_TRUE(FailedWith(a->ComputePerformance(WideParams().Get(), Weights({1.0}).Get(), &p), 0x356e322ef7ffca63,
                           0x1cb16bc467d7f456, 0x29ae56f2c3c8a6f0));
    EXPECT_EQ(p.years, 0.0);
    EXPECT_EQ(p.growth, 0.0);
    EXPECT_EQ(p.rateDeviation, 0.0);
    EXPECT_EQ(p.indexDeviation, 0.0);

    // An accumulator with no records at all fails the same way, even with null weights.
    const auto none = ZorNew<CQmrtDaysAccumulator>(1);
    none->Complete();
    EXPECT_TRUE(FailedWith(none->ComputePerformance(WideParams().Get(), nullptr, &p), 0x356e322ef7ffca63,
                           0x1cb16bc467d7f456, 0x29ae56f2c3c8a6f0));
}

TEST_F(DaysAccumulatorTest, WithoutWeightsTheSingleModelIsFittedToTheRealizedRates)
{
    const auto a = ZorNew<CQmrtDaysAccumulator>(1);
    const auto s = XZorString::Of(u"S");
    // (forecast, volatility, realized)
    a->AddRecord(Day(0).Get(), s.Get(), 0, Record(0.1, 0.5, 0.3).Get());
    a->AddRecord(Day(kDay).Get(), s.Get(), 0, Record(0.2, 0.25, 0.1).Get());
    a->Complete();
    // Least squares weighted by 1 / volatility²: sxx = 0.04 + 0.64 = 0.68 and sxy = 0.12 + 0.32 =
    // 0.44, so w ≈ 0.647. syy = 0.52 feeds the ratios below.
    const double sxx = 0.01 / 0.25 + 0.04 / 0.0625;
    const double sxy = 0.03 / 0.25 + 0.02 / 0.0625;
    const double syy = 0.09 / 0.25 + 0.01 / 0.0625;
    const double w = sxy / sxx;
    EXPECT_NEAR(a->SingleModelWeight()->Get(0), w, 1e-15);

    // The replay mixes the forecasts with that weight: F = w x.
    QmrtDaysPerformance p;
    // Null weights make the replay use the fitted single-model weight.
    ASSERT_FALSE(a->ComputePerformance(WideParams().Get(), nullptr, &p));
    EXPECT_NEAR(p.forecastRatio, w * w * sxx / syy, 1e-12);
    EXPECT_NEAR(p.fitRatio, w * sxy / syy, 1e-12);

    // No forecast to fit: weight 0, and the forecast is the risk-free rate.
    const auto flat = ZorNew<CQmrtDaysAccumulator>(1);
    flat->AddRecord(Day(0).Get(), s.Get(), 0, Record(0.0, 0.5, 0.3, 0.0, {}, 0.04).Get());
    flat->AddRecord(Day(kDay).Get(), s.Get(), 0, Record(0.0, 0.5, 0.3, 0.0, {}, 0.04).Get());
    flat->Complete();
    EXPECT_EQ(flat->SingleModelWeight()->Get(0), 0.0);
    ASSERT_FALSE(flat->ComputePerformance(WideParams().Get(), nullptr, &p));
    // Equal volatilities cancel in the ratio, leaving the risk-free 0.04 against the realized 0.3.
    EXPECT_NEAR(p.fitRatio, 0.04 / 0.3, 1e-12);
}

// Section replies are maps whose days come in the map's own order; the
// replay must not depend on it. Two models' replies give the cells, days
// and figures, to the bit, that the same records added one by one in day
// order give.
TEST_F(DaysAccumulatorTest, RepliesReplayToTheBitAsTheirRecordsAddedInDayOrder)
{
    constexpr uint64_t kModels = 2;
    constexpr int kDays = 40;
    const std::vector<CZorPtr<IZorString>> symbols = {XZorString::Of(u"C"), XZorString::Of(u"A"), XZorString::Of(u"B")};
    // Model 1 leaves B out on every fifth day, so that those cells go.
    const auto present = [](uint64_t model, size_t j, int d) { return !(model == 1 && j == 2 && d % 5 == 0); };
    // Values vary with model, symbol and day so that any misplaced record changes a compared
    // figure.
    const auto recordOf = [](uint64_t model, size_t j, int d) {
        const double x = 0.001 * (d + 1) * static_cast<double>(j + 1);
        const double k = static_cast<double>(model);
        return Record(0.02 + x * (k + 1), 0.1 + 0.01 * static_cast<double>((d + j + model) % 7), 0.03 - x,
                      0.001 * static_cast<double>((d * 7 + static_cast<int>(j)) % 5) - 0.002, {0.04 + 0.001 * k, 0.01},
                      0.02 + 0.001 * k);
    };
    // Two accumulators are fed identical record objects: one through AddRecord in day order, the
    // other through one whole-history reply per model.
    const auto byRecord = ZorNew<CQmrtDaysAccumulator>(kModels);
    const auto byReply = ZorNew<CQmrtDaysAccumulator>(kModels);
    for (uint64_t k = 0; k < kModels; ++k) {
        XZorObjectMap::Builder reply;
        XZorObjectMap::New(reply);
        for (int d = 0; d < kDays; ++d) {
            XZorObjectMap::Builder day;
            XZorObjectMap::New(day);
            for (size_t j = 0; j < symbols.size(); ++j) {
                if (!present(k, j, d))
                    continue;
                const auto record = recordOf(k, j, d);
                // Symbols go in the order C, A, B, so the sorting in Complete is exercised as
                // well.
                byRecord->AddRecord(Day(d * kDay).Get(), symbols[j].Get(), k, record.Get());
                day->Set(symbols[j].Get(), record.Get());
            }
            CZorPtr<IZorObjectMap> dayMap;
            XZorObjectMap::Freeze(day, dayMap);
            reply->Set(Day(d * kDay).Get(), dayMap.Get());
        }
        CZorPtr<IZorObjectMap> replyMap;
        XZorObjectMap::Freeze(reply, replyMap);
        // Each model's entire history arrives in a single reply, with days in whatever order the
        // frozen map keeps.
        byReply->AddReply(k, replyMap.Get());
    }
    byRecord->Complete();
    byReply->Complete();

    ASSERT_EQ(byReply->GetDayCount(), static_cast<uint64_t>(kDays));
    ASSERT_EQ(byRecord->GetDayCount(), static_cast<uint64_t>(kDays));
    ASSERT_EQ(byReply->GetSymbolCount(), 3u);
    // After sorting, A is column 0, B is 1 and C is 2, which is why B's dropped cells appear at j
    // == 1 below.
    EXPECT_EQ(Symbol(byReply.Get(), 0), u"A");
    EXPECT_EQ(Symbol(byReply.Get(), 2), u"C");
    for (uint64_t i = 0; i < byReply->GetDayCount(); ++i) {
        for (uint64_t j = 0; j < byReply->GetSymbolCount(); ++j) {
            CZorPtr<IQmrtCumxCycleData> a;
            CZorPtr<IQmrtCumxCycleData> b;
            int64_t timeA = -1;
            int64_t timeB = -2;
            byRecord->GetCell(i, j, nullptr, &a, &timeA);
            byReply->GetCell(i, j, nullptr, &b, &timeB);
            EXPECT_EQ(timeB, timeA);
            EXPECT_EQ(timeB, static_cast<int64_t>(i) * kDay);
            ASSERT_EQ(static_cast<bool>(b), static_cast<bool>(a)) << i << ' ' << j;
            // No day is dropped here, so day index i equals d and every fifth day loses B's cell.
            EXPECT_EQ(static_cast<bool>(b), !(j == 1 && i % 5 == 0)) << "B without model 1 goes";
            if (!a)
                continue;
            for (uint64_t k = 0; k < kModels; ++k)
                EXPECT_EQ(b->GetForecast(k), a->GetForecast(k));
            EXPECT_EQ(b->GetDeviation(), a->GetDeviation());
            EXPECT_EQ(b->GetRealizedRate(), a->GetRealizedRate());
            EXPECT_EQ(b->GetDayChange(), a->GetDayChange());
            EXPECT_EQ(b->GetRiskFreeRate(), a->GetRiskFreeRate());
            EXPECT_EQ(b->GetInterestRates().borrowing, a->GetInterestRates().borrowing);
        }
    }
    QmrtDaysPerformance p;
    QmrtDaysPerformance q;
    ASSERT_FALSE(byRecord->ComputePerformance(WideParams().Get(), Weights({0.6, 0.5}).Get(), &p));
    ASSERT_FALSE(byReply->ComputePerformance(WideParams().Get(), Weights({0.6, 0.5}).Get(), &q));
    // Growth must differ from 1 so that the equality checks compare a real replay rather than an
    // empty one.
    EXPECT_NE(p.growth, 1.0);
    // Exact equality is required, so any dependence on reply order in the summation would show.
    EXPECT_EQ(q.growth, p.growth);
    EXPECT_EQ(q.rateDeviation, p.rateDeviation);
    EXPECT_EQ(q.fitRatio, p.fitRatio);
    EXPECT_EQ(q.forecastRatio, p.forecastRatio);
    EXPECT_EQ(q.errorRatio, p.errorRatio);
    EXPECT_EQ(q.indexGrowth, p.indexGrowth);
    EXPECT_EQ(q.indexDeviation, p.indexDeviation);
    EXPECT_EQ(q.years, p.years);
}

// Days are told apart and ordered by time, then offset, however many date
// objects carry one day; symbols by name, however many string objects carry
// one name and in whatever order a day lists them. The figures are the ones
// this fixture has always given, to the bit.
TEST_F(DaysAccumulatorTest, DaysAndSymbolsAreKeyedByValueWhateverObjectsCarryThem)
{
    // One hour in microseconds; it sets apart two dates with the same time.
    constexpr int64_t kOffset = 3600000000;
    struct DayValue {
        int64_t time;
        int64_t offset;
    };
    // Out of order; two days share a time and differ by their offset.
    const std::vector<DayValue> days = {{2 * kDay, 0}, {0, 0}, {kDay, kOffset}, {kDay, 0}, {3 * kDay, 0}};
    const std::vector<std::u16string> names = {u"C", u"A", u"B"};
    const auto objectsOf = [&names] {
        std::vector<CZorPtr<IZorString>> objects;
        for (const auto& name : names)
            objects.push_back(XZorString::Of(name.c_str()));
        return objects;
    };
    const auto recordOf = [](size_t d, size_t j, uint64_t model) {
        const double x = 0.01 * static_cast<double>(d + 1) + 0.001 * static_cast<double>(j);
        return Record(x + 0.0001 * static_cast<double>(model), 0.1 + 0.02 * static_cast<double>(j), 0.03 - x,
                      0.002 * static_cast<double>(d) - 0.003 * static_cast<double>(j), {0.04, 0.01}, 0.02);
    };
    const auto a = ZorNew<CQmrtDaysAccumulator>(2);
    // Model 0 in two sections' replies, each with its own symbol objects.
    for (const auto& [first, last] : {std::pair<size_t, size_t>{0, 3}, {3, 5}}) {
        // Fresh string objects per reply, so symbols can only match by value.
        const auto symbols = objectsOf();
        XZorObjectMap::Builder reply;
        XZorObjectMap::New(reply);
        for (size_t d = first; d < last; ++d) {
            XZorObjectMap::Builder day;
            XZorObjectMap::New(day);
            for (size_t j = 0; j < symbols.size(); ++j)
                day->Set(symbols[j].Get(), recordOf(d, j, 0).Get());
            CZorPtr<IZorObjectMap> dayMap;
            XZorObjectMap::Freeze(day, dayMap);
            reply->Set(XZorDate::New(days[d].time, days[d].offset).Get(), dayMap.Get());
        }
        CZorPtr<IZorObjectMap> replyMap;
        XZorObjectMap::Freeze(reply, replyMap);
        a->AddReply(0, replyMap.Get());
    }
    // Model 1 record by record with fresh objects, the symbols in reverse
    // and B left out on the last day, so that its cell there goes.
    const auto symbols = objectsOf();
    // Symbols are walked in reverse. The skipped pair, day index 4 at {3 kDay, 0} and symbol index
    // 2, B, leaves that cell incomplete.
    for (size_t d = 0; d < days.size(); ++d)
        for (size_t j = symbols.size(); j-- > 0;)
            if (!(d == 4 && j == 2))
                a->AddRecord(XZorDate::New(days[d].time, days[d].offset).Get(), symbols[j].Get(), 1,
                             recordOf(d, j, 1).Get());
    a->Complete();

    // Ascending: {0, 0}, {kDay, 0}, {kDay, kOffset}, {2 kDay, 0}, {3 kDay, 0}.
    const std::vector<size_t> dayOrder = {1, 3, 2, 0, 4};
    // Indexes into names for A, B, C.
    const std::vector<size_t> symbolOrder = {1, 2, 0};
    CZorPtr<IZorArray> kept;
    a->GetDays(kept);
    ASSERT_EQ(kept->GetCount(), dayOrder.size());
    ASSERT_EQ(a->GetSymbolCount(), symbolOrder.size());
    for (uint64_t i = 0; i < dayOrder.size(); ++i) {
        const auto day = ZorArrayGetAs<IZorDate>(kept.Get(), i);
        ASSERT_TRUE(day);
        EXPECT_EQ(day->GetTime(), days[dayOrder[i]].time);
        EXPECT_EQ(day->GetLocalOffset(), days[dayOrder[i]].offset);
        if (i > 0) {
            const auto before = ZorArrayGetAs<IZorDate>(kept.Get(), i - 1);
            // Strictly ascending, so the two dates at kDay stay separate days rather than merging.
            EXPECT_LT(ZorComparable::Compare(before.Get(), day.Get()), 0);
        }
        for (uint64_t j = 0; j < symbolOrder.size(); ++j) {
            CZorPtr<IZorString> symbol;
            CZorPtr<IQmrtCumxCycleData> cell;
            int64_t time = -1;
            a->GetCell(i, j, &symbol, &cell, &time);
            ASSERT_TRUE(symbol);
            EXPECT_EQ(std::u16string(symbol->GetText(), symbol->GetLength()), names[symbolOrder[j]]);
            // Both kDay days report the same time; only their offset, checked above, tells them
            // apart.
            EXPECT_EQ(time, days[dayOrder[i]].time);
            ASSERT_EQ(static_cast<bool>(cell), !(dayOrder[i] == 4 && symbolOrder[j] == 2)) << i << ' ' << j;
            if (!cell)
                continue;
            for (uint64_t k = 0; k < 2; ++k)
                EXPECT_EQ(cell->GetForecast(k), recordOf(dayOrder[i], symbolOrder[j], k)->GetForecast());
        }
    }
    QmrtDaysPerformance p;
    ASSERT_FALSE(a->ComputePerformance(WideParams().Get(), Weights({0.6, 0.5}).Get(), &p));
    // Expected figures are stored as raw IEEE bit patterns and compared bit for bit, so even a
    // change in rounding order is caught.
    const std::vector<std::pair<double, uint64_t>> figures = {
        {p.growth, 0x3ff1991727d908e0},
        {p.rateDeviation, 0x401add16e000ba60},
        {p.fitRatio, 0xbff0ee9ff86722ac},
        {p.forecastRatio, 0x401909c71df64ef4},
        {p.errorRatio, 0x4022c08b8d14f026},
        {p.indexGrowth, 0x4001adfdd49b8bb8},
        {p.indexDeviation, 0x3fec9f8067d2541b},
        {p.years, 0x3f80d24456359e3a},
    };
    for (size_t f = 0; f < figures.size(); ++f)
        EXPECT_EQ(std::bit_cast<uint64_t>(figures[f].first), figures[f].second) << "figure " << f;
}

} // namespace
