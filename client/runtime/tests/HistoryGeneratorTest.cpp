/*
 * Tests of the history generator, started through the runtime entry. The fixture builds a request
 * naming the second of two atomic inputs by model key. It scripts a fake model with a constant
 * rate over a few years from 4 January 2010. Run starts the generator and polls its message box
 * until it finishes. A successful run posts one message holding the result kind and a ratio, and
 * writes price and volume tables per symbol; a failed run posts its return code instead.
 */
#include "client/runtime/HistoryGenerator/HistoryGenerator.h"

#include "client/runtime/HistoryGenerator/UnitTestProcedure.h"
#include "client/runtime/Interface/RuntimeInterface.h"
#include "client/runtime/tests/FrozenValues.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/System/System.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Random/RandomSource.h"
#include "core/common/Values/Reals.h"
#include "math/ac/Functions/Structures/String/StringPrimitives/StringConstant/AcStringConstant.h"
#include "model/HistoryGenerator/HgDataView.h"
#include "network/TimeSeries/Driver.h"
#include "testing/NumberText.h"
#include "testing/RcCheck.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"
#include "testing/runtime/FakeModel.h"
#include "testing/runtime/InputRecords.h"
#include "testing/runtime/RuntimeTest.h"
#include "testing/runtime/SelfTestSupport.h"
#include "testing/runtime/WorkerSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace qmrt_values_test;

// This is a year of 365.25 days in microseconds: 365.25 × 86,400 × 10⁶ = 31,557,600,000,000.
constexpr int64_t kYear = 31'557'600'000'000;

// Model keys are one-element integer blocks; a request key of 3 matches neither input and is
// refused.
CZorPtr<IZorBlockInteger> HistoryKey(int64_t value)
{
    return IntegerBlockOf({value});
}

CZorPtr<IZorObjectMap> EmptyMap()
{
    return ObjectMapOf({});
}

// Stops the run once the model is asked about the given symbol.
class CStopAtSymbol final : public CZorBaseImpl<CZorObject, IZorBreakFlag> {
public:
    CStopAtSymbol(CQmrtFakeModel& model, std::u16string symbol) : model_(model), symbol_(std::move(symbol)) {}

    // The flag reads as set as soon as the model's current symbol equals the given one, which
    // stops the run there; Set does nothing.
    bool IsSet() override { return model_.CurrentSymbol() == symbol_; }
    void Set() override {}

private:
    ~CStopAtSymbol() override = default;

    CQmrtFakeModel& model_;
    const std::u16string symbol_;
};

class HistoryGeneratorTest : public QmrtSelfTestFolder<QmrtRuntimeTest> {
protected:
    HistoryGeneratorTest()
    {
        EXPECT_FALSE(QmrtGetInterface(environment_, entry_));
        QmrtTestAtomicFields other;
        other.modelKey = HistoryKey(1);
        QmrtTestAtomicFields tested;
        // The inputs have keys 1 and 2, and the request names 2, so only the second input is the
        // model under test.
        tested.modelKey = HistoryKey(2);
        QmrtTestProjectFields project;
        project.atomicInputs = QmrtTestArray({CZorPtr<IZorBase>(ZorNew<CQmrtTestAtomicInput>(other)->AsBase()),
                                              CZorPtr<IZorBase>(ZorNew<CQmrtTestAtomicInput>(tested)->AsBase())});
        request_.projectInput.Assign(ZorNew<CQmrtTestProjectInput>(project)->AsBase());
        request_.modelKey = HistoryKey(2);
        request_.realValues.Assign(EmptyMap().Get());
        // This is the yearly noise of the walk; with rate 0.1 the ratio is 0.1 / 0.2 = 0.5 a year.
        request_.volatility = 0.2;
        // Two years from the start of 2010.
        Script({u"A"}, 0.1, 2);
    }

    CQmrtFakeModel& model() { return fake_.Model(); }

    void Script(const std::vector<std::u16string>& symbols, double rate, int64_t years)
    {
        model().SetSymbols(symbols);
        // The history starts at 9:30 local time on 4 January 2010 and lasts years × kYear
        // microseconds.
        const int64_t start = QmrtTestLocalTime(*environment_, 2010, 1, 4, 9, 30);
        model().SetHistoricalPeriod(start, start + years * kYear);
        QmrtFakePoint point;
        point.value = rate;
        // The default point answers every symbol and date with the given rate as the model's
        // value.
        model().SetDefaultPoint(point);
    }

