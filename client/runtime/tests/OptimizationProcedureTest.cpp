#include "client/runtime/Execution/OptimizationProcedure/OptimizationProcedure.h"

#include "client/runtime/Execution/MessageBoxProcess.h"
#include "client/runtime/Execution/OptimizationInterface/AtomicOptimization/SolutionOptimStatus/SolutionOptimStatus.h"
#include "client/runtime/Execution/ProcessReaper.h"
#include "client/runtime/Input/CumulativeData.h"
#include "client/runtime/Input/Project.h"
#include "client/runtime/Interface/RuntimeInterface.h"
#include "client/runtime/tests/AtomicPointSupport.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/System/System.h"
#include "core/common/System/Times/Deadline.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Reals.h"
#include "core/common/Values/String.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"
#include "testing/runtime/OptimizationDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace qmrt_point_test;

constexpr int64_t kProcedureRunLimit = 60'000'000;
constexpr int64_t kSlowTick = 50'000;

CZorPtr<IZorRc> RefuseToStart(uint64_t, uint64_t, IZorBase*, IZorBase*, CZorPtr<IZorRpcServerCall>& out)
{
    out.Reset();
    return ZorRcNew(ZOR_SITE("OptimizationProcedureTest.cpp:Refuse"), ZorErrInvalidCall);
}

