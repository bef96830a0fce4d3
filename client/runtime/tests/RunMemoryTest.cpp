#include "client/runtime/Execution/OptimizationProcedure/OptimizationProcedure.h"
#include "client/runtime/Execution/OptimizationProcedure/RunMemory.h"

#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/RuntimeErrorText.h"
#include "client/runtime/tests/AtomicPointSupport.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "core/common/System/System.h"
#include "core/common/System/Times/Deadline.h"
#include "platform/System/AvailableMemory.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"
#include "testing/runtime/OptimizationDriver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace qmrt_point_test;

constexpr uint64_t kRunMemoryGiB = uint64_t{1} << 30;
constexpr int64_t kRunMemoryRunLimit = 60'000'000;

// The bytes the memory provider reports available, and the readings it has
// answered; from readingsBeforeLittle on it reports too little for anything.
std::atomic<uint64_t> runMemoryAvailable{0};
std::atomic<uint64_t> runMemoryReadings{0};
std::atomic<uint64_t> runMemoryReadingsBeforeLittle{std::numeric_limits<uint64_t>::max()};

zor::platform::MemoryReading RunMemoryTestReading()
{
    const uint64_t reading = runMemoryReadings.fetch_add(1);
    const bool little = reading >= runMemoryReadingsBeforeLittle.load();
    // The resident size does not move, so a start is taken at the floor.
    return {little ? kQmrtLaidOutStatusBytes : runMemoryAvailable.load(), kRunMemoryGiB / 8};
}

using RunMemoryModels = std::vector<CZorPtr<IQmrtAtomicResults>>;

constexpr int64_t kFirstModelKey = 41;

CZorPtr<IZorBlockInteger> RunMemoryModelKey(uint64_t index)
{
    auto key = CZorBlockInteger::New(1);
    key->Set(0, kFirstModelKey + static_cast<int64_t>(index));
    return CZorPtr<IZorBlockInteger>(key.Get());
}

uint64_t RunMemoryModelIndex(IQmrtAtomicResults* results)
{
    CZorPtr<IZorBlockInteger> key;
    results->GetModelKey(key);
    return key && key->GetCount() == 1 ? static_cast<uint64_t>(key->Get(0) - kFirstModelKey) : ~uint64_t{0};
}

class RunMemoryTest : public QmrtPointTest {
protected:
    void SetUp() override
    {
        QmrtPointTest::SetUp();
        // A machine of 64 GiB.
        runMemoryAvailable.store(64 * kRunMemoryGiB);
        runMemoryReadings.store(0);
        runMemoryReadingsBeforeLittle.store(std::numeric_limits<uint64_t>::max());
        previousProvider_ = zor::platform::SetMemoryProvider(&RunMemoryTestReading);
    }

    void TearDown() override
    {
        zor::platform::SetMemoryProvider(previousProvider_);
        QmrtPointTest::TearDown();
    }

    // Model i has the key and source identity kFirstModelKey + i and the
    // earlier results previous[i].
    CZorPtr<IQmrtProjectInput> InputOf(uint64_t solutions, const RunMemoryModels& previous)
    {
        std::vector<CZorPtr<IZorBase>> models;
        for (uint64_t i = 0; i < previous.size(); ++i) {
            QmrtTestAtomicFields model;
            model.modelKey = RunMemoryModelKey(i);
            model.sourceIdentity = RunMemoryModelKey(i);
            model.sources.QueryFrom(ZorNew<CZorAcStdSourceFactory>(u"Pm")->AsBase());
            model.config.QueryFrom(ZorNew<CQmrtTestAtomicConfig>(0)->AsBase());
            model.previousResults = previous[i];
            models.emplace_back(ZorNew<CQmrtTestAtomicInput>(std::move(model))->AsBase());
        }
        QmrtTestProjectFields fields;
        fields.atomicInputs = QmrtTestArray(models);
        const auto params = ZorNew<CQmrtPortParams>(100.0, 100.0, 1.0, 100.0);
        fields.config = ZorNew<CQmrtProjectConfig>(solutions, params->AsBase(), 7);
        NameProject(fields);
        return CZorPtr<IQmrtProjectInput>(ZorNew<CQmrtTestProjectInput>(std::move(fields)).Get());
    }