    // The one message of a self test run through the entry; null when the
    // run ended without one.
    CZorPtr<IZorBase> Run()
    {
        CZorPtr<IQmrtMessageBox> process;
        EXPECT_FALSE(entry_->StartHistoryGenerator(request_, process));
        // A null process means no message, so null is returned.
        if (!process)
            return nullptr;
        CZorPtr<IZorBase> result;
        bool finished = false;
        // The loop polls up to 120,000 times, sleeping 1 ms only when no message came and the run
        // is not finished. A second message fails the test.
        for (int k = 0; k < 120000 && !finished; ++k) {
            CZorPtr<IZorBase> message;
            process->FetchMessage(message, finished);
            if (message) {
                EXPECT_FALSE(result) << "a second message";
                result = message;
            } else if (!finished) {
                XZorSystem::SleepMicroseconds(1000);
            }
        }
        EXPECT_TRUE(finished);
        return result;
    }

    // The ratio of a result message; NaN for anything else.
    static double Ratio(const CZorPtr<IZorBase>& message)
    {
        // A result is a two-element array: an integer equal to QmrtMsgHistoryResult and a real.
        // Any other message, including a return code, gives NaN.
        const auto array = CZorPtr<IZorArray>::Query(message);
        if (!array || array->GetCount() != 2)
            return std::nan("");
        CZorPtr<IZorBase> kind;
        CZorPtr<IZorBase> value;
        array->Get(kind, 0);
        array->Get(value, 1);
        const auto integer = CZorPtr<IZorInteger>::Query(kind);
        const auto real = CZorPtr<IZorReal>::Query(value);
        if (!integer || !real || static_cast<uint64_t>(integer->GetValue()) != QmrtMsgHistoryResult)
            return std::nan("");
        return real->GetValue();
    }

    static CZorPtr<IZorRc> Failure(const CZorPtr<IZorBase>& message) { return CZorPtr<IZorRc>::Query(message); }

    CZorPtr<IQmxxInterface> environment_;
    CZorPtr<IQmrtInterface> entry_;
    QmrtFakeModelEntry fake_;
    QmrtHistoryGeneratorRequest request_;
};

TEST_F(HistoryGeneratorTest, TheDailyRatioDoesNotDependOnTheLengthOfTheHistory)
{
    const ZorScopedFixedSeed seed;
    // A yearly rate of 0.1 against a yearly noise of 0.2: 0.5 a year, 0.5 / √365.25 a day.
    const double daily = 0.5 / std::sqrt(365.25);
    for (const int64_t years : {2, 8}) {
        Script({u"A"}, 0.1, years);
        const double ratio = Ratio(Run());
        EXPECT_NEAR(ratio, daily, 0.1 * daily) << years << " years";
        EXPECT_EQ(fake_.LastRunFlags(), 0x1001Fu);
        EXPECT_TRUE(fake_.LastHistoryGenerator());
    }
    // The whole series is stored, the pre-history and the header included,
    // two rows a trading day.
    const auto prices = QmrtTestTableLines(PriceTable("A"));
    const auto volumes = QmrtTestTableLines(VolumeTable("A"));
    EXPECT_GT(prices.size(), 28u * 480u);
    // The volume table has one row for each price row.
    EXPECT_EQ(volumes.size(), prices.size());
}

TEST_F(HistoryGeneratorTest, TheGeneratedWalkFollowsTheModelsRate)
{
    // Without noise every step moves the log price by rate × years.
    request_.volatility = 0.0;
    Script({u"A"}, 0.5, 1);
    // With zero noise the ratio is 1000, the value these tests expect when there is signal and no
    // noise.
    EXPECT_EQ(Ratio(Run()), 1000.0);
    const auto prices = QmrtTestTableLines(PriceTable("A"));
    ASSERT_GT(prices.size(), 600u);
    const auto price = [&](size_t row) {
        return ZorLeadingNumberOf(prices[row].substr(prices[row].find(',') + 1)).value();
    };
    // The log of the last row's price is compared with the log price at the first 9:30 row of 4
    // January 2010.
    const double last = std::log(price(prices.size() - 1));
    // Each step adds rate × its length in years of 365 days, nights and
    // weekends included, so over the model's year the log price gains the
    // rate once.
    double atStart = 0;
    // Row 0 is the header, so the search starts at row 1.
    for (size_t row = 1; row < prices.size(); ++row) {
        if (prices[row].starts_with("2010-01-04T09:30")) {
            atStart = std::log(price(row));
            break;
        }
    }
    ASSERT_NE(atStart, 0.0);
    // Over the model's one-year history at rate 0.5, the log price must gain 0.5, within 0.01.
    EXPECT_NEAR(last - atStart, 0.5, 0.01);
}

