// The self-test example proves the program: over a history generated with
// fixed draws and optimized on the real runtime, every figure the example
// shows is computed a second way here, from the stored records and the
// generated price tables, and compared: the recovered drift against its
// test value, the model's and the strategy's performance columns, the
// stocks' and the portfolio's modelled rates, and the broker instructions.
#include "client/runtime/Execution/ProcessReaper.h"
#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/AtomicModel/AtomicSolution/AtomicPoint/AtomicPoint.h"
#include "client/runtime/Input/AtomicModel/AtomicSolution/AtomicSolution.h"
#include "client/runtime/Input/CumulativeData.h"
#include "client/runtime/Input/PerformanceInfo.h"
#include "client/runtime/Input/Project.h"
#include "client/runtime/Port/PortInstruction.h"
#include "client/runtime/Port/RealtimePort/RealtimePort.h"
#include "client/runtime/Port/RealtimePort/SymbolValue/SymbolValue.h"
#include "client/runtime/Port/SymbolPortItem.h"
#include "client/runtime/Quotes/QuotesInterface.h"
#include "core/common/Object/Comparable.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Random/RandomSource.h"
#include "core/common/Values/Reals.h"
#include "desktop/Examples/ExampleCatalogue.h"
#include "desktop/Examples/Examples.h"
#include "desktop/MainTree/Callback/CommandIds.h"
#include "desktop/MainTree/Callback/ProjectCallback.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "desktop/Nodes/Modelling/NodeModelling.h"
#include "desktop/Nodes/Source/SourceNode.h"
#include "desktop/Nodes/TreeViewNode/NodeId.h"
#include "desktop/Nodes/Trading/Input/TradingInputBuilder.h"
#include "desktop/tests/SelfTestExampleFixture.h"
#include "desktop/tests/ProjectCallbackDoubles.h"
#include "desktop/tests/SettingsFile.h"
#include "desktop/tests/TimerTicks.h"
#include "explorer/Commands/CmdModifyNode/CmdModifyNode.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "platform/Text/CodePage.h"
#include "project/storage/Environment/ExecutionEnvironment.h"
#include "testing/LeakCheck.h"
#include "testing/NumberText.h"
#include "testing/RcCheck.h"
#include "testing/desktop/OpenedProjectFile.h"
#include "testing/runtime/SelfTestPrices.h"
#include "testing/runtime/SelfTestSupport.h"
#include "testing/runtime/TestTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace qmde_test;