// The threads of this process: a run that ends them all is back to the
// count it started from.
size_t ThreadCount()
{
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

bool ThreadCountFallsTo(size_t count)
{
    int64_t start = 0;
    ZorSetDeadline(start, 0);
    while (ThreadCount() != count) {
        if (ZorIsDeadlinePassed(start, kProcedureRunLimit))
            return false;
        XZorSystem::SleepMicroseconds(1000);
    }
    return true;
}

std::u16string SourcesName(IZorAcSourceFactory* sources)
{
    const auto std = CZorPtr<IZorAcStdSourceFactory>::Query(sources);
    CZorPtr<IZorString> name;
    if (std)
        std->GetName(name);
    return name ? ZorTestText(name) : std::u16string();
}

class OptimizationProcedureTest : public QmrtPointTest {
protected:
    // A project of models, one per source name, each over its previous
    // results (null: none).
    CZorPtr<IQmrtProjectInput> ProjectOf(const std::vector<std::pair<std::u16string, IQmrtAtomicResults*>>& models,
                                         uint64_t solutions = 3)
    {
        std::vector<CZorPtr<IZorBase>> inputs;
        for (const auto& [name, previous] : models) {
            QmrtTestAtomicFields fields;
            fields.modelKey = ModelKey();
            fields.sourceIdentity = ModelKey();
            fields.sources.QueryFrom(ZorNew<CZorAcStdSourceFactory>(name.c_str())->AsBase());
            fields.config.QueryFrom(ZorNew<CQmrtTestAtomicConfig>(0)->AsBase());
            fields.previousResults.Assign(previous);
            const CZorPtr<IQmrtAtomicInput> input(ZorNew<CQmrtTestAtomicInput>(std::move(fields)).Get());
            inputs.push_back(CZorPtr<IZorBase>(input));
        }
        QmrtTestProjectFields fields;
        fields.atomicInputs = QmrtTestArray(inputs);
        const auto params = ZorNew<CQmrtPortParams>(100.0, 100.0, 1.0, 100.0);
        fields.config = ZorNew<CQmrtProjectConfig>(solutions, params->AsBase(), 7);
        NameProject(fields);
        return CZorPtr<IQmrtProjectInput>(ZorNew<CQmrtTestProjectInput>(std::move(fields)).Get());
    }

    // The desktop's answer to a model's results: a fresh input in which that
    // model's previous results are the ones just fetched.
    QmrtReposter SingleModel()
    {
        return [this](IQmrtAtomicResults* results) { return ProjectInput(results); };
    }

    // The shared driver, with its complaints as failures of the test.
    QmrtDriveLog Drive(IQmrtMessageBox& process, IQmrtProjectInput* first, const QmrtReposter& repost,
                       std::function<void(IZorBase*)> onResults = {}, int64_t tick = 1000)
    {
        QmrtDriveOptions options;
        options.tick = tick;
        options.limit = kProcedureRunLimit;
        options.onResults = std::move(onResults);
        const QmrtDriveLog seen = QmrtDriveOptimization(process, first, repost, options);
        EXPECT_FALSE(seen.timedOut) << "the run did not finish";
        EXPECT_EQ(seen.changedAfterPosting, 0u) << "posted results were changed";
        EXPECT_EQ(seen.order.find_first_not_of("prc"), std::string::npos) << seen.order;
        return seen;
    }

    QmrtDriveLog Drive(IQmrtMessageBox& process, IQmrtAtomicResults* previous = nullptr, int64_t tick = 1000,
                       IQmrtProjectResults* project = nullptr)
    {
        return Drive(process, ProjectInput(previous, 0, project).Get(), SingleModel(), {}, tick);
    }

    // One run of the linear model without generic variables, to its end.
    QmrtDriveLog CompleteRun()
    {
        Script(ModelScript{});
        const auto process = Start();
        return process ? Drive(*process) : QmrtDriveLog{};
    }

    // Which of the three solutions are valid.
    static std::vector<bool> Valid(IQmrtAtomicResults* results)
    {
        std::vector<bool> valid;
        const auto data = CZorPtr<IQmrtAtomicData>::Query(results);
        for (uint64_t j = 0; j < 3; ++j) {
            CZorPtr<IQmrtAtomicSolution> solution;
            data->GetSolution(j, solution);
            valid.push_back(solution && solution->IsValid(nullptr));
        }
        return valid;
    }

    static CZorPtr<IZorRc> ErrorOf(IQmrtAtomicResults* results)
    {
        CZorPtr<IZorRc> error;
        results->GetError(error);
        return error;
    }
};

TEST_F(OptimizationProcedureTest, EverySolutionIsOptimizedWithProgressAfterEachResult)
{
    Script(ModelScript{});
    const auto process = Start();
    ASSERT_TRUE(process);
    const QmrtDriveLog seen = Drive(*process);

    EXPECT_TRUE(seen.finished);
    EXPECT_TRUE(seen.failures.empty());
    // Linear, without generic variables: one evaluation of one point per
    // solution, each its own results message on the results before it.
    ASSERT_EQ(seen.results.size(), 3u);
    for (const auto& results : seen.results)
        EXPECT_FALSE(ErrorOf(results.Get())) << ZorRcTextUtf8(ErrorOf(results.Get()));
    EXPECT_EQ(Valid(seen.results.back().Get()), std::vector<bool>(3, true));

    // One progress message first, then one after every results message: the
    // three solutions count 3 of the model's 3 and the cumulative part's 3,
    // then each of the cumulative part's three cycles its own project
    // results.
    EXPECT_EQ(seen.order, "prprprpcpcpcp");
    ASSERT_EQ(seen.projectResults.size(), 3u);
    ASSERT_EQ(seen.progress.size(), 7u);
    EXPECT_EQ(seen.progress.front(), 0.0);
    for (size_t k = 1; k < seen.progress.size(); ++k)
        EXPECT_GT(seen.progress[k], seen.progress[k - 1]) << k;
    EXPECT_DOUBLE_EQ(seen.progress[3], 0.5);
    EXPECT_DOUBLE_EQ(seen.progress.back(), 1.0);
}

TEST_F(OptimizationProcedureTest, ResultsAlreadyCompleteStartNoWork)
{
    const QmrtDriveLog first = CompleteRun();
    ASSERT_EQ(first.results.size(), 3u);
    CZorPtr<IQmrtMessageBox> process;

    const int compiles = entry_.CompileCount();
    process = Start();
    ASSERT_TRUE(process);
    ASSERT_FALSE(first.projectResults.empty());
    const QmrtDriveLog again = Drive(*process, first.results.back().Get(), 1000, first.projectResults.back().Get());
    EXPECT_TRUE(again.finished);
    EXPECT_TRUE(again.results.empty());
    EXPECT_TRUE(again.projectResults.empty());
    ASSERT_EQ(again.progress.size(), 1u);
    EXPECT_DOUBLE_EQ(again.progress.front(), 1.0);
    // The progress analysis compiles once; no solution is compiled again.
    EXPECT_EQ(entry_.CompileCount(), compiles + 1);
}

// A task that cannot start (the compile fails) and point servers that fail
// three times in a row both end the run with the model's error, built on
// the results the desktop holds: the solution done before stays.
TEST_F(OptimizationProcedureTest, AFailureEndsTheRunWithTheModelsErrorOnItsStoredResults)
{
    const QmrtDriveLog first = CompleteRun();
    ASSERT_EQ(first.results.size(), 3u);
    CZorPtr<IQmrtMessageBox> process;
    const CZorPtr<IQmrtAtomicResults> stored = first.results.front();
    const std::vector<bool> storedValid = Valid(stored.Get());
    ASSERT_EQ(std::count(storedValid.begin(), storedValid.end(), true), 1);

    for (const bool compileFails : {true, false}) {
        SCOPED_TRACE(compileFails ? "compile" : "point server");
        const QmrtPointServerStarter previous =
            compileFails ? QmrtSetPointServerStarter(nullptr) : QmrtSetPointServerStarter(&RefuseToStart);
        if (compileFails)
            entry_.FailCompile(ZorRcNew(ZOR_SITE("OptimizationProcedureTest.cpp:Compile"), ZorErrInvalidCall));
        process = Start();
        ASSERT_TRUE(process);
        // A slow tick: the error's progress is ready before the error was
        // fetched. Each refused start is traced, on the run's threads.
        std::optional<ZorTraceCapture> traces(std::in_place);
        const QmrtDriveLog seen = Drive(*process, stored.Get(), kSlowTick);
        EXPECT_GE(traces->Count(), 1u);
        traces.reset();
        entry_.FailCompile(nullptr);
        QmrtSetPointServerStarter(previous);
        process.Reset();

        EXPECT_TRUE(seen.finished);
        ASSERT_EQ(seen.results.size(), 1u);
        const CZorPtr<IZorRc> error = ErrorOf(seen.results.back().Get());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->GetErrorId(), ZorErrInvalidCall);
        EXPECT_NE(seen.results.back().Get(), stored.Get());
        EXPECT_EQ(Valid(seen.results.back().Get()), Valid(stored.Get()));
        EXPECT_FALSE(ErrorOf(stored.Get())) << "the delivered results stay as they were";
        // The error ends the run without a handshake; its progress follows.
        EXPECT_EQ(seen.order, "prp");
    }
}