TEST_F(HistoryGeneratorTest, SpecialCasesOfTheRatio)
{
    struct Row {
        const char* name;
        std::vector<std::u16string> symbols;
        double rate;
        double volatility;
        double ratio;
    };
    // No symbols give 0; a rate without noise gives 1000; no rate gives 0 with or without noise.
    const Row rows[] = {
        {"NoSymbols", {}, 0.1, 0.2, 0.0},
        {"NoNoise", {u"A"}, 0.1, 0.0, 1000.0},
        {"NoSignalNoNoise", {u"A"}, 0.0, 0.0, 0.0},
        {"NoSignal", {u"A"}, 0.0, 0.2, 0.0},
    };
    for (const Row& row : rows) {
        Script(row.symbols, row.rate, 1);
        request_.volatility = row.volatility;
        EXPECT_EQ(Ratio(Run()), row.ratio) << row.name;
        // With no symbols, not even the Price folder is created.
        if (row.symbols.empty()) {
            EXPECT_FALSE(std::filesystem::exists(folder_ / "Price")) << "nothing is written without symbols";
        }
    }
    // NaN noise is not taken for no noise.
    EXPECT_TRUE(std::isnan(QmrtSelfTestRatio(1.0, std::nan(""))));
}

TEST_F(HistoryGeneratorTest, ALogPriceBeyondTheRangeEndsTheRunAndStoresNothingOfItsSymbol)
{
    struct Row {
        double rate;
        uint64_t site;
        uint64_t extCode;
    };
    // A rate of ±1e6 drives the log price out of range, and each sign fails with its own site and
    // extended code.
    for (const Row& row : {Row{1e6, 0xa9555e95fb75d259, 1}, Row{-1e6, 0xbd7a166db91ecdfb, 2}}) {
        Script({u"A"}, row.rate, 1);
        EXPECT_TRUE(FailedWith(Failure(Run()), row.site, 0xba2f92dc87ce1e42, row.extCode)) << row.rate;
        // Nothing is stored for the symbol whose walk failed.
        EXPECT_FALSE(std::filesystem::exists(PriceTable("A")));
    }
}

TEST_F(HistoryGeneratorTest, RequestsThatNameNoModelFail)
{
    // The valid request is kept so that each invalid variant starts from it.
    const QmrtHistoryGeneratorRequest request = request_;
    request_.modelKey = HistoryKey(3);
    // The capture is optional so it can be closed before the final successful run, whose traces
    // are not counted.
    std::optional<ZorTraceCapture> traces(std::in_place);  // each refused request is traced
    EXPECT_TRUE(FailedWith(Failure(Run()), 0xce08fe56a0b70fbb, ZorErrBadData, 0));
    EXPECT_EQ(traces->Count(), 1u);

    const auto invalid = [&](const char* name, auto change) {
        request_ = request;
        change(request_);
        traces->Clear();
        // Each invalid request fails with the same site and the invalid-argument id, and is traced
        // exactly once.
        EXPECT_TRUE(FailedWith(Failure(Run()), 0x7c2a2012ad6ae145, ZorErrInvalidArgument, 0)) << name;
        EXPECT_EQ(traces->Count(), 1u) << name;
    };
    invalid("no project", [](auto& r) { r.projectInput = nullptr; });
    invalid("no key", [](auto& r) { r.modelKey = nullptr; });
    invalid("real values that are no map", [](auto& r) { r.realValues = QmrtTestInteger(1); });
    traces.reset();
    // None of the refused requests wrote anything.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "Price"));

    // A null real-values map counts as an empty one, for a model without
    // real variables.
    request_ = request;
    // A null real-values map is accepted as empty, and the run writes A's table.
    request_.realValues = nullptr;
    EXPECT_FALSE(std::isnan(Ratio(Run())));
    EXPECT_TRUE(std::filesystem::exists(PriceTable("A")));
}

TEST_F(HistoryGeneratorTest, AMissingRateIsNoSignalAndAnyOtherFailureEndsTheRun)
{
    // An unknown value from Evaluate counts as no signal, giving a ratio of 0 rather than a
    // failure.
    model().FailOn(QmrtFakeSlot::Evaluate, ZorAcUnknownValueRc());
    EXPECT_EQ(Ratio(Run()), 0.0);

    const CZorPtr<IZorRc> failure = ZorRcNew(0xe7, ZorErrBadData);
    model().FailOn(QmrtFakeSlot::Evaluate, failure);
    // Any other Evaluate failure comes back as the very object that was scripted.
    EXPECT_EQ(Failure(Run()).Get(), failure.Get());

    const CZorPtr<IZorRc> compile = ZorRcNew(0xc0, ZorErrBadData);
    // A compile failure is returned as the same object too.
    fake_.FailCompile(compile);
    EXPECT_EQ(Failure(Run()).Get(), compile.Get());
}

