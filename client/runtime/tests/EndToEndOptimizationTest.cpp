// Whole optimizations over the real model library: a small linear model
// reading self-test price tables through the CSV database, compiled and
// evaluated on a cluster of two workers, the test playing the desktop.
#include "client/runtime/Execution/Atomic/Optimization/AtomicOptimizationCycle/AtomicPointExecution/CycleAccumulator/SchemaAccumulator.h"
#include "client/runtime/Execution/Atomic/Optimization/OptRealFunction.h"
#include "client/runtime/Execution/ParallelServer/Cluster.h"
#include "client/runtime/Execution/ProcessReaper.h"
#include "client/runtime/HistoryGenerator/HistoryGenerator.h"
#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/AtomicModel/AtomicSolution/AtomicPoint/AtomicPoint.h"
#include "client/runtime/Input/AtomicModel/AtomicSolution/AtomicSolution.h"
#include "client/runtime/Input/Config/PortParams.h"
#include "client/runtime/Input/Config/ProjectConfig.h"
#include "client/runtime/Input/CumulativeData.h"
#include "client/runtime/Input/Project.h"
#include "client/runtime/Interface/RuntimeInterface.h"
#include "testing/runtime/SelfTestSupport.h"
#include "testing/runtime/TestTime.h"
#include "core/common/Object/Object.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/System/System.h"
#include "core/common/System/Times/Date.h"
#include "core/common/System/Times/Deadline.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "core/common/Values/Random/RandomSource.h"
#include "core/common/Values/Reals.h"
#include "network/TimeSeries/CsvStorage.h"
#include "project/storage/Configuration/DbCsvStdConfiguration.h"
#include "testing/RcCheck.h"
#include "testing/StdSettings.h"
#include "testing/runtime/InputRecords.h"
#include "testing/runtime/LinearModelSource.h"
#include "testing/runtime/OptimizationDriver.h"
#include "testing/runtime/RuntimeTest.h"
#include "testing/runtime/SelfTestPrices.h"
#include "testing/runtime/WorkerSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int64_t kEndToEndRunLimit = 120'000'000;
constexpr uint64_t kSolutions = 3;
constexpr uint64_t kDiscreteBudget = 100;
constexpr double kDrift = 0.1;
constexpr double kScale = 2.0;

CZorPtr<IZorBlockInteger> Key(int64_t value)
{
    auto key = CZorBlockInteger::New(1);
    key->Set(0, value);
    return CZorPtr<IZorBlockInteger>(key.Get());
}

// The Id's value in a map of real values; NaN when it has none.
double RealOf(IZorObjectMap* values, const char16_t* id)
{
    CZorPtr<IZorBase> value;
    if (values)
        values->Get(value, XZorString::Of(id).Get(), nullptr);
    const auto real = CZorPtr<IZorReal>::Query(value);
    return real ? real->GetValue() : std::nan("");
}

class EndToEndOptimizationTest : public QmrtSelfTestFolder<QmrtRuntimeTest> {
protected:
    void SetUp() override
    {
        QmrtSelfTestFolder<QmrtRuntimeTest>::SetUp();
        ASSERT_FALSE(QmrtSaveCoreSize(2));
        prices_.symbols = {u"AAA", u"BBB"};
        prices_.first = {2009, 1, 5};
        prices_.last = {2012, 6, 29};
        prices_.drift = kDrift;
        model_.symbols = prices_.symbols;
        model_.start = {2010, 1, 4};
        model_.end = {2011, 12, 30};
        model_.scale = kScale;
    }

    void TearDown() override
    {
        ZorTestForgetSettings();
        QmrtSelfTestFolder<QmrtRuntimeTest>::TearDown();
    }

    void WriteTables() { ASSERT_FALSE(QmrtWriteSelfTestPrices(*environment_, prices_)); }

    CZorPtr<IQmrtProjectInput> Input(IQmrtAtomicResults* previous, IQmrtProjectResults* project = nullptr)
    {
        QmrtTestAtomicFields atomic;
        atomic.modelKey = Key(41);
        atomic.sourceIdentity = Key(41);
        atomic.sources = QmrtLinearModelSources(model_, u"Linear");
        atomic.config.QueryFrom(ZorNew<CQmrtTestAtomicConfig>(kDiscreteBudget)->AsBase());
        atomic.previousResults.Assign(previous);
        QmrtTestProjectFields fields;
        fields.identity = Key(5);
        fields.atomicInputs = QmrtTestArray({CZorPtr<IZorBase>(ZorNew<CQmrtTestAtomicInput>(atomic)->AsBase())});
        fields.name = XZorString::Of(u"Strategy");
        const auto params = ZorNew<CQmrtPortParams>(100.0, 100.0, 1.0, 100.0);
        fields.config = CZorPtr<IQmrtProjectConfig>(ZorNew<CQmrtProjectConfig>(kSolutions, params->AsBase(), 7).Get());
        fields.previousResults.Assign(project);
        return CZorPtr<IQmrtProjectInput>(ZorNew<CQmrtTestProjectInput>(std::move(fields)).Get());
    }

