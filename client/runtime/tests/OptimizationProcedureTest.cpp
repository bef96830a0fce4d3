#include "client/runtime/Execution/OptimizationProcedure/OptimizationProcedure.h"

#include "client/runtime/Execution/OptimizationInterface/AtomicOptimization/SolutionOptimStatus/SolutionOptimStatus.h"
#include "client/runtime/Interface/RuntimeInterface.h"
#include "client/runtime/tests/AtomicPointSupport.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "testing/RcCheck.h"
#include "core/common/System/System.h"
#include "core/common/System/Times/Deadline.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Reals.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace qmrt_point_test;

constexpr int64_t kRunLimit = 60'000'000;

CZorPtr<IZorRc> RefuseToStart(uint64_t, uint64_t, IZorBase*, IZorBase*, CZorPtr<IZorRpcServerCall>& out)
{
    out.Reset();
    return ZorRcNew(ZOR_SITE("OptimizationProcedureTest.cpp:Refuse"), ZorErrInvalidCall);
}

// What a desktop sees of one run.
struct Seen {
    std::vector<double> progress;
    std::vector<CZorPtr<IQmrtAtomicResults>> results;
    std::vector<CZorPtr<IQmrtProjectData>> projects;
    std::vector<CZorPtr<IZorRc>> failures;
    bool finished = false;
};

class OptimizationProcedureTest : public QmrtPointTest {
protected:
    CZorPtr<IQmrtMessageBox> Start()
    {
        CZorPtr<IQmrtInterface> entry;
        EXPECT_FALSE(QmrtGetInterface(environment_, entry));
        CZorPtr<IQmrtMessageBox> process;
        const CZorPtr<IZorRc> rc = entry->StartOptimization(process);
        EXPECT_FALSE(rc) << ZorRcTextUtf8(rc);
        return process;
    }

    // Plays the desktop: fetch on a 1 ms tick; the model's and the
    // strategy's results go into a fresh input as its previous results,
    // posted again; ends at the first fetch with no message while finished,
    // or stops the run at the limit.
    Seen Drive(IQmrtMessageBox& process, IQmrtAtomicResults* previous = nullptr,
               IQmrtProjectResults* previousProject = nullptr)
    {
        Seen seen;
        CZorPtr<IQmrtAtomicResults> atomic(previous);
        CZorPtr<IQmrtProjectResults> project(previousProject);
        EXPECT_FALSE(process.PostRequest(ProjectInput(atomic.Get(), 0, project.Get()).Get()));
        int64_t start = 0;
        ZorSetDeadline(start, 0);
        for (;;) {
            CZorPtr<IZorBase> message;
            process.FetchMessage(message, seen.finished);
            if (!message && seen.finished)
                return seen;
            if (ZorIsDeadlinePassed(start, kRunLimit)) {
                ADD_FAILURE() << "the run did not finish";
                process.Stop();
                return seen;
            }
            if (!message) {
                XZorSystem::SleepMicroseconds(1000);
                continue;
            }
            if (const auto results = CZorPtr<IQmrtAtomicResults>::Query(message)) {
                seen.results.push_back(results);
                atomic = results;
                EXPECT_FALSE(process.PostRequest(ProjectInput(atomic.Get(), 0, project.Get()).Get()));
            } else if (const auto data = CZorPtr<IQmrtProjectData>::Query(message)) {
                seen.projects.push_back(data);
                project = CZorPtr<IQmrtProjectResults>::Query(message);
                EXPECT_FALSE(process.PostRequest(ProjectInput(atomic.Get(), 0, project.Get()).Get()));
            } else if (const auto array = CZorPtr<IZorArray>::Query(message)) {
                seen.progress.push_back(Fraction(*array));
            } else if (const auto rc = CZorPtr<IZorRc>::Query(message)) {
                seen.failures.push_back(rc);
            } else {
                ADD_FAILURE() << "unexpected message";
            }
        }
    }

    // One run of the linear model without generic variables, to its end.
    Seen CompleteRun()
    {
        Script(ModelScript{});
        const auto process = Start();
        return process ? Drive(*process) : Seen{};
    }

    static double Fraction(IZorArray& message)
    {
        CZorPtr<IZorBase> kind;
        CZorPtr<IZorBase> value;
        message.Get(kind, 0);
        message.Get(value, 1);
        const auto integer = CZorPtr<IZorInteger>::Query(kind);
        const auto real = CZorPtr<IZorReal>::Query(value);
        EXPECT_TRUE(integer && static_cast<uint64_t>(integer->GetValue()) == QmrtMsgOptimizationProgress);
        return real ? real->GetValue() : -1.0;
    }

    static bool AllValid(IQmrtAtomicResults* results)
    {
        const auto data = CZorPtr<IQmrtAtomicData>::Query(results);
        for (uint64_t j = 0; j < 3; ++j) {
            CZorPtr<IQmrtAtomicSolution> solution;
            data->GetSolution(j, solution);
            if (!solution || !solution->IsValid(nullptr))
                return false;
        }
        return true;
    }
};