    CZorPtr<IQmrtProjectInput> InputOf(uint64_t solutions, IQmrtAtomicResults* previous = nullptr)
    {
        return InputOf(solutions, RunMemoryModels{CZorPtr<IQmrtAtomicResults>(previous)});
    }

    // The procedure run to its end on a thread of its own, driven as the
    // desktop drives it: each model's results go into the next input.
    // `previous` ends holding the last results of every model.
    QmrtDriveLog RunToEnd(CQmrtOptimizationProcedure& procedure, uint64_t solutions, RunMemoryModels& previous)
    {
        std::thread runner([&procedure] { procedure.Run(); });
        QmrtDriveOptions options;
        options.limit = kRunMemoryRunLimit;
        const QmrtDriveLog seen = QmrtDriveOptimization(
            procedure, InputOf(solutions, previous).Get(),
            [this, solutions, &previous](IQmrtAtomicResults* results) {
                previous.at(RunMemoryModelIndex(results)).Assign(results);
                return InputOf(solutions, previous);
            },
            options);
        runner.join();
        EXPECT_FALSE(seen.timedOut);
        return seen;
    }

    QmrtDriveLog RunToEnd(CQmrtOptimizationProcedure& procedure, uint64_t solutions,
                          IQmrtAtomicResults* previous = nullptr)
    {
        RunMemoryModels models{CZorPtr<IQmrtAtomicResults>(previous)};
        return RunToEnd(procedure, solutions, models);
    }

    // The run ended on the model's memory error, which names the number.
    static void ExpectMemoryError(const QmrtDriveLog& seen, uint64_t solutions)
    {
        EXPECT_TRUE(seen.finished);
        ASSERT_EQ(seen.results.size(), 1u);
        CZorPtr<IZorRc> error;
        seen.results.back()->GetError(error);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->GetErrorId(), ZorErrAcEvaluation);
        const auto ex = CZorPtr<IZorRcEx>::Query(error);
        ASSERT_TRUE(ex);
        EXPECT_EQ(ex->GetExtCode(), kQmrtErrSolutionsExceedMemory);
        CZorPtr<IZorString> note;
        ex->GetNote(note);
        ASSERT_TRUE(note);
        const std::string digits = std::to_string(solutions);
        EXPECT_NE(ZorTestText(note).find(std::u16string(digits.begin(), digits.end())), std::u16string::npos);
        // The error ends the run without a handshake; its progress follows.
        EXPECT_EQ(seen.order, "prp");
    }

    zor::platform::MemoryProvider previousProvider_ = nullptr;
};

// 3e8 solutions per model do not fit in 64 GiB: the run ends on the model's
// error before a single status is laid out, and the record of the refusal
// does not lay out the solutions either.
TEST_F(RunMemoryTest, SolutionsBeyondMemoryEndTheRunBeforeTheGrid)
{
    constexpr uint64_t kSolutions = 300'000'000;
    Script(ModelScript{});
    const auto procedure = ZorNew<CQmrtOptimizationProcedure>(environment_.Get());
    const ZorTraceCapture traces;
    const QmrtDriveLog seen = RunToEnd(*procedure, kSolutions);
    ExpectMemoryError(seen, kSolutions);
    EXPECT_EQ(procedure->CountStatusesLaidOut(), 0u);
    ASSERT_FALSE(seen.results.empty());
    EXPECT_EQ(CZorPtr<IQmrtAtomicData>::Query(seen.results.back())->GetSolutionCount(), 0u);
    bool needsWork = false;
    EXPECT_FALSE(seen.results.back()->IsComplete(&needsWork));
    EXPECT_TRUE(needsWork);
}