    // One optimization from what the desktop holds, driven to its end (or
    // stopped at its first project results); the process is then let go
    // and every released process has ended when it returns.
    QmrtDriveLog Run(IQmrtAtomicResults* previous = nullptr, IQmrtProjectResults* project = nullptr,
                     bool stopAtProjectResults = false)
    {
        const ZorScopedFixedSeed seed;
        const ZorScopedClock clock(Now());
        // An empty slot, as the desktop passes it: each run gets an
        // environment of its own, so a stop stays with its run, and the
        // dates that environment cached go with it.
        CZorPtr<IQmxxInterface> environment;
        if (fixedProcessors_ != 0)
            environment.Assign(ZorNew<CQmrtFixedProcessorsEnvironment>(fixedProcessors_).Get());
        CZorPtr<IQmrtInterface> entry;
        EXPECT_FALSE(QmrtGetInterface(environment, entry));
        CZorPtr<IQmrtMessageBox> process;
        const CZorPtr<IZorRc> rc = entry->StartOptimization(process);
        EXPECT_FALSE(rc) << ZorRcTextUtf8(rc);
        if (!process)
            return {};
        QmrtDriveOptions options;
        options.limit = kEndToEndRunLimit;
        if (stopAtProjectResults) {
            options.onResults = [&process](IZorBase* results) {
                if (CZorPtr<IQmrtProjectResults>::Query(results))
                    process->Stop();
            };
        }
        QmrtDriveLog log = QmrtDriveOptimization(
            *process, Input(previous, project).Get(),
            [this](IQmrtAtomicResults* results) { return Input(results); }, options);
        EXPECT_FALSE(log.timedOut) << "the run did not finish";
        EXPECT_TRUE(log.finished);
        EXPECT_EQ(log.changedAfterPosting, 0u) << "posted results were changed";
        for (const auto& failure : log.failures)
            ADD_FAILURE() << ZorRcTextUtf8(failure);
        process.Reset();
        EXPECT_TRUE(QmrtWaitForReleasedProcesses(kReleasedProcessesTimeout));
        return log;
    }

    static double Optimized(IQmrtAtomicResults* results)
    {
        CZorPtr<IZorObjectMap> values;
        EXPECT_TRUE(results->GetBestVariables(nullptr, &values));
        return RealOf(values.Get(), kQmrtLinearModelReal);
    }

    // A stored point evaluated again at its values, as the cumulative part
    // evaluates a best point: sections on a cluster of the given number of
    // workers, their day records replayed into the point's figures.
    QmrtPointStatistics EvaluatedAgain(IQmrtAtomicPoint* point, uint64_t workers)
    {
        const ZorScopedClock clock(Now());
        const CZorPtr<IQmxxInterface> environment(ZorNew<CQmrtFixedProcessorsEnvironment>(workers).Get());
        CZorPtr<IZorArray> cluster;
        EXPECT_FALSE(XQmrtCluster::CreateCluster(environment.Get(), cluster));
        CZorPtr<IZorArray> taken;
        XQmrtCluster::AcquireWorkers(cluster.Get(), workers, taken);
        CZorPtr<IQmrtProjectConfig> config;
        Input(nullptr)->GetProjectConfig(config);
        CZorPtr<IQmrtPortParams> params;
        config->GetPortParams(params);
        CZorPtr<IZorObjectMap> assignment;
        point->GetGenericAssignment(assignment);
        CZorPtr<IZorObjectMap> values;
        point->GetRealValues(values);
        XQmrtAtomicSchemaAccumulator accumulator;
        XQmrtAtomicSchemaAccumulator::Init(accumulator, params.Get());
        {
            XQmrtOptRealFunction function;
            CZorPtr<IZorRc> rc = XQmrtOptRealFunction::Create(
                function, nullptr, environment.Get(), config.Get(), assignment.Get(),
                QmrtLinearModelSources(model_, u"Linear").Get(), taken.Get(), point->GetSolutionIndex());
            EXPECT_FALSE(rc) << ZorRcTextUtf8(rc);
            CZorPtr<IZorArray> replies;
            if (!rc)
                rc = function.objective->CollectSectionData(values.Get(), replies);
            EXPECT_FALSE(rc) << ZorRcTextUtf8(rc);
            rc = XQmrtAtomicSchemaAccumulator::Accumulate(accumulator, replies.Get());
            EXPECT_FALSE(rc) << ZorRcTextUtf8(rc);
        }
        XQmrtCluster::ReleaseWorkers(taken.Get());
        return XQmrtAtomicSchemaAccumulator::Statistics(accumulator.performance);
    }