TEST_F(HistoryGeneratorTest, ASymbolThatWouldLeaveTheFolderEndsTheRunBeforeAnythingIsWrittenForIt)
{
    // A is generated first; ../x would resolve outside the folder and is refused.
    Script({u"A", u"../x"}, 0.1, 1);
    const CZorPtr<IZorRc> rc = Failure(Run());
    ASSERT_TRUE(rc);
    // The price driver's own refusal of that symbol.
    XZorObjectMap::Builder b;
    XZorObjectMap::New(b);
    b->Set(XZorString::Of(u"Symbol").Get(), MakeStringConstant(u"../x").Get());
    CZorPtr<IZorObjectMap> arguments;
    XZorObjectMap::Freeze(b, arguments);
    CZorPtr<IZorString> symbol;
    // Reading the same symbol through the driver gives the refusal the run must return, with
    // identical text and error id.
    const CZorPtr<IZorRc> refusal = QmxxReadDriverArguments(arguments.Get(), symbol, nullptr);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(ZorRcTextUtf8(rc), ZorRcTextUtf8(refusal));
    EXPECT_EQ(rc->GetErrorId(), refusal->GetErrorId());
    // A's table, finished before ../x, is kept, and no x.csv appears in the folder or its parent.
    EXPECT_TRUE(std::filesystem::exists(PriceTable("A")));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "x.csv"));
    EXPECT_FALSE(std::filesystem::exists(folder_.parent_path() / "x.csv"));
}

TEST_F(HistoryGeneratorTest, AStopEndsWithoutAResultAndKeepsTheSymbolsCompletedBefore)
{
    Script({u"A", u"B", u"C"}, 0.1, 1);
    model().StartAfresh();
    QmrtHistoryGeneratorContext context;
    context.environment = environment_;
    // The flag trips when the model reaches B, so A is complete and B is never stored.
    context.breakFlag.Assign(ZorNew<CStopAtSymbol>(model(), u"B").Get());
    // A stop returns success with no result.
    EXPECT_FALSE(GenerateHistory(context, request_));
    EXPECT_FALSE(context.result);
    EXPECT_TRUE(std::filesystem::exists(PriceTable("A")));
    EXPECT_TRUE(std::filesystem::exists(VolumeTable("A")));
    EXPECT_FALSE(std::filesystem::exists(PriceTable("B")));

    // Stopped through its process: finished, and no message.
    CZorPtr<IQmrtMessageBox> process;
    ASSERT_FALSE(entry_->StartHistoryGenerator(request_, process));
    // Stopping straight after the start must finish the process without posting any message.
    process->Stop();
    CZorPtr<IZorBase> message;
    bool finished = false;
    for (int k = 0; k < 10000 && !finished; ++k) {
        process->FetchMessage(message, finished);
        EXPECT_FALSE(message);
        XZorSystem::SleepMicroseconds(1000);
    }
    EXPECT_TRUE(finished);
}

TEST_F(HistoryGeneratorTest, APostedRequestIsTracedAndIgnored)
{
    const auto procedure = ZorNew<CQmrtUnitTestProcedure>(environment_.Get(), request_);
    ZorTraceCapture traces;
    // PostRequest succeeds but only traces the request; the run afterwards still produces a ratio.
    EXPECT_FALSE(procedure->PostRequest(QmrtTestInteger(5).Get()));
    EXPECT_EQ(traces.Count(), 1u);
    procedure->Run();
    CZorPtr<IZorBase> message;
    bool finished = false;
    procedure->FetchMessage(message, finished);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(std::isnan(Ratio(message)));
}

TEST_F(HistoryGeneratorTest, WithoutHistoryViewsTheRunFailsInsteadOfCrashing)
{
    // The registered creator is saved so it can be put back after the run.
    const QmcxHgDataViewCreator registered = QmcxGetHgDataViewCreator();
    QmcxSetHgDataViewCreator(nullptr);
    QmrtHistoryGeneratorContext context;
    context.environment = environment_;
    const ZorTraceCapture traces;  // the missing creator and the series that is no view are traced
    const CZorPtr<IZorRc> rc = GenerateHistory(context, request_);
    // The creator is restored before any ASSERT, so a failed check cannot leave it null for later
    // tests.
    QmcxSetHgDataViewCreator(registered);
    EXPECT_EQ(traces.Count(), 2u);
    ASSERT_TRUE(rc);
    EXPECT_EQ(rc->GetErrorId(), ZorErrInvalidArgument);
    EXPECT_FALSE(context.result);
}

} // namespace