// Memory that runs short while the first scan starts the statuses ends the
// run on the same error at the next reading, and the grid is released.
TEST_F(RunMemoryTest, MemoryRunningShortDuringTheFirstScanEndsTheRun)
{
    constexpr uint64_t kSolutions = 200;
    Script(ModelScript{});
    // Read before the grid, after it, and before the first start: the next
    // reading, kQmrtStartsPerMemoryCheck starts later, finds too little.
    runMemoryReadingsBeforeLittle.store(3);
    const auto procedure = ZorNew<CQmrtOptimizationProcedure>(environment_.Get());
    const ZorTraceCapture traces;
    const QmrtDriveLog seen = RunToEnd(*procedure, kSolutions);
    ExpectMemoryError(seen, kSolutions);
    EXPECT_EQ(procedure->CountStatusesLaidOut(), kSolutions);
    EXPECT_EQ(procedure->CountStatusesStarted(), kQmrtStartsPerMemoryCheck);
    EXPECT_EQ(procedure->CountStatusesHeld(), 0u);
}

// The margin is in proportion to the run: a run of a few solutions, which
// needs well under a megabyte, runs to its end with 200 MiB to spare (less
// than the largest margin), and ends complete without an error.
TEST_F(RunMemoryTest, ASmallRunRunsToItsEndInLittleMemory)
{
    constexpr uint64_t kSolutions = 3;
    Script(ModelScript{});
    runMemoryAvailable.store(200 * (kRunMemoryGiB >> 10));
    const auto procedure = ZorNew<CQmrtOptimizationProcedure>(environment_.Get());
    const QmrtDriveLog seen = RunToEnd(*procedure, kSolutions);
    EXPECT_TRUE(seen.finished);
    EXPECT_TRUE(seen.failures.empty());
    ASSERT_FALSE(seen.results.empty());
    CZorPtr<IZorRc> error;
    seen.results.back()->GetError(error);
    EXPECT_FALSE(error) << ZorRcTextUtf8(error);
    EXPECT_TRUE(seen.results.back()->IsComplete(nullptr));
    EXPECT_EQ(procedure->CountStatusesStarted(), kSolutions);
    ASSERT_FALSE(seen.projectResults.empty());
    EXPECT_TRUE(seen.projectResults.back()->IsComplete());
}

// Earlier results at this solution count decide what the run must start:
// over complete ones nothing starts, so memory for the grid alone (not for
// a start of every status) lets the run end without an error; over partly
// complete ones that memory is refused, and the refusal's record keeps the
// solutions already done.
TEST_F(RunMemoryTest, OnlyStatusesWithWorkLeftCountAsStarted)
{
    constexpr uint64_t kSolutions = 4;
    Script(ModelScript{});
    // Laid out, the strategy's cycles and their margin: what a run needs
    // with nothing to start, and far less than a start of every status.
    const uint64_t gridOnly = kSolutions * (kQmrtLaidOutStatusBytes + kQmrtCycleBytes);
    const uint64_t available = gridOnly + QmrtRunMargin(gridOnly);
    ASSERT_FALSE(QmrtRunFits(QmrtRunBytesNeeded(kSolutions, 1, kQmrtStartedStatusBytes, kSolutions), available));

    // A first run leaves complete results, and its first results message
    // results that are only partly complete.
    const auto procedure = ZorNew<CQmrtOptimizationProcedure>(environment_.Get());
    const QmrtDriveLog first = RunToEnd(*procedure, kSolutions);
    ASSERT_TRUE(first.finished);
    ASSERT_GE(first.results.size(), 2u);
    const CZorPtr<IQmrtAtomicResults> complete = first.results.back();
    const CZorPtr<IQmrtAtomicResults> partial = first.results.front();
    ASSERT_TRUE(complete->IsComplete(nullptr));
    ASSERT_FALSE(partial->IsComplete(nullptr));
    const auto partialData = CZorPtr<IQmrtAtomicData>::Query(partial);
    ASSERT_TRUE(partialData);
    std::vector<bool> doneBefore;
    for (uint64_t j = 0; j < kSolutions; ++j) {
        CZorPtr<IQmrtAtomicSolution> solution;
        partialData->GetSolution(j, solution);
        doneBefore.push_back(solution && solution->IsValid(nullptr));
    }
    ASSERT_NE(std::count(doneBefore.begin(), doneBefore.end(), true), 0);

    runMemoryAvailable.store(available);
    {
        SCOPED_TRACE("complete");
        const auto again = ZorNew<CQmrtOptimizationProcedure>(environment_.Get());
        const QmrtDriveLog seen = RunToEnd(*again, kSolutions, complete.Get());
        EXPECT_TRUE(seen.finished);
        EXPECT_EQ(again->CountStatusesLaidOut(), kSolutions);
        EXPECT_EQ(again->CountStatusesStarted(), 0u);
        EXPECT_TRUE(seen.failures.empty());
        // Complete results need no message of the model's, so none of
        // them could carry an error either.
        EXPECT_TRUE(seen.results.empty());
        ASSERT_FALSE(seen.projectResults.empty());
        EXPECT_TRUE(seen.projectResults.back()->IsComplete());
    }
    {
        SCOPED_TRACE("partly complete");
        const auto again = ZorNew<CQmrtOptimizationProcedure>(environment_.Get());
        const ZorTraceCapture traces;
        const QmrtDriveLog seen = RunToEnd(*again, kSolutions, partial.Get());
        ExpectMemoryError(seen, kSolutions);
        EXPECT_EQ(again->CountStatusesLaidOut(), 0u);
        const auto kept = CZorPtr<IQmrtAtomicData>::Query(seen.results.back());
        ASSERT_TRUE(kept);
        ASSERT_EQ(kept->GetSolutionCount(), kSolutions);
        for (uint64_t j = 0; j < kSolutions; ++j) {
            CZorPtr<IQmrtAtomicSolution> solution;
            kept->GetSolution(j, solution);
            EXPECT_EQ(solution && solution->IsValid(nullptr), doneBefore[j]) << j;
        }
    }
}