// The second model fails once the first has delivered results: the first
// model's results stay as delivered, the second model's error, on its
// stored points, is the last results message and its progress follows.
// The caller stops at "no message, finished" and lets the process go:
// every thread of the run has ended once the reaper's wait returns.
TEST_F(OptimizationProcedureTest, AFailureInTheSecondModelComesLastAndLeavesNoThread)
{
    const QmrtDriveLog first = CompleteRun();
    ASSERT_EQ(first.results.size(), 3u);
    const CZorPtr<IQmrtAtomicResults> stored = first.results.front();
    const std::vector<bool> storedValid = Valid(stored.Get());
    ASSERT_EQ(std::count(storedValid.begin(), storedValid.end(), true), 1);
    ASSERT_TRUE(QmrtWaitForReleasedProcesses(kReleasedProcessesTimeout));
    const size_t threadsBefore = ThreadCount();

    std::atomic<bool> delivered{false};
    entry_.HandOutNew([&delivered](IZorAcSourceFactory* sources, CQmrtFakeModel& model) -> CZorPtr<IZorRc> {
        if (SourcesName(sources) == u"Pn" && delivered.load())
            return ZorRcNew(ZOR_SITE("OptimizationProcedureTest.cpp:SecondModel"), ZorErrInvalidCall);
        ApplyScript(model, ModelScript{});
        return nullptr;
    });
    // The desktop's two models: the first's results as delivered, the
    // second's as stored.
    CZorPtr<IQmrtAtomicResults> firstModel;
    const auto repost = [&](IQmrtAtomicResults* results) {
        if (!ErrorOf(results))
            firstModel.Assign(results);
        return ProjectOf({{u"Pm", firstModel.Get()}, {u"Pn", stored.Get()}});
    };
    {
        auto process = Start();
        ASSERT_TRUE(process);
        const ZorTraceCapture traces;  // the second model's failed start is traced
        const QmrtDriveLog seen = Drive(*process, ProjectOf({{u"Pm", nullptr}, {u"Pn", stored.Get()}}).Get(), repost,
                                [&delivered](IZorBase*) { delivered.store(true); }, kSlowTick);
        EXPECT_GE(traces.Count(), 1u);
        process.Reset();

        EXPECT_TRUE(seen.finished);
        ASSERT_GE(seen.results.size(), 2u);
        for (size_t k = 0; k + 1 < seen.results.size(); ++k)
            EXPECT_FALSE(ErrorOf(seen.results[k].Get())) << k;
        const CZorPtr<IZorRc> error = ErrorOf(seen.results.back().Get());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->GetErrorId(), ZorErrInvalidCall);
        EXPECT_EQ(Valid(seen.results.back().Get()), Valid(stored.Get()));
        ASSERT_GE(seen.order.size(), 2u);
        EXPECT_EQ(seen.order.substr(seen.order.size() - 2), "rp");
    }
    EXPECT_TRUE(QmrtWaitForReleasedProcesses(kReleasedProcessesTimeout));
    EXPECT_EQ(ThreadCount(), threadsBefore);
}