    static CZorPtr<IQmrtCumulativeData> Cycle(IQmrtProjectResults* results, uint64_t index)
    {
        CZorPtr<IQmrtCumulativeData> cycle;
        if (const auto data = CZorPtr<IQmrtProjectData>::Query(results))
            data->GetCycle(index, cycle);
        return cycle;
    }

    // 2012-03-01 12:00 UTC, after the model's history.
    static int64_t Now() { return QmrtTestTime(2012, 3, 1, 12); }

    CZorPtr<IQmxxInterface> environment_ = [] {
        CZorPtr<IQmxxInterface> environment;
        QmxxCreateInterface(environment);
        return environment;
    }();
    QmrtSelfTestPrices prices_;
    QmrtLinearModel model_;
    // When set, the runs get this many workers whatever the machine has.
    uint64_t fixedProcessors_ = 0;
};

// The tables hold two rows a weekday at 09:30 and 16:00 local time, across
// a change to daylight-saving time too, and nothing on the weekend.
TEST_F(EndToEndOptimizationTest, TheTablesHoldTwoRowsATradingDay)
{
    prices_.first = {2010, 3, 12};
    prices_.last = {2010, 3, 15};
    WriteTables();
    const std::vector<std::string> expected = {"2010-03-12T09:30:00.000", "2010-03-12T16:00:00.000",
                                               "2010-03-15T09:30:00.000", "2010-03-15T16:00:00.000"};
    for (const std::string symbol : {"AAA", "BBB"}) {
        const auto prices = QmrtTestTableLines(PriceTable(symbol));
        const auto volumes = QmrtTestTableLines(VolumeTable(symbol));
        ASSERT_EQ(prices.size(), expected.size() + 1) << symbol;
        ASSERT_EQ(volumes.size(), prices.size()) << symbol;
        for (size_t k = 0; k < expected.size(); ++k) {
            EXPECT_TRUE(prices[k + 1].starts_with(expected[k] + ",")) << prices[k + 1];
            EXPECT_EQ(volumes[k + 1], expected[k] + ",1000");
        }
    }
}