// A refusal, before the grid or during the first scan, goes on each model
// the run would have started and on none whose results are complete at this
// count (the first model when no model has work left); computed solutions
// stay as they were; and a run with nothing to start for a model drops the
// model's refusal, whether that run completes or is refused for another
// model. A is complete at this count; B and C are new or hold a refusal's
// record.
TEST_F(RunMemoryTest, ARefusalShowsOnTheModelsWithWorkLeftAndGoesOnceItNoLongerHolds)
{
    constexpr uint64_t kSolutions = 4;
    Script(ModelScript{});
    RunMemoryModels complete{nullptr, nullptr};
    {
        const auto first = ZorNew<CQmrtOptimizationProcedure>(environment_.Get());
        const QmrtDriveLog seen = RunToEnd(*first, kSolutions, complete);
        ASSERT_TRUE(seen.finished);
        ASSERT_TRUE(complete[0] && complete[0]->IsComplete(nullptr));
    }
    const CZorPtr<IQmrtAtomicResults> a = complete[0];
    // A's results as a refusal leaves them.
    const CZorPtr<IQmrtAtomicResults> aRefused = [&a] {
        CZorPtr<IQmrtAtomicData> copy;
        CZorPtr<IQmrtAtomicData>::Query(a)->Copy(copy);
        copy->SetError(QmrtRuntimeErrorNew(0x5151, kQmrtErrSolutionsExceedMemory, u"4").Get());
        return CZorPtr<IQmrtAtomicResults>::Query(copy);
    }();
    // What laying out `statuses`, starting `starts` of them and the cycles
    // need, with its margin.
    const auto enough = [](uint64_t statuses, uint64_t starts) {
        const uint64_t need = QmrtRunBytesNeeded(statuses, starts, kQmrtStartedStatusBytes, kSolutions);
        return need + QmrtRunMargin(need);
    };
    // Exactly the grid and B's starts: counting every status as still to
    // start at the first start would refuse the run.
    const uint64_t gridAndB = enough(2 * kSolutions, kSolutions);
    ASSERT_FALSE(QmrtRunFits(QmrtRunBytesNeeded(0, 2 * kSolutions, kQmrtStartedStatusBytes, kSolutions), gridAndB));

    // Start: the models the step begins with, given the ones the step before left.
    using Start = std::function<RunMemoryModels(const RunMemoryModels& left)>;
    const Start carried = [](const RunMemoryModels& left) { return left; };
    // Read before the grid, after it, and before the first start.
    constexpr uint64_t kLittleAtTheFirstStart = 2;
    constexpr uint64_t kNeverLittle = std::numeric_limits<uint64_t>::max();
    struct Step {
        const char* what;
        Start start;
        uint64_t available;
        // Per model: its last results carry the refusal.
        std::vector<bool> refused;
        bool completes;
        // From this reading on the memory is too little for anything.
        uint64_t readingsBeforeLittle = kNeverLittle;
    };
    const Step steps[] = {
        {"A complete, B new, memory for the grid but not B's starts",
         [&a](const RunMemoryModels&) { return RunMemoryModels{a, nullptr}; }, enough(2 * kSolutions, 0),
         {false, true}, false},
        {"then memory for the grid and B's starts", carried, gridAndB, {false, false}, true},
        {"A alone, not even its grid fits", [&a](const RunMemoryModels&) { return RunMemoryModels{a}; },
         enough(kSolutions, 0) - 1, {true}, false},
        {"then memory enough", carried, 64 * kRunMemoryGiB, {false}, true},
        {"A carrying a refusal, B new, memory for the grid but not B's starts",
         [&aRefused](const RunMemoryModels&) { return RunMemoryModels{aRefused, nullptr}; },
         enough(2 * kSolutions, 0), {false, true}, false},
        {"A complete, B and C new, the grid fits and the first start does not",
         [&a](const RunMemoryModels&) { return RunMemoryModels{a, nullptr, nullptr}; }, 64 * kRunMemoryGiB,
         {false, true, true}, false, kLittleAtTheFirstStart},
        {"then memory enough", carried, 64 * kRunMemoryGiB, {false, false, false}, true},
    };
    RunMemoryModels left;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        left = step.start(left);
        runMemoryAvailable.store(step.available);
        runMemoryReadings.store(0);
        runMemoryReadingsBeforeLittle.store(step.readingsBeforeLittle);
        const auto procedure = ZorNew<CQmrtOptimizationProcedure>(environment_.Get());
        const ZorTraceCapture traces;
        const QmrtDriveLog seen = RunToEnd(*procedure, kSolutions, left);
        EXPECT_TRUE(seen.finished);
        EXPECT_TRUE(seen.failures.empty());
        ASSERT_EQ(left.size(), step.refused.size());
        for (const auto& results : seen.results) {
            const uint64_t model = RunMemoryModelIndex(results.Get());
            ASSERT_LT(model, step.refused.size());
            CZorPtr<IZorRc> error;
            results->GetError(error);
            EXPECT_EQ(static_cast<bool>(error), step.refused[model]) << model << " " << ZorRcTextUtf8(error);
        }
        for (uint64_t i = 0; i < left.size(); ++i) {
            ASSERT_TRUE(left[i]) << i;
            EXPECT_EQ(QmrtCarriesMemoryRefusal(left[i].Get()), step.refused[i]) << i;
        }
        // A's computed solutions, with or without the refusal.
        EXPECT_TRUE(QmrtHoldSameSolutions(left[0].Get(), a.Get()));
        EXPECT_EQ(!seen.projectResults.empty() && seen.projectResults.back()->IsComplete(), step.completes);
        if (step.completes) {
            for (const auto& results : left) {
                CZorPtr<IZorRc> error;
                results->GetError(error);
                EXPECT_FALSE(error) << ZorRcTextUtf8(error);
            }
        }
    }
}