// After a model's or the project's results nothing follows until the
// desktop has posted the input again: a second results message, and the
// progress, wait for it. A
// request that is not a project input does not count as the re-post.
TEST_F(OptimizationProcedureTest, NothingFollowsAResultsMessageUntilTheInputIsPostedAgain)
{
    Script(ModelScript{});
    const auto process = Start();
    ASSERT_TRUE(process);
    std::vector<size_t> whileHeld;
    const QmrtDriveLog seen = Drive(*process, ProjectInput().Get(), SingleModel(), [&](IZorBase*) {
        // Both workers evaluate at once, so another solution's results are
        // ready while the first is held back.
        size_t arrived = 0;
        {
            const ZorTraceCapture traces;  // the request that is no project input is traced
            EXPECT_FALSE(process->PostRequest(ZorNew<CZorInteger>(5)->AsBase()));
            EXPECT_GE(traces.Count(), 1u);
        }
        for (int tick = 0; tick < 300; ++tick) {
            CZorPtr<IZorBase> message;
            bool finished = false;
            process->FetchMessage(message, finished);
            if (message)
                ++arrived;
            XZorSystem::SleepMicroseconds(1000);
        }
        whileHeld.push_back(arrived);
    });
    // The three solutions' results, then the three cycles' project results.
    EXPECT_EQ(seen.order, "prprprpcpcpcp");
    EXPECT_EQ(whileHeld, std::vector<size_t>(6, 0));
}

// A stop while the procedure waits for the re-post ends the wait: the
// pending progress message is dropped, the run finishes at once and its
// thread ends.
TEST_F(OptimizationProcedureTest, AStopWhileWaitingForTheRepostDropsThePendingProgress)
{
    Script(ModelScript{});
    const auto procedure = ZorNew<CQmrtOptimizationProcedure>(environment_.Get());
    CZorPtr<CQmrtMessageBoxProcess> process;
    ASSERT_FALSE(CQmrtMessageBoxProcess::Start(environment_.Get(), procedure.Get(), process));
    ASSERT_FALSE(process->PostRequest(ProjectInput().Get()));

    int64_t start = 0;
    ZorSetDeadline(start, 0);
    std::string order;
    bool finished = false;
    while (order.find('r') == std::string::npos && !finished && !ZorIsDeadlinePassed(start, kProcedureRunLimit)) {
        CZorPtr<IZorBase> message;
        process->FetchMessage(message, finished);
        if (CZorPtr<IQmrtAtomicResults>::Query(message))
            order += 'r';
        else if (message)
            order += 'p';
        XZorSystem::SleepMicroseconds(1000);
    }
    ASSERT_EQ(order, "pr");
    process->Stop();
    CZorPtr<IZorBase> message;
    process->FetchMessage(message, finished);
    EXPECT_FALSE(message);
    EXPECT_TRUE(finished);
    process.Reset();
    EXPECT_TRUE(QmrtWaitForReleasedProcesses(kReleasedProcessesTimeout));
    // Behind the process: the procedure itself posted nothing more.
    static_cast<IQmrtMessageBox*>(procedure.Get())->FetchMessage(message, finished);
    EXPECT_FALSE(message);
    EXPECT_TRUE(finished);
}