namespace selftest_figures {

// The example's test values, as its Self Test tab holds them.
constexpr double kTestDrift = 0.3;
constexpr double kRiskFreeRate = 0.03;
// The choices of the trend window, in days, as the model's text lists them.
constexpr int kTrendDays[] = {40, 50, 60, 70, 80, 90, 100, 110, 120};
// The generator's step unit and the model's year of trend.
constexpr double kGeneratorYear = 86400.0 * 365.0;
// The floor under a growth in the rate of a strategy or a model.
constexpr double kGrowthFloor = 0.4;
// The broker's horizon: microseconds of 252.33 trading days.
constexpr double kHorizonUnit = 21'801'312'000'000.0;
// Sums of a few thousand terms in another order.
constexpr double kSameSum = 1e-9;

// One point of a generated price table: local seconds and log price.
struct TablePoint {
    double seconds = 0;
    double logPrice = 0;
};

int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::vector<TablePoint> ReadTable(const std::filesystem::path& file)
{
    std::vector<TablePoint> points;
    for (const std::string& line : QmrtTestTableLines(file)) {
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        // Where the price starts; left 0 when the time before it does not match.
        int priceAt = 0;
        if (std::sscanf(line.c_str(), "%d-%d-%dT%d:%d:%d.%*d,%n", &year, &month, &day, &hour, &minute, &second,
                        &priceAt) != 6 ||
            priceAt == 0)
            continue;
        const std::optional<double> price =
            ZorLeadingNumberOf(std::string_view(line).substr(static_cast<size_t>(priceAt)));
        if (!price || !(*price > 0))
            continue;
        const double seconds =
            static_cast<double>(DaysFromCivil(year, month, day)) * 86400.0 + hour * 3600.0 + minute * 60.0 + second;
        points.push_back({seconds, std::log(*price)});
    }
    return points;
}

// The log price at a time, linear between the table's points.
double LogPriceAt(const std::vector<TablePoint>& points, double seconds)
{
    const auto after = std::upper_bound(points.begin(), points.end(), seconds,
                                        [](double s, const TablePoint& p) { return s < p.seconds; });
    if (after == points.begin())
        return points.front().logPrice;
    if (after == points.end())
        return points.back().logPrice;
    const TablePoint& a = *(after - 1);
    const TablePoint& b = *after;
    return a.logPrice + (b.logPrice - a.logPrice) * (seconds - a.seconds) / (b.seconds - a.seconds);
}

// How far the log price moves between the points around a time: the most
// any smooth interpolation through them can differ from the linear one.
double StepAround(const std::vector<TablePoint>& points, double seconds)
{
    const auto after = std::upper_bound(points.begin(), points.end(), seconds,
                                        [](double s, const TablePoint& p) { return s < p.seconds; });
    if (after == points.begin() || after == points.end())
        return 0;
    double step = std::abs(after->logPrice - (after - 1)->logPrice);
    if (after - 1 != points.begin())
        step = std::max(step, std::abs((after - 1)->logPrice - (after - 2)->logPrice));
    if (after + 1 != points.end())
        step = std::max(step, std::abs((after + 1)->logPrice - after->logPrice));
    return step;
}

// The noise of the generated steps since `from` and their span in years:
// each step's log change is the signal times dt plus noise times the root
// of dt, so the squared changes net of the mean rate estimate the variance
// per year.
struct NoiseEstimate {
    double squares = 0;
    double years = 0;
};
void AddNoise(const std::vector<TablePoint>& points, double from, NoiseEstimate& out)
{
    double change = 0;
    double years = 0;
    std::vector<std::pair<double, double>> steps;
    for (size_t k = 1; k < points.size(); ++k) {
        if (points[k - 1].seconds < from)
            continue;
        const double dt = (points[k].seconds - points[k - 1].seconds) / kGeneratorYear;
        if (!(dt > 0))
            continue;
        steps.emplace_back(points[k].logPrice - points[k - 1].logPrice, dt);
        change += steps.back().first;
        years += dt;
    }
    const double mean = years > 0 ? change / years : 0;
    for (const auto& [dy, dt] : steps)
        out.squares += (dy - mean * dt) * (dy - mean * dt);
    out.years += years;
}

double RealOf(IZorObjectMap* map, const char16_t* name)
{
    CZorPtr<IZorBase> value;
    if (map)
        map->Get(value, XZorString::Of(name).Get(), nullptr);
    const auto real = CZorPtr<IZorReal>::Query(value);
    return real ? real->GetValue() : std::nan("");
}
int64_t IntegerOf(IZorObjectMap* map, const char16_t* name)
{
    CZorPtr<IZorBase> value;
    if (map)
        map->Get(value, XZorString::Of(name).Get(), nullptr);
    const auto integer = CZorPtr<IZorInteger>::Query(value);
    return integer ? integer->GetValue() : -1;
}

// The point with the largest mean of a solution, the first on a tie.
CZorPtr<IQmrtAtomicPoint> LargestMean(IQmrtAtomicSolution* solution)
{
    CZorPtr<IZorArray> keys;
    solution->GetPointKeys(keys);
    CZorPtr<IQmrtAtomicPoint> best;
    for (uint64_t k = 0; keys && k < keys->GetCount(); ++k) {
        CZorPtr<IQmrtAtomicPoint> point;
        solution->GetPoint(ZorArrayGetAs<IZorObjectMap>(keys.Get(), k).Get(), point);
        if (point && (!best || point->GetMean() > best->GetMean()))
            best = point;
    }
    return best;
}

// The yearly rate of a first growth against the geometric mean of the
// others, each floored; the first floored too when asked.
double RelativeRate(double first, const std::vector<double>& others, double years, bool floorFirst)
{
    if (!floorFirst && first <= 0)
        return -1;
    double logs = 0;
    for (const double g : others)
        logs += std::log(std::max(g, kGrowthFloor));
    const double mean = others.empty() ? 0 : logs / static_cast<double>(others.size());
    return std::pow(std::exp(std::log(floorFirst ? std::max(first, kGrowthFloor) : first) - mean), 1 / years) - 1;
}

struct Figures {
    int64_t trendIndex = -1;
    double drift = 0;
    double modelRate = 0;
    double strategyRate = 0;
};

class SelfTestFiguresTest : public SelfTestExampleFixture, public ::testing::WithParamInterface<int> {
protected:
    static void SetUpTestSuite()
    {
        CZorPtr<IZorRc> rc;
        (void)ZorNew<CQmquInterface>(nullptr, nullptr, rc);
    }
    void SetUp() override
    {
        OpenExample(GetParam());
        if (HasFatalFailure())
            return;
        QmxxCreateInterface(environment_);
    }
    CZorPtr<IQmdeNodeModel> Model()
    {
        return CZorPtr<IQmdeNodeModel>::Query(ZorUiExpNodeOf(FirstOfClass(kQmdeNodeModelClassId).Get()));
    }
    void Generate()
    {
        const ZorScopedFixedSeed fixed;
        const auto key = FirstOfClass(kQmdeNodeModelClassId);
        ASSERT_TRUE(key);
        callback_->GenerateHistoricalData(key.Get());
        ASSERT_TRUE(callback_->HoldsRunProcess());
        ASSERT_TRUE(TickUntilTheRunEnds(*callback_)) << "the history was not generated in time";
        ExpectNoErrorBox();
    }
    void OptimizeNow()
    {
        const ZorScopedFixedSeed fixed;
        ASSERT_TRUE(callback_->CanOptimize());
        EXPECT_TRUE(callback_->OnCommand(kQmdeCmdOptimizeNow, nullptr));
        ExpectNoErrorBox();
        ASSERT_TRUE(TickUntilTheRunEnds(*callback_)) << "the optimization did not end in time";
        ExpectNoErrorBox();
        ASSERT_TRUE(Model()->AreResultsCurrent(0, nullptr));
        ASSERT_TRUE(project_.Strategy()->AreResultsCurrent(0, true, nullptr));
    }
    std::vector<TablePoint> Table(const char* symbol) { return ReadTable(PriceTable(symbol)); }
    // The stretch of the tables that the generator wrote: the example's
    // years of history up to the last point.
    double GeneratedFrom(const std::vector<TablePoint>& points) const
    {
        return points.back().seconds - static_cast<double>(entry_->historyYears) * 365.0 * 86400.0 + 7 * 86400.0;
    }
    CZorPtr<IQmrtAtomicData> ModelData()
    {
        CZorPtr<IQmrtAtomicResults> results;
        EXPECT_FALSE(Model()->GetResults(results));
        return CZorPtr<IQmrtAtomicData>::Query(results);
    }
    CZorPtr<IQmrtProjectData> ProjectData()
    {
        CZorPtr<IQmrtProjectResults> results;
        project_.Strategy()->GetProjectResults(results);
        return CZorPtr<IQmrtProjectData>::Query(results);
    }
    Figures Recovered()
    {
        Figures figures;
        CZorPtr<IQmrtAtomicResults> results;
        EXPECT_FALSE(Model()->GetResults(results));
        CZorPtr<IZorObjectMap> generic;
        CZorPtr<IZorObjectMap> real;
        if (results && results->GetBestVariables(&generic, &real)) {
            figures.trendIndex = IntegerOf(generic.Get(), u"TrendDays");
            figures.drift = RealOf(real.Get(), u"Drift");
        }
        CZorPtr<IQmrtPerformanceInfo> model, index;
        Model()->GetPerformanceInfos(model, index);
        figures.modelRate = model ? model->GetRate() : std::nan("");
        CZorPtr<IQmrtPerformanceInfo> strategy;
        project_.Strategy()->GetPerformanceInfos(strategy, index);
        figures.strategyRate = strategy ? strategy->GetRate() : std::nan("");
        return figures;
    }