// A stop while the first scan starts the statuses of a large grid ends the
// run's work there, long before the scan's end.
TEST_F(RunMemoryTest, AStopDuringTheFirstScanEndsTheRunBeforeTheScansEnd)
{
    constexpr uint64_t kSolutions = 20'000;
    constexpr uint64_t kStartsBeforeStop = 20;
    Script(ModelScript{});
    const auto procedure = ZorNew<CQmrtOptimizationProcedure>(environment_.Get());
    std::atomic<bool> ran{false};
    std::thread runner([&procedure, &ran] {
        procedure->Run();
        ran.store(true);
    });
    ASSERT_FALSE(static_cast<IQmrtMessageBox*>(procedure.Get())->PostRequest(InputOf(kSolutions).Get()));
    int64_t start = 0;
    ZorSetDeadline(start, 0);
    // Fetching keeps the first progress message from holding the run.
    while (procedure->CountStatusesStarted() < kStartsBeforeStop && !ZorIsDeadlinePassed(start, kRunMemoryRunLimit)) {
        CZorPtr<IZorBase> message;
        bool finished = false;
        static_cast<IQmrtMessageBox*>(procedure.Get())->FetchMessage(message, finished);
        XZorSystem::SleepMicroseconds(1000);
    }
    static_cast<IQmrtMessageBox*>(procedure.Get())->Stop();
    while (!ran.load() && !ZorIsDeadlinePassed(start, kRunMemoryRunLimit))
        XZorSystem::SleepMicroseconds(1000);
    const bool ended = ran.load();
    if (!ended)
        std::printf("the run did not end within the limit; joining it\n");
    runner.join();
    EXPECT_TRUE(ended);
    EXPECT_GE(procedure->CountStatusesStarted(), kStartsBeforeStop);
    EXPECT_LT(procedure->CountStatusesStarted(), kSolutions);
    EXPECT_EQ(procedure->CountStatusesHeld(), 0u);
}