// Run gives back every thread it started before it returns, so the last
// release of the procedure, here on the test's own thread, joins nothing.
TEST_F(OptimizationProcedureTest, TheRunEndsItsWorkersBeforeTheLastReleaseOnTheCallersThread)
{
    Script(ModelScript{});
    const size_t threadsBefore = ThreadCount();
    auto procedure = ZorNew<CQmrtOptimizationProcedure>(environment_.Get());
    EXPECT_EQ(ThreadCount(), threadsBefore + kWorkers);
    std::thread runner([&procedure] { procedure->Run(); });
    const QmrtDriveLog seen = Drive(*procedure, ProjectInput().Get(), SingleModel());
    runner.join();
    EXPECT_EQ(seen.results.size(), 3u);
    EXPECT_TRUE(ThreadCountFallsTo(threadsBefore));
    procedure.Reset();
    EXPECT_EQ(ThreadCount(), threadsBefore);
}

TEST_F(OptimizationProcedureTest, AStopBeforeTheFirstInputFinishesWithoutAMessage)
{
    Script(ModelScript{});
    const auto process = Start();
    ASSERT_TRUE(process);
    process->Stop();
    int64_t start = 0;
    ZorSetDeadline(start, 0);
    CZorPtr<IZorBase> message;
    bool finished = false;
    while (!finished && !ZorIsDeadlinePassed(start, kProcedureRunLimit)) {
        process->FetchMessage(message, finished);
        EXPECT_FALSE(message);
        XZorSystem::SleepMicroseconds(1000);
    }
    EXPECT_TRUE(finished);
}

// The model's budget is grid size × global iterations × solutions, capped
// by its maximum discrete iterations; the analysis is cached.
TEST_F(OptimizationProcedureTest, AModelsTotalIsItsBudgetOrItsCap)
{
    ModelScript script;
    script.linear = false;
    script.configuration.globalIterations = 3;
    script.generics = {{u"a", 5, 2.0, 1.0}, {u"b", 4, 1.5, 1.0}};
    Script(script);
    const CZorPtr<IQmrtProjectInput> input = ProjectOf({{u"Pm", nullptr}}, 2);
    struct Case {
        uint64_t maxDiscreteIterations;
        uint64_t total;
    };
    QmrtAnalysisCache cache;
    for (const Case& c : {Case{0, 120}, Case{10, 60}, Case{100, 120}}) {
        uint64_t done = 9;
        uint64_t total = 0;
        EXPECT_FALSE(XQmrtProgressStatus::CountModel(cache, input.Get(), 2, c.maxDiscreteIterations, 0, done, total));
        EXPECT_EQ(done, 0u) << c.maxDiscreteIterations;
        EXPECT_EQ(total, c.total) << c.maxDiscreteIterations;
    }
    EXPECT_EQ(entry_.CompileCount(), 1);
}

// A complete solution counts the points the cap let it search, so the done
// count never passes the total while a capped model's solutions complete.
TEST_F(OptimizationProcedureTest, ACompleteSolutionCountsWhatTheCapLetItSearch)
{
    ModelScript script;
    script.linear = false;
    script.configuration.globalIterations = 3;
    script.generics = {{u"a", 5, 2.0, 1.0}};
    Script(script);
    const auto data = ZorNew<CQmrtAtomicData>(ProjectOf({{u"Pm", nullptr}}, 2).Get(), 0);
    const CZorPtr<IQmrtProjectInput> input =
        ProjectOf({{u"Pm", CZorPtr<IQmrtAtomicResults>::Query(data->AsBase()).Get()}}, 2);
    struct Case {
        uint64_t completed;
        uint64_t maxDiscreteIterations;
        uint64_t done;
        uint64_t total;
    };
    QmrtAnalysisCache cache;
    const ZorTraceCapture traces;
    // Grid 5, 3 global iterations, 2 solutions.
    for (const Case& c : {Case{1, 2, 6, 12}, Case{1, 0, 15, 30}, Case{1, 10, 15, 30}, Case{2, 2, 12, 12},
                          Case{2, 0, 30, 30}}) {
        data->CompleteSolution(c.completed - 1);
        uint64_t done = 0;
        uint64_t total = 0;
        EXPECT_FALSE(XQmrtProgressStatus::CountModel(cache, input.Get(), 2, c.maxDiscreteIterations, 0, done, total));
        EXPECT_EQ(done, c.done) << c.completed << " complete, cap " << c.maxDiscreteIterations;
        EXPECT_EQ(total, c.total) << c.completed << " complete, cap " << c.maxDiscreteIterations;
    }
    EXPECT_EQ(traces.Count(), 0u) << "no total below the done count";
}