// The whole message sequence of a run from nothing stored, and what it
// finds: the forecast is Scale × a against tables that rise by the drift.
TEST_F(EndToEndOptimizationTest, AFullRunPostsItsMessagesInOrderAndFindsTheDrift)
{
    WriteTables();
    const QmrtDriveLog log = Run();

    // Progress first, at 0; after every results message, once its input was
    // posted again, a progress message; the three cycles come last.
    ASSERT_FALSE(log.progress.empty());
    EXPECT_EQ(log.progress.front(), 0.0);
    EXPECT_EQ(log.order.front(), 'p') << log.order;
    for (size_t k = 0; k < log.order.size(); ++k) {
        if (log.order[k] != 'p') {
            EXPECT_EQ(k + 1 < log.order.size() ? log.order[k + 1] : '-', 'p') << log.order << " at " << k;
        }
    }
    EXPECT_TRUE(log.order.ends_with("cpcpcp")) << log.order;
    for (size_t k = 0; k < log.progress.size(); ++k) {
        EXPECT_GE(log.progress[k], 0.0) << k;
        EXPECT_LE(log.progress[k], 1.0) << k;
        if (k > 0) {
            EXPECT_GE(log.progress[k], log.progress[k - 1]) << k;
        }
    }
    EXPECT_EQ(log.progress.back(), 1.0);

    // The model's results end with every solution done.
    ASSERT_GE(log.results.size(), kSolutions);
    const CZorPtr<IQmrtAtomicResults> results = log.results.back();
    CZorPtr<IZorRc> error;
    results->GetError(error);
    EXPECT_FALSE(error) << ZorRcTextUtf8(error);
    EXPECT_TRUE(results->IsComplete(nullptr));
    const auto data = CZorPtr<IQmrtAtomicData>::Query(results);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->GetSolutionCount(), kSolutions);
    for (uint64_t j = 0; j < kSolutions; ++j) {
        CZorPtr<IQmrtAtomicSolution> solution;
        data->GetSolution(j, solution);
        EXPECT_TRUE(solution && solution->IsValid(nullptr)) << j;
    }

    // The cumulative part adds cycle 2, then 1, then 0, each its own message.
    ASSERT_EQ(log.projectResults.size(), 3u);
    for (uint64_t k = 0; k < 3; ++k)
        for (uint64_t c = 0; c < 3; ++c)
            EXPECT_EQ(static_cast<bool>(Cycle(log.projectResults[k].Get(), c)), c >= 2 - k)
                << "message " << k << ", cycle " << c;
    const CZorPtr<IQmrtProjectResults> last = log.projectResults.back();
    last->GetError(error);
    EXPECT_FALSE(error) << ZorRcTextUtf8(error);
    EXPECT_TRUE(last->IsComplete());
    const CZorPtr<IQmrtCumulativeData> zero = Cycle(last.Get(), 0);
    ASSERT_TRUE(zero);
    EXPECT_TRUE(zero->IsDetailed());
    CZorPtr<IZorBlockReal> weights;
    zero->GetBlock(weights);
    ASSERT_TRUE(weights);
    EXPECT_EQ(weights->GetCount(), 1u);
    CZorPtr<IZorLabMatrix> correlation;
    zero->GetMatrix(correlation);
    ASSERT_TRUE(correlation);
    uint64_t rows = 0, columns = 0;
    correlation->GetSize(&rows, &columns);
    ASSERT_EQ(rows, 2u);
    ASSERT_EQ(columns, 2u);
    EXPECT_NEAR(correlation->Get(0, 0), 1.0, 1e-9);
    EXPECT_NEAR(correlation->Get(1, 1), 1.0, 1e-9);
    EXPECT_EQ(correlation->Get(0, 1), correlation->Get(1, 0));
    EXPECT_LE(std::abs(correlation->Get(0, 1)), 1.0);
    int64_t span = 0;
    last->GetValiditySpan(span);
    EXPECT_GT(span, 0);

    // The fit of a constant forecast to the realized rate telescopes the
    // noise: over two years a noise of at most 0.001 moves the rate by at
    // most 0.001, a by half of that.
    EXPECT_NEAR(Optimized(results.Get()), kDrift / kScale, 0.001);
}

// 64-bit FNV-1a of the bytes: a short fingerprint of stored results.
uint64_t StoredFingerprint(const std::vector<unsigned char>& bytes)
{
    uint64_t hash = 0xcbf29ce484222325;
    for (const unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3;
    }
    return hash;
}

// The sizes of one run's stored model and project results: three solutions
// of three points each (one per value of the generic variable) and three
// cycles, on any number of workers.
constexpr size_t kStoredAtomicSize = 3801;
constexpr size_t kStoredProjectSize = 840;

// The stored results of one seeded run on one worker are the bytes the
// engine stored before its hot path was reworked: faster calls, borrowed
// references and reused buffers change no bit that is kept. To record again
// after a deliberate change of results: run this test alone on the code
// whose results are the reference and copy the fingerprints its failure
// messages print.
TEST_F(EndToEndOptimizationTest, StoredResultsOnOneWorkerMatchTheirRecord)
{
    constexpr uint64_t kAtomicFingerprint = 0x4b76f387f56e8915;
    constexpr uint64_t kProjectFingerprint = 0xc7adf9de6b6eeac3;
    fixedProcessors_ = 1;
    WriteTables();
    const QmrtDriveLog log = Run();
    ASSERT_FALSE(log.results.empty());
    ASSERT_FALSE(log.projectResults.empty());
    const auto atomic = ZorStoredBytes(log.results.back().Get());
    const auto project = ZorStoredBytes(log.projectResults.back().Get());
    ASSERT_TRUE(atomic);
    ASSERT_TRUE(project);
    EXPECT_EQ(atomic->size(), kStoredAtomicSize);
    EXPECT_EQ(StoredFingerprint(*atomic), kAtomicFingerprint) << std::hex << "0x" << StoredFingerprint(*atomic);
    EXPECT_EQ(project->size(), kStoredProjectSize);
    EXPECT_EQ(StoredFingerprint(*project), kProjectFingerprint) << std::hex << "0x" << StoredFingerprint(*project);
}