// The bytes a run still needs never wrap.
TEST(RunMemoryArithmetic, NeedsSaturate)
{
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    EXPECT_EQ(QmrtRunBytesNeeded(300'000'000, 300'000'000, kQmrtStartedStatusBytes, 300'000'000),
              300'000'000 * (kQmrtLaidOutStatusBytes + kQmrtStartedStatusBytes + kQmrtCycleBytes));
    EXPECT_EQ(QmrtRunBytesNeeded(kMax / 2, 0, 0, 0), kMax);
    EXPECT_EQ(QmrtRunBytesNeeded(0, 3, kMax / 2, 0), kMax);
}

// The margin is half the need up to its largest: a run fits when its need
// and that margin do, and a need of nothing always fits.
TEST(RunMemoryArithmetic, TheMarginGrowsWithTheNeedUpToItsLargest)
{
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    constexpr uint64_t kMiB = kRunMemoryGiB >> 10;
    struct Case {
        uint64_t needed;
        uint64_t margin;
    };
    const Case margins[] = {
        {0, 0},
        {1, 0},
        {100 * 1024, 50 * 1024},
        {512 * kMiB - 2, 256 * kMiB - 1},
        {512 * kMiB, kQmrtMemoryMarginBytes},
        {kRunMemoryGiB, kQmrtMemoryMarginBytes},
        {kMax, kQmrtMemoryMarginBytes},
    };
    for (const Case& c : margins) {
        EXPECT_EQ(QmrtRunMargin(c.needed), c.margin) << c.needed;
        if (c.needed <= kMax - c.margin) {
            EXPECT_TRUE(QmrtRunFits(c.needed, c.needed + c.margin)) << c.needed;
            if (c.needed + c.margin != 0) {
                EXPECT_FALSE(QmrtRunFits(c.needed, c.needed + c.margin - 1)) << c.needed;
            }
        }
    }
    EXPECT_TRUE(QmrtRunFits(0, 0));
    EXPECT_FALSE(QmrtRunFits(kMax, kMax));
    EXPECT_FALSE(QmrtRunFits(kRunMemoryGiB, kRunMemoryGiB / 2));
    EXPECT_TRUE(QmrtRunFits(kRunMemoryGiB, kMax));
}

// A start is taken at the floor until the starts so far took more on
// average.
TEST(RunMemoryArithmetic, StartsAverageAboveTheFloor)
{
    struct Case {
        uint64_t afterGrid;
        uint64_t now;
        uint64_t started;
        uint64_t perStart;
    };
    const Case cases[] = {
        {1000, 5000, 0, kQmrtStartedStatusBytes},
        // Less than the floor, or memory given back: the floor.
        {1000, 1000 + 10 * kQmrtStartedStatusBytes / 2, 10, kQmrtStartedStatusBytes},
        {5000, 1000, 10, kQmrtStartedStatusBytes},
        {1000, 1000 + 10 * 3 * kQmrtStartedStatusBytes, 10, 3 * kQmrtStartedStatusBytes},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QmrtBytesPerStart(c.afterGrid, c.now, c.started), c.perStart) << c.now << " " << c.started;
}

} // namespace