// The fraction follows the results the desktop holds: stored cycles count,
// and an expired point stops counting.
TEST_F(OptimizationProcedureTest, ProgressCountsFollowTheHeldResults)
{
    const QmrtDriveLog first = CompleteRun();
    ASSERT_EQ(first.results.size(), 3u);
    const CZorPtr<IQmrtAtomicResults> complete = first.results.back();

    CZorPtr<IQmrtAtomicData> expired;
    CZorPtr<IQmrtAtomicData>::Query(complete)->Copy(expired);
    CZorPtr<IQmrtAtomicSolution> solution;
    expired->CopySolution(1, solution);
    ASSERT_TRUE(solution);
    const auto due = ZorNew<CQmrtAtomicPoint>(ModelKey().Get(), 1, nullptr, nullptr, 1, 0, QmrtPointStatistics{});
    solution->AddPoint(due.Get(), nullptr);
    (void)CZorPtr<IQmrtAtomicResults>::Query(expired)->CheckDue();

    // The run's three cycles, and three of another run of four solutions,
    // which the run does not build on.
    const auto cycles = ZorNew<CQmrtProjectData>(3, false, nullptr, nullptr);
    const auto otherCount = ZorNew<CQmrtProjectData>(4, false, nullptr, nullptr);
    const CZorPtr<IZorArray> symbols =
        QmrtTestArray({CZorPtr<IZorBase>(XZorString::Of(u"A")), CZorPtr<IZorBase>(XZorString::Of(u"B"))});
    for (uint64_t j = 0; j < 3; ++j) {
        const auto cycle =
            ZorNew<CQmrtCumulativeData>(symbols.Get(), nullptr, nullptr, QmrtCumulativeStatistics{}, 0, j, false);
        ASSERT_FALSE(cycles->SetCycle(nullptr, cycle.Get()));
        ASSERT_FALSE(otherCount->SetCycle(nullptr, cycle.Get()));
    }

    struct Case {
        const char* name;
        IQmrtAtomicResults* results;
        IQmrtProjectResults* project;
        uint64_t done;
    };
    const auto expiredResults = CZorPtr<IQmrtAtomicResults>::Query(expired);
    const auto projectResults = CZorPtr<IQmrtProjectResults>::Query(cycles->AsBase());
    const auto otherCountResults = CZorPtr<IQmrtProjectResults>::Query(otherCount->AsBase());
    const auto procedure = ZorNew<CQmrtOptimizationProcedure>(environment_.Get());
    for (const Case& c : {Case{"none", nullptr, nullptr, 0}, Case{"all solutions", complete.Get(), nullptr, 3},
                          Case{"and all cycles", complete.Get(), projectResults.Get(), 6},
                          Case{"and cycles of another count", complete.Get(), otherCountResults.Get(), 3},
                          Case{"one point expired", expiredResults.Get(), nullptr, 2}}) {
        SCOPED_TRACE(c.name);
        const CZorPtr<IQmrtProjectInput> input = ProjectInput(c.results, 0, c.project);
        uint64_t done = 0;
        uint64_t total = 0;
        procedure->CountProgress(input.Get(), done, total);
        EXPECT_EQ(done, c.done);
        // Linear, one point per solution: 3 of the model and 3 cycles.
        EXPECT_EQ(total, 6u);
    }
}

} // namespace