// A point's stored figures, in the order of QmrtPointStatistics.
std::vector<double> StoredPointFigures(const QmrtPointStatistics& s)
{
    return {s.mean, s.deviation, s.growth, s.rateDeviation, s.indexGrowth, s.indexDeviation, s.years};
}
std::vector<double> StoredPointFigures(IQmrtAtomicPoint& p)
{
    return {p.GetMean(),        p.GetDeviation(),      p.GetGrowth(), p.GetRateDeviation(),
            p.GetIndexGrowth(), p.GetIndexDeviation(), p.GetYears()};
}

// On several workers a point's sections follow the batch of workers it was
// handed, and the batch follows what is idle at its hand-out, so the bytes
// a run stores depend on the threads' timing. What holds whatever the
// timing, in each of two runs: every solution is complete; each solution's
// best point holds the figures that its values give when the point is
// evaluated again on one of the batches it could have had; the records keep
// their structure.
TEST_F(EndToEndOptimizationTest, EveryRunOnFourWorkersStoresCompleteResultsItsBestPointsReproduce)
{
    constexpr uint64_t kWorkers = 4;
    fixedProcessors_ = kWorkers;
    WriteTables();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const QmrtDriveLog log = Run();
        ASSERT_FALSE(log.results.empty());
        ASSERT_FALSE(log.projectResults.empty());
        const CZorPtr<IQmrtAtomicResults> results = log.results.back();
        const CZorPtr<IQmrtProjectResults> project = log.projectResults.back();
        EXPECT_TRUE(results->IsComplete(nullptr));
        EXPECT_TRUE(project->IsComplete());
        const auto atomicBytes = ZorStoredBytes(results.Get());
        const auto projectBytes = ZorStoredBytes(project.Get());
        ASSERT_TRUE(atomicBytes);
        ASSERT_TRUE(projectBytes);
        EXPECT_EQ(atomicBytes->size(), kStoredAtomicSize);
        EXPECT_EQ(projectBytes->size(), kStoredProjectSize);
        for (uint64_t c = 0; c < kSolutions; ++c)
            EXPECT_TRUE(Cycle(project.Get(), c)) << "cycle " << c;

        const auto data = CZorPtr<IQmrtAtomicData>::Query(results);
        ASSERT_TRUE(data);
        ASSERT_EQ(data->GetSolutionCount(), kSolutions);
        for (uint64_t j = 0; j < kSolutions; ++j) {
            SCOPED_TRACE(j);
            CZorPtr<IQmrtAtomicSolution> solution;
            data->GetSolution(j, solution);
            ASSERT_TRUE(solution);
            EXPECT_TRUE(solution->IsValid(nullptr));
            CZorPtr<IZorArray> keys;
            solution->GetPointKeys(keys);
            ASSERT_TRUE(keys);
            EXPECT_EQ(keys->GetCount(), model_.genericValues.size());
            CZorPtr<IQmrtAtomicPoint> best;
            solution->GetBestPoint(best);
            ASSERT_TRUE(best);
            const std::vector<double> stored = StoredPointFigures(*best);
            std::vector<std::vector<double>> evaluated;
            for (uint64_t batch = 1; batch <= kWorkers && (evaluated.empty() || evaluated.back() != stored); ++batch)
                evaluated.push_back(StoredPointFigures(EvaluatedAgain(best.Get(), batch)));
            EXPECT_EQ(evaluated.back(), stored)
                << "no batch of 1 to " << kWorkers << " workers gives the stored figures; they gave "
                << ::testing::PrintToString(evaluated);
        }
    }
}

// What the desktop holds after a whole run leaves nothing to do: one progress
// message at 1, no results. Each run lets go of every object it made.
TEST_F(EndToEndOptimizationTest, ASecondRunOverTheStoredResultsOnlyReportsThemDone)
{
    WriteTables();
    ZorDbCsvReleaseStdConfiguration();
    const int64_t atStart = ZorLiveObjectCount();
    auto first = std::make_optional(Run());
    ASSERT_FALSE(first->results.empty());
    ASSERT_FALSE(first->projectResults.empty());
    ZorDbCsvReleaseStdConfiguration();
    const int64_t held = ZorLiveObjectCount();
    {
        const QmrtDriveLog again = Run(first->results.back().Get(), first->projectResults.back().Get());
        EXPECT_EQ(again.order, "p");
        ASSERT_EQ(again.progress.size(), 1u);
        EXPECT_EQ(again.progress.front(), 1.0);
    }
    ZorDbCsvReleaseStdConfiguration();
    EXPECT_EQ(ZorLiveObjectCount(), held) << "after the second run";
    first.reset();
    EXPECT_EQ(ZorLiveObjectCount(), atStart) << "once the first run's results are let go";
}