    // Generated, optimized: each figure against its second computation.
    void ExpectEveryFigureAgrees();
};

void SelfTestFiguresTest::ExpectEveryFigureAgrees()
{
    const std::vector<TablePoint> alpha = Table("ALPHA");
    const std::vector<TablePoint> bravo = Table("BRAVO");
    ASSERT_GT(alpha.size(), 800u);
    ASSERT_GT(bravo.size(), 800u);

    // The drift found, within two standard errors of the generated noise
    // over the generated years of both symbols.
    NoiseEstimate noise;
    AddNoise(alpha, GeneratedFrom(alpha), noise);
    AddNoise(bravo, GeneratedFrom(bravo), noise);
    ASSERT_GT(noise.years, 0);
    const double volatility = std::sqrt(noise.squares / noise.years);
    const double standardError = volatility / std::sqrt(noise.years);
    const Figures found = Recovered();
    RecordProperty("drift", ZorShortestText(found.drift));
    RecordProperty("standard_error", ZorShortestText(standardError));
    EXPECT_NEAR(found.drift, kTestDrift, 2 * standardError) << "volatility " << volatility;
    ASSERT_GE(found.trendIndex, 0);
    ASSERT_LT(found.trendIndex, static_cast<int64_t>(std::size(kTrendDays)));

    // The model's column: solution 0's best growth against the other
    // solutions', per year of its history; its rate deviation.
    const auto data = ModelData();
    ASSERT_TRUE(data);
    std::vector<CZorPtr<IQmrtAtomicPoint>> bests;
    for (uint64_t s = 0; s < data->GetSolutionCount(); ++s) {
        CZorPtr<IQmrtAtomicSolution> solution;
        data->GetSolution(s, solution);
        ASSERT_TRUE(solution);
        bests.push_back(LargestMean(solution.Get()));
    }
    ASSERT_FALSE(bests.empty());
    ASSERT_TRUE(bests[0]);
    std::vector<double> otherGrowths;
    for (size_t s = 1; s < bests.size(); ++s)
        if (bests[s])
            otherGrowths.push_back(bests[s]->GetGrowth());
    CZorPtr<IQmrtPerformanceInfo> modelRow, modelIndex;
    Model()->GetPerformanceInfos(modelRow, modelIndex);
    ASSERT_TRUE(modelRow && modelIndex);
    EXPECT_NEAR(modelRow->GetRate(),
                RelativeRate(bests[0]->GetGrowth(), otherGrowths, bests[0]->GetYears(), false), kSameSum);
    EXPECT_EQ(modelRow->GetDeviation(), bests[0]->GetRateDeviation());
    EXPECT_EQ(modelIndex->GetRate(), bests[0]->GetIndexGrowth() - 1);
    EXPECT_EQ(modelIndex->GetDeviation(), bests[0]->GetIndexDeviation());

    // The strategy's column: cycle 0's growth against the other cycles'.
    const auto projectData = ProjectData();
    ASSERT_TRUE(projectData);
    CZorPtr<IQmrtCumulativeData> first;
    projectData->GetFirstCycle(first);
    ASSERT_TRUE(first);
    std::vector<double> otherCycles;
    for (uint64_t c = 1; c < bests.size(); ++c) {
        CZorPtr<IQmrtCumulativeData> cycle;
        projectData->GetCycle(c, cycle);
        ASSERT_TRUE(cycle) << c;
        otherCycles.push_back(cycle->GetGrowth());
    }
    CZorPtr<IQmrtPerformanceInfo> strategyRow, strategyIndex;
    project_.Strategy()->GetPerformanceInfos(strategyRow, strategyIndex);
    ASSERT_TRUE(strategyRow && strategyIndex);
    const double strategyRate = RelativeRate(first->GetGrowth(), otherCycles, first->GetYears(), true);
    EXPECT_NEAR(strategyRow->GetRate(), strategyRate, kSameSum);
    EXPECT_EQ(strategyRow->GetDeviation(), first->GetRateDeviation());
    EXPECT_EQ(strategyIndex->GetRate(), first->GetIndexGrowth() - 1);
    EXPECT_EQ(strategyIndex->GetDeviation(), first->GetIndexDeviation());
    // The history rose.
    EXPECT_GT(first->GetIndexGrowth(), 1);

    // The stocks' modelled rates: the risk-free rate plus the strategy's
    // weight times the model's excess at the best point, the model's rate
    // being its own formula over the generated prices at now.
    CZorPtr<IZorBlockReal> weights;
    first->GetBlock(weights);
    ASSERT_TRUE(weights && weights->GetCount() == 1);
    const double weight = weights->Get(0);
    CZorPtr<IQmrtTradingInput> trading;
    ASSERT_FALSE(XQmdeTradingInput::BuildTradingInput(project_.Top().Get(), trading));
    CZorPtr<IQmrtProjectInput> input;
    ASSERT_FALSE(project_.Strategy()->BuildProjectInput(0, input));
    XQmrtSymbolValue opened;
    opened.environment = environment_;
    opened.projectInput = input;
    ASSERT_FALSE(opened.Open());
    const auto pair = ZorArrayGetAs<IZorArray>(opened.models.Get(), 0);
    const auto bestModel = ZorArrayGetAs<IQmcxInterface>(pair.Get(), 0);
    ASSERT_TRUE(bestModel);
    const double days = kTrendDays[found.trendIndex];
    const double now = static_cast<double>(DaysFromCivil(2012, 3, 1)) * 86400.0 + 12 * 3600.0;
    std::map<std::string, double> rates;
    std::map<std::string, double> deviations;
    std::map<std::string, double> mids;
    for (const auto& [name, table] : {std::pair{"ALPHA", &alpha}, std::pair{"BRAVO", &bravo}}) {
        const std::u16string symbol = zor::platform::Utf8ToUtf16(name);
        bestModel->SetCurrentSymbol(XZorString::Of(symbol).Get());
        ASSERT_FALSE(bestModel->Evaluate(0)) << name;
        double modelRate = 0;
        double riskFree = 0;
        ASSERT_FALSE(bestModel->GetValues(&modelRate, &riskFree)) << name;
        EXPECT_EQ(riskFree, kRiskFreeRate);
        // The formula by hand, the trend measured in local time: the hour a
        // clock change shifts and the interpolation between the two points
        // around each end bound the difference.
        const double then = now - 86400.0 * days;
        const double trend = (LogPriceAt(*table, now) - LogPriceAt(*table, then)) * 365 / days;
        const double slack =
            (StepAround(*table, now) + StepAround(*table, then) + 2 * StepAround(*table, then) / 6.5) * 365 / days;
        EXPECT_NEAR(modelRate, found.drift + 0.5 * trend, 0.5 * slack + kSameSum) << name;

        XQmrtRealtimePort port(environment_.Get(), trading.Get());
        CZorPtr<IQmrtSymbolPortValue> value;
        const auto item = ZorNew<CQmrtSymbolPortItem>(XZorString::Of(symbol).Get(), 1.0);
        ASSERT_FALSE(port.GetItemValue(item.Get(), value)) << name;
        ASSERT_TRUE(value);
        EXPECT_NEAR(value->GetRate(), riskFree + weight * (modelRate - riskFree), kSameSum) << name;
        rates[name] = value->GetRate();
        deviations[name] = value->GetDeviation();
        mids[name] = value->GetValue();
        RecordProperty(std::string(name) + "_rate", ZorShortestText(value->GetRate()));
    }

    // The portfolio: cash at no rate and the held stock, taken as
    // independent.
    CZorPtr<IZorArray> items;
    ASSERT_FALSE(XQmdeTradingInput::BuildPortItems(project_.Top().Get(), items));
    double total = 0;
    double weighted = 0;
    double variance = 0;
    for (uint64_t k = 0; items && k < items->GetCount(); ++k) {
        const auto item = ZorArrayGetAs<IQmrtSymbolPortItem>(items.Get(), k);
        CZorPtr<IZorString> symbol;
        item->GetSymbol(symbol);
        const std::string name = zor::platform::Utf16ToUtf8(XZorString::View(symbol));
        if (name == "$") {
            total += item->GetQuantity();
            continue;
        }
        const double value = item->GetQuantity() * mids.at(name);
        total += value;
        weighted += std::abs(value) * rates.at(name);
        variance += std::pow(std::abs(value) * deviations.at(name), 2);
    }
    ASSERT_GT(total, 0);
    {
        XQmrtRealtimePort port(environment_.Get(), trading.Get());
        CZorPtr<IQmrtSymbolPortValue> whole;
        ASSERT_FALSE(port.GetPositionValues(whole));
        ASSERT_TRUE(whole);
        EXPECT_NEAR(whole->GetValue(), total, total * kSameSum);
        EXPECT_NEAR(whole->GetRate(), weighted / total, kSameSum);
        EXPECT_NEAR(whole->GetDeviation(), std::sqrt(variance) / total, kSameSum);
    }

    // The instructions: each trade is worth its cost at the stock's rate
    // over the strategy's horizon, as the calculation scores a target.
    XQmrtRealtimePort port(environment_.Get(), trading.Get());
    CZorPtr<IZorArray> instructions;
    ASSERT_FALSE(port.CalculateInstructions(instructions));
    ASSERT_TRUE(instructions);
    int64_t span = 0;
    first->GetValiditySpan(span);
    const double horizon = static_cast<double>(span) / kHorizonUnit;
    EXPECT_DOUBLE_EQ(port.Horizon(), horizon);
    double gain = 0;
    double costs = 0;
    for (uint64_t k = 0; k < instructions->GetCount(); ++k) {
        const auto instruction = ZorArrayGetAs<IQmrtPortInstruction>(instructions.Get(), k);
        ASSERT_TRUE(instruction);
        CZorPtr<IZorString> symbol;
        instruction->GetSymbol(symbol);
        const std::string name = zor::platform::Utf16ToUtf8(XZorString::View(symbol));
        const double shares = static_cast<double>(instruction->GetShares()) * (instruction->GetSide() == 1 ? 1 : -1);
        // A buy pays the price and its costs, a sell receives the price
        // less its costs; the costs are what the proceeds miss of the mid.
        costs += -instruction->GetProceeds() - shares * mids.at(name);
        gain += shares * mids.at(name) * rates.at(name) * horizon;
        EXPECT_EQ(instruction->GetSide() == 1, rates.at(name) > 0) << name;
        RecordProperty("instruction_" + name, ZorShortestText(shares));
    }
    if (instructions->GetCount() > 0) {
        EXPECT_GT(gain, costs / port.MaxCost()) << "gain " << gain << ", costs " << costs;
    }
}

TEST_P(SelfTestFiguresTest, EveryFigureAgreesWithItsSecondComputation)
{
    Generate();
    OptimizeNow();
    if (HasFatalFailure())
        return;
    ExpectEveryFigureAgrees();
}

// After a run nothing is left to optimize over unchanged sources; a
// comment changes the model's source identity, so the next run starts
// afresh, and its figures agree with their second computation again. On
// one worker the same draws and history find the same values; on several,
// a point's sections follow the workers idle at its hand-out, so the values
// found follow the threads' timing.
class SelfTestRerunTest : public SelfTestFiguresTest {};

TEST_P(SelfTestRerunTest, ASecondRunKeepsResultsAndAnEditedSourceStartsAfresh)
{
    Generate();
    OptimizeNow();
    if (HasFatalFailure())
        return;
    ExpectEveryFigureAgrees();
    const Figures before = Recovered();
    CZorPtr<IQmrtAtomicResults> results;
    ASSERT_FALSE(Model()->GetResults(results));

    // Nothing is due and every source is unchanged: the run control offers
    // no run, and the results stay as they are.
    EXPECT_FALSE(callback_->CanOptimize());
    CZorPtr<IQmrtAtomicResults> kept;
    ASSERT_FALSE(Model()->GetResults(kept));
    EXPECT_EQ(kept.Get(), results.Get());
    CZorPtr<IZorBlockInteger> identity;
    results->GetSourceIdentity(identity);

    // A comment at the end of the model's own source.
    const auto model = FirstOfClass(kQmdeNodeModelClassId);
    CZorPtr<IZorArray> sources;
    XZorUiExpTreeControl::GetChildren(kQmdeNodeSourceClassId, model.Get(), sources);
    ASSERT_TRUE(sources && sources->GetCount() > 0);
    const auto sourceKey = ZorArrayGetAs<IZorStnKey>(sources.Get(), 0);
    const auto source = CZorPtr<IQmdeNodeSource>::Query(ZorUiExpNodeOf(sourceKey.Get()));
    ASSERT_TRUE(source);
    CZorPtr<IZorString> text;
    source->GetSourceText(text);
    CZorPtr<IZorString> label;
    ZorUiExpNodeOf(sourceKey.Get())->GetText(label);
    CZorPtr<IZorBlockInteger> id;
    CZorPtr<IQmdeNodeId>::Query(ZorUiExpNodeOf(sourceKey.Get()))->GetNodeId(id);
    const std::u16string edited = std::u16string(XZorString::View(text)) + u"\r\n/* checked */\r\n";
    const auto replacement = ZorNew<CQmdeNodeSource>(id.Get(), label.Get(), XZorString::Of(edited).Get());
    ASSERT_TRUE(ZorNew<CZorUiExpCmdModifyNode>(nullptr, project_.storage.Get(), sourceKey.Get(),
                                               replacement->AsBase(), false)
                    ->Do());
    EXPECT_FALSE(Model()->AreResultsCurrent(0, nullptr));

    OptimizeNow();
    if (HasFatalFailure())
        return;
    CZorPtr<IQmrtAtomicResults> fresh;
    ASSERT_FALSE(Model()->GetResults(fresh));
    CZorPtr<IZorBlockInteger> freshIdentity;
    fresh->GetSourceIdentity(freshIdentity);
    EXPECT_NE(ZorComparable::Compare(identity.Get(), freshIdentity.Get()), 0);
    ExpectEveryFigureAgrees();
    if (GetParam() == 1) {
        const Figures afresh = Recovered();
        EXPECT_EQ(afresh.trendIndex, before.trendIndex);
        EXPECT_EQ(afresh.drift, before.drift);
        EXPECT_EQ(afresh.modelRate, before.modelRate);
        EXPECT_EQ(afresh.strategyRate, before.strategyRate);
    }
}

std::string WorkersName(const ::testing::TestParamInfo<int>& info)
{
    return std::to_string(info.param) + "Workers";
}
INSTANTIATE_TEST_SUITE_P(Workers, SelfTestFiguresTest, ::testing::Values(1), WorkersName);
INSTANTIATE_TEST_SUITE_P(Workers, SelfTestRerunTest, ::testing::Values(1, 4), WorkersName);

} // namespace selftest_figures