TEST_F(OptimizationProcedureTest, EverySolutionIsOptimizedWithProgressAfterEachResult)
{
    Script(ModelScript{});
    const auto process = Start();
    ASSERT_TRUE(process);
    const Seen seen = Drive(*process);

    EXPECT_TRUE(seen.finished);
    EXPECT_TRUE(seen.failures.empty());
    // Linear, without generic variables: one evaluation of one point per
    // solution, each its own results message on the results before it.
    ASSERT_EQ(seen.results.size(), 3u);
    for (const auto& results : seen.results) {
        CZorPtr<IZorRc> error;
        results->GetError(error);
        EXPECT_FALSE(error) << ZorRcTextUtf8(error);
    }
    EXPECT_TRUE(AllValid(seen.results.back().Get()));

    // One progress message first, then one after every results message of
    // the three solutions and of the cumulative part's three cycles.
    ASSERT_EQ(seen.projects.size(), 3u);
    ASSERT_EQ(seen.progress.size(), 7u);
    EXPECT_EQ(seen.progress.front(), 0.0);
    for (size_t k = 1; k < seen.progress.size(); ++k)
        EXPECT_GT(seen.progress[k], seen.progress[k - 1]) << k;
    EXPECT_DOUBLE_EQ(seen.progress[3], 0.5);
    EXPECT_DOUBLE_EQ(seen.progress.back(), 1.0);
}

TEST_F(OptimizationProcedureTest, ResultsAlreadyCompleteStartNoWork)
{
    const Seen first = CompleteRun();
    ASSERT_EQ(first.results.size(), 3u);
    CZorPtr<IQmrtMessageBox> process;

    const int compiles = entry_.CompileCount();
    process = Start();
    ASSERT_TRUE(process);
    ASSERT_FALSE(first.projects.empty());
    const Seen again = Drive(*process, first.results.back().Get(),
                             CZorPtr<IQmrtProjectResults>::Query(first.projects.back()).Get());
    EXPECT_TRUE(again.finished);
    EXPECT_TRUE(again.results.empty());
    EXPECT_TRUE(again.projects.empty());
    ASSERT_EQ(again.progress.size(), 1u);
    EXPECT_DOUBLE_EQ(again.progress.front(), 1.0);
    // The progress analysis compiles once; no solution is compiled again.
    EXPECT_EQ(entry_.CompileCount(), compiles + 1);
}

// A task that cannot start (the compile fails) and point servers that fail
// three times in a row both end the run with the model's error, built on
// the results the desktop holds: solution 0, done before, stays.
TEST_F(OptimizationProcedureTest, AFailureEndsTheRunWithTheModelsErrorOnItsStoredResults)
{
    const Seen first = CompleteRun();
    ASSERT_EQ(first.results.size(), 3u);
    CZorPtr<IQmrtMessageBox> process;
    // Solutions finish in any order: the first results that hold solution 0
    // while others still wait.
    CZorPtr<IQmrtAtomicResults> stored;
    for (const auto& results : first.results) {
        CZorPtr<IQmrtAtomicSolution> solution;
        CZorPtr<IQmrtAtomicData>::Query(results)->GetSolution(0, solution);
        if (solution && solution->IsValid(nullptr) && !AllValid(results.Get())) {
            stored = results;
            break;
        }
    }
    ASSERT_TRUE(stored);

    for (const bool compileFails : {true, false}) {
        SCOPED_TRACE(compileFails ? "compile" : "point server");
        const QmrtPointServerStarter previous =
            compileFails ? QmrtSetPointServerStarter(nullptr) : QmrtSetPointServerStarter(&RefuseToStart);
        if (compileFails)
            entry_.FailCompile(ZorRcNew(ZOR_SITE("OptimizationProcedureTest.cpp:Compile"), ZorErrInvalidCall));
        process = Start();
        ASSERT_TRUE(process);
        const Seen seen = Drive(*process, stored.Get());
        entry_.FailCompile(nullptr);
        QmrtSetPointServerStarter(previous);
        process.Reset();

        EXPECT_TRUE(seen.finished);
        ASSERT_EQ(seen.results.size(), 1u);
        CZorPtr<IZorRc> error;
        seen.results.back()->GetError(error);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->GetErrorId(), ZorErrInvalidCall);
        EXPECT_NE(seen.results.back().Get(), stored.Get());
        CZorPtr<IQmrtAtomicSolution> solution;
        CZorPtr<IQmrtAtomicData>::Query(seen.results.back())->GetSolution(0, solution);
        ASSERT_TRUE(solution);
        EXPECT_TRUE(solution->IsValid(nullptr));
        CZorPtr<IZorRc> storedError;
        stored->GetError(storedError);
        EXPECT_FALSE(storedError) << "the delivered results stay as they were";
    }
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
    while (!finished && !ZorIsDeadlinePassed(start, kRunLimit)) {
        process->FetchMessage(message, finished);
        EXPECT_FALSE(message);
        XZorSystem::SleepMicroseconds(1000);
    }
    EXPECT_TRUE(finished);
}

} // namespace