// Stopped once its first cycle (2) was delivered, the run resumes from what
// the desktop kept: the models are done, and only cycles 1 and 0 are
// computed, on top of the stored cycle 2.
TEST_F(EndToEndOptimizationTest, AResumedRunComputesOnlyTheMissingCycles)
{
    WriteTables();
    const QmrtDriveLog stopped = Run(nullptr, nullptr, true);
    ASSERT_EQ(stopped.projectResults.size(), 1u) << stopped.order;
    ASSERT_FALSE(stopped.results.empty());
    const CZorPtr<IQmrtProjectResults> stored = stopped.projectResults.front();
    const CZorPtr<IQmrtCumulativeData> two = Cycle(stored.Get(), 2);
    ASSERT_TRUE(two);
    EXPECT_FALSE(Cycle(stored.Get(), 1));
    EXPECT_TRUE(stopped.results.back()->IsComplete(nullptr));

    const QmrtDriveLog resumed = Run(stopped.results.back().Get(), stored.Get());
    EXPECT_TRUE(resumed.results.empty()) << resumed.order;
    ASSERT_EQ(resumed.projectResults.size(), 2u) << resumed.order;
    EXPECT_FALSE(Cycle(resumed.projectResults[0].Get(), 0));
    EXPECT_TRUE(Cycle(resumed.projectResults[0].Get(), 1));
    const CZorPtr<IQmrtProjectResults> last = resumed.projectResults.back();
    EXPECT_TRUE(last->IsComplete());
    EXPECT_EQ(Cycle(last.Get(), 2).Get(), two.Get()) << "the stored cycle is kept as it was";
    EXPECT_EQ(resumed.progress.back(), 1.0);
}

// A self test writes tables that follow the model at test values; an
// optimization over them finds the test value again.
TEST_F(EndToEndOptimizationTest, AnOptimizationOverASelfTestsTablesFindsItsTestValue)
{
    constexpr double kTestValue = 0.15;
    constexpr double kVolatility = 0.01;
    QmrtHistoryGeneratorRequest request;
    request.projectInput = CZorPtr<IZorBase>(Input(nullptr));
    request.modelKey = CZorPtr<IZorBase>(Key(41));
    XZorObjectMap::Builder values;
    XZorObjectMap::New(values);
    values->Set(XZorString::Of(kQmrtLinearModelReal).Get(), ZorNew<CZorReal>(kTestValue)->AsBase());
    CZorPtr<IZorObjectMap> frozen;
    XZorObjectMap::Freeze(values, frozen);
    request.realValues = CZorPtr<IZorBase>(frozen);
    request.volatility = kVolatility;
    {
        const ZorScopedFixedSeed seed;
        const ZorScopedClock clock(Now());
        CZorPtr<IQmxxInterface> environment;
        CZorPtr<IQmrtInterface> entry;
        ASSERT_FALSE(QmrtGetInterface(environment, entry));
        CZorPtr<IQmrtMessageBox> process;
        ASSERT_FALSE(entry->StartHistoryGenerator(request, process));
        std::vector<CZorPtr<IZorBase>> messages;
        bool finished = false;
        int64_t start = 0;
        ZorSetDeadline(start, 0);
        while (!finished && !ZorIsDeadlinePassed(start, kEndToEndRunLimit)) {
            CZorPtr<IZorBase> message;
            process->FetchMessage(message, finished);
            if (message)
                messages.push_back(message);
            else if (!finished)
                XZorSystem::SleepMicroseconds(1000);
        }
        ASSERT_TRUE(finished);
        ASSERT_EQ(messages.size(), 1u);
        const CZorPtr<IZorRc> failure = CZorPtr<IZorRc>::Query(messages.front());
        ASSERT_FALSE(failure) << ZorRcTextUtf8(failure);
        process.Reset();
        ASSERT_TRUE(QmrtWaitForReleasedProcesses(kReleasedProcessesTimeout));
    }
    ASSERT_TRUE(std::filesystem::exists(PriceTable("BBB")));

    // A yearly noise of 0.01 over two years moves the fitted rate by about
    // 0.007 (one deviation), a by half of that: the tolerance is about three
    // of a's deviations.
    const QmrtDriveLog log = Run();
    ASSERT_FALSE(log.results.empty());
    EXPECT_NEAR(Optimized(log.results.back().Get()), kTestValue, 0.01);
}

} // namespace
