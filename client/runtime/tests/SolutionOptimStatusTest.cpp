/*
 * Tests CQmrtSolutionOptimStatus by acting out the optimization's handshake by hand. Start reads a
 * project input that carries the posted results. Answered point calls are queued with AddCall.
 * PollFinishedCalls merges them into a new results message and never changes the posted one.
 * FinalMessage and IsFinished report when the solution needs no more work. The fixture builds
 * points, empty three-solution results and stored-count lookups, and Drive loops the whole
 * handshake for generic-variable grids. Further tests cover the worker counts wanted, a
 * point-server starter that refuses and gives its workers back, and the discrete objective's
 * range, exclusions and compile caching.
 */
#include "client/runtime/Execution/OptimizationInterface/AtomicOptimization/SolutionOptimStatus/SolutionOptimStatus.h"

#include "client/runtime/Execution/Atomic/Optimization/AtomicOptimizationCycle/AtomicPointServer.h"
#include "client/runtime/Execution/OptimizationInterface/AtomicOptimization/Discrete/InterfaceMinDiscreteFunction.h"
#include "client/runtime/tests/AtomicPointSupport.h"
#include "client/runtime/tests/FrozenValues.h"
#include "client/runtime/tests/RecordSupport.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/System/System.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace {

using namespace qmrt_point_test;
using namespace qmrt_values_test;

// Default due time for test points, far enough ahead that they stay live; tests pass a due of 1
// where a point must count as expired, as CheckDue confirms for points[1].
constexpr int64_t kFarDue = 4'000'000'000'000'000;
// Solution index that every status, GetSolution call and built point in these tests uses.
constexpr uint64_t kSolution = 2;

class SolutionOptimStatusTest : public QmrtPointTest {
protected:
    // index: the generic variable g's index, or none for a model without
    // generic variables.
    static CZorPtr<IZorObjectMap> Assignment(std::optional<int64_t> index)
    {
        // An empty optional gives a null assignment, the form that nullptr-keyed points and
        // StoredCount lookups use for models without generic variables.
        if (!index)
            return nullptr;
        return ObjectMapOf({{u"g", Integer(*index)}});
    }

    static CZorPtr<IQmrtAtomicPoint> Point(IZorObjectMap* assignment, uint64_t count, double growth,
                                           int64_t due = kFarDue)
    {
        QmrtPointStatistics statistics;
        // Only growth varies between tests; mean is tied to it and years is fixed, so a point
        // differs from another only by assignment, count, growth and due.
        statistics.mean = growth / 10.0;
        statistics.growth = growth;
        statistics.years = 2.0;
        // Each point is keyed to the fixture's model and kSolution, holds the real value x = 0.05,
        // and records count evaluations.
        return CZorPtr<IQmrtAtomicPoint>(
            ZorNew<CQmrtAtomicPoint>(ModelKey().Get(), kSolution, assignment, Values({{u"x", 0.05}}).Get(), count,
                                     due, statistics)
                .Get());
    }

    // Empty results of the model: three solutions.
    CZorPtr<IQmrtAtomicData> EmptyResults()
    {
        return CZorPtr<IQmrtAtomicData>(ZorNew<CQmrtAtomicData>(ProjectInput().Get(), 0).Get());
    }

    static CZorPtr<IQmrtAtomicSolution> Solution(IQmrtAtomicData* data)
    {
        // Returns whatever GetSolution fills in for kSolution, which the callers then dereference.
        CZorPtr<IQmrtAtomicSolution> solution;
        data->GetSolution(kSolution, solution);
        return solution;
    }

    static uint64_t StoredCount(IQmrtAtomicResults* results, IZorObjectMap* assignment)
    {
        // The results are queried as atomic data to reach the solution; a point that is absent
        // reads as count 0, so results with nothing merged yet give 0.
        const auto solution = Solution(CZorPtr<IQmrtAtomicData>::Query(results).Get());
        CZorPtr<IQmrtAtomicPoint> point;
        solution->GetPoint(assignment, point);
        return point ? point->GetEvaluationCount() : 0;
    }

    CZorPtr<IQmrtAtomicResults> Poll(CQmrtSolutionOptimStatus& status, IQmrtProjectInput* input)
    {
        CZorPtr<IQmrtAtomicResults> message;
        // PollFinishedCalls must return no error code; the message stays null when no answered
        // call was ready to merge.
        EXPECT_FALSE(status.PollFinishedCalls(input, message));
        return message;
    }

    static void Answer(CQmrtSolutionOptimStatus& status, IQmrtAtomicPoint* point, IZorRc* rc = nullptr)
    {
        // Wraps the point and return code as an answered call, as if a worker had returned it; a
        // null rc stands for a successful evaluation.
        status.AddCall(ZorNew<CAnsweredPointCall>(CZorPtr<IZorRc>(rc), CZorPtr<IZorBase>(point)).Get());
    }

    static ModelScript NonLinear()
    {
        ModelScript script;
        script.linear = false;
        return script;
    }

    static ModelScript Generic(double deviation, bool linear = true)
    {
        ModelScript script;
        script.linear = linear;
        // One generic variable g with 4 values, so indexes 0 to 3 with mean 1.5 (the objective
        // test reads this range back), and the given deviation for the start draws.
        script.generics.push_back({u"g", 4, 1.5, deviation});
        return script;
    }

    // Plays the optimization's handshake for one status until it is
    // finished: start, evaluate the current point as growth(index) says,
    // merge, re-post the message. The indexes evaluated, in order.
    std::vector<int64_t> Drive(CQmrtSolutionOptimStatus& status, uint64_t budget,
                               const std::function<double(int64_t)>& growth, bool& finalMessage)
    {
        std::vector<int64_t> evaluated;
        finalMessage = false;
        // The first round posts empty results, so the status starts from a solution with no
        // points.
        auto posted = CZorPtr<IQmrtAtomicResults>::Query(EmptyResults());
        // The 50-round cap stops a status that never finishes from hanging the test; the
        // IsFinished check below then reports it.
        for (int round = 0; round < 50 && !status.IsFinished(); ++round) {
            // Each round's input carries the latest posted results and the budget, so the status
            // sees everything merged so far.
            const auto input = ProjectInput(posted.Get(), budget);
            CZorPtr<IQmrtAtomicResults> message;
            // FinalMessage is asked before Start because a status may already owe its closing
            // message from the previous round.
            status.FinalMessage(message, input.Get());
            if (!message && !status.IsFinished()) {
                const CZorPtr<IZorRc> rc = status.Start(input.Get());
                EXPECT_FALSE(rc) << ZorRcTextUtf8(rc);
                // Asked again after Start, which can decide at once that the walk is over; such a
                // message is recorded through finalMessage.
                status.FinalMessage(message, input.Get());
                if (message) {
                    finalMessage = true;
                } else if (!status.IsFinished()) {
                    // A generic-variable search evaluates one assignment at a time, so exactly one
                    // worker is wanted per round.
                    EXPECT_EQ(status.WorkersWanted(), 1u);
                    CZorPtr<IZorBase> value;
                    // The index being evaluated is read from the status's current assignment of g,
                    // and growth(index) decides that point's result.
                    status.CurrentAssignment()->Get(value, XZorString::Of(u"g").Get(), nullptr);
                    const int64_t index = CZorPtr<IZorInteger>::Query(value)->GetValue();
                    evaluated.push_back(index);
                    Answer(status, Point(status.CurrentAssignment(), 1, growth(index)).Get());
                    message = Poll(status, input.Get());
                }
            }
            // posted is only replaced when a message came, so a round without one reuses the same
            // results.
            if (message)
                posted = message;
        }
        EXPECT_TRUE(status.IsFinished());
        const auto solution = Solution(CZorPtr<IQmrtAtomicData>::Query(posted).Get());
        // needsWork is preset and may be written by IsValid; only the validity of the final
        // solution is checked.
        bool needsWork = true;
        EXPECT_TRUE(solution->IsValid(&needsWork));
        return evaluated;
    }
};

TEST_F(SolutionOptimStatusTest, EvaluationsMergeIntoACopyUntilThePointIsComplete)
{
    // Non-linear without a global-iterations constant wants three evaluations of the single point,
    // which the loop below supplies.
    Script(NonLinear());
    const auto registry = qmrt_record_test::Registry<CQmrtAtomicData, CQmrtAtomicSolution, CQmrtAtomicPoint>();
    auto status = ZorNew<CQmrtSolutionOptimStatus>(environment_.Get(), 0, kSolution);
    auto posted = CZorPtr<IQmrtAtomicResults>::Query(EmptyResults());
    auto input = ProjectInput(posted.Get());
    ASSERT_FALSE(status->Start(input.Get()));
    EXPECT_EQ(status->WorkersWanted(), 3u) << "non-linear without OptimizationGlobalIterations";
    EXPECT_EQ(status->CurrentAssignment(), nullptr);

    // Two answered before the first poll: the first merges, the second waits.
    Answer(*status, Point(nullptr, 1, 1.2).Get());
    Answer(*status, Point(nullptr, 1, 1.4).Get());
    Answer(*status, Point(nullptr, 1, 1.1).Get());
    // Each poll merges exactly one queued answer: on count 2 the new message stores 2 evaluations
    // while the results it was built from still store 1.
    for (uint64_t count = 1; count <= 3; ++count) {
        const auto before = qmrt_record_test::Written(posted.Get());
        const auto message = Poll(*status, input.Get());
        ASSERT_TRUE(message) << count;
        // Merging builds a new results object instead of editing posted, and the Written check
        // proves posted is untouched.
        EXPECT_NE(message.Get(), posted.Get());
        EXPECT_EQ(qmrt_record_test::Written(posted.Get()), before) << "the posted results are never changed";
        EXPECT_EQ(StoredCount(message.Get(), nullptr), count);
        EXPECT_EQ(StoredCount(posted.Get(), nullptr), count - 1);
        // Answers stay queued until the third poll takes the last one, which completes the point
        // and finishes the status.
        EXPECT_EQ(status->HasCallsInFlight(), count < 3);
        EXPECT_EQ(status->IsFinished(), count == 3);
        posted = message;
        input = ProjectInput(posted.Get());
    }
    bool needsWork = true;
    EXPECT_TRUE(Solution(CZorPtr<IQmrtAtomicData>::Query(posted).Get())->IsValid(&needsWork));
    EXPECT_FALSE(Poll(*status, input.Get())) << "nothing left to take";
}

TEST_F(SolutionOptimStatusTest, AStoredPointContinuesItsCountAndAnExpiredOneIsReplaced)
{
    Script(NonLinear());
    // Not expired: the stored point has 2 of 3 evaluations, so one worker is wanted and one answer
    // brings it to 3 and finishes. Expired: it is replaced, 3 are wanted, and the answer starts a
    // new count at 1.
    for (const bool expired : {false, true}) {
        const auto data = EmptyResults();
        const auto stored = Point(nullptr, 2, 1.3, expired ? 1 : kFarDue);
        (void)stored->CheckDue();
        Solution(data.Get())->AddPoint(stored.Get(), nullptr);
        const auto input = ProjectInput(CZorPtr<IQmrtAtomicResults>::Query(data).Get());
        auto status = ZorNew<CQmrtSolutionOptimStatus>(environment_.Get(), 0, kSolution);
        ASSERT_FALSE(status->Start(input.Get()));
        EXPECT_EQ(status->WorkersWanted(), expired ? 3u : 1u);
        Answer(*status, Point(nullptr, 1, 1.2).Get());
        const auto message = Poll(*status, input.Get());
        ASSERT_TRUE(message);
        EXPECT_EQ(StoredCount(message.Get(), nullptr), expired ? 1u : 3u);
        EXPECT_EQ(status->IsFinished(), !expired);
    }
}

TEST_F(SolutionOptimStatusTest, AFailedCallSetsTheErrorAndLeavesTheSolution)
{
    Script(ModelScript{});
    auto posted = CZorPtr<IQmrtAtomicResults>::Query(EmptyResults());
    const auto input = ProjectInput(posted.Get());
    auto status = ZorNew<CQmrtSolutionOptimStatus>(environment_.Get(), 0, kSolution);
    ASSERT_FALSE(status->Start(input.Get()));
    const CZorPtr<IZorRc> failure = ZorRcNew(ZOR_SITE("SolutionOptimStatusTest.cpp:Failure"), ZorErrBadData);
    // A failed call carries only a return code and no point.
    Answer(*status, nullptr, failure.Get());
    const auto message = Poll(*status, input.Get());
    ASSERT_TRUE(message);
    CZorPtr<IZorRc> error;
    message->GetError(error);
    // The message holds the very code the call failed with, while the posted results get no error
    // and the solution gains no live point.
    EXPECT_EQ(error.Get(), failure.Get());
    posted->GetError(error);
    EXPECT_FALSE(error);
    EXPECT_EQ(Solution(CZorPtr<IQmrtAtomicData>::Query(message).Get())->CountLivePoints(), 0u);
    // A failure does not finish the status; the point still needs its evaluation.
    EXPECT_FALSE(status->IsFinished());

    // Results of another number of solutions (a refused run's hold one) are
    // not built on: the point goes into fresh results of the run's three,
    // without an error, and the results passed over are traced.
    {
        const ZorTraceCapture traces;
        QmrtTestProjectFields fields;
        fields.atomicInputs = QmrtTestArray({CZorPtr<IZorBase>(AtomicInput())});
        // Builds one-solution results standing in for a refused run's; the status must not merge
        // into them.
        fields.config.QueryFrom(ZorNew<CQmrtProjectConfig>(1, nullptr, 7)->AsBase());
        const auto oneSolution = ZorNew<CQmrtAtomicData>(
            CZorPtr<IQmrtProjectInput>(ZorNew<CQmrtTestProjectInput>(std::move(fields)).Get()).Get(), 0);
        const auto shortInput = ProjectInput(static_cast<IQmrtAtomicResults*>(oneSolution.Get()));
        Answer(*status, Point(nullptr, 1, 1.2).Get());
        const auto fresh = Poll(*status, shortInput.Get());
        ASSERT_TRUE(fresh);
        fresh->GetError(error);
        EXPECT_FALSE(error) << ZorRcTextUtf8(error);
        const auto data = CZorPtr<IQmrtAtomicData>::Query(fresh);
        // The answer lands in fresh three-solution results with one live point, and the
        // one-solution data keeps its single solution.
        EXPECT_EQ(data->GetSolutionCount(), 3u);
        EXPECT_EQ(Solution(data.Get())->CountLivePoints(), 1u);
        EXPECT_EQ(oneSolution->GetSolutionCount(), 1u);
        EXPECT_GE(traces.Count(), 1u);
    }

    // Neither a code nor a point: dropped without a message, traced.
    const ZorTraceCapture traces;
    // A call with neither a code nor a point is traced once and dropped, so polling yields no
    // message and nothing stays in flight.
    Answer(*status, nullptr);
    EXPECT_FALSE(Poll(*status, input.Get()));
    EXPECT_EQ(traces.Count(), 1u);
    EXPECT_FALSE(status->HasCallsInFlight());
}

TEST_F(SolutionOptimStatusTest, TheGridIsWalkedToTheEndOrTheBudget)
{
    struct Case {
        double deviation;
        uint64_t budget;
        size_t evaluated;
        bool finalMessage;
    };
    // Growth highest at index 2, where the start draws land.
    const Case cases[] = {
        {2.0, 0, 4, true},
        {0.01, 0, 4, true}, // every normal draw lands on the visited centre
        {0.01, 3, 3, false},
    };
    for (const Case& c : cases) {
        Script(Generic(c.deviation));
        auto status = ZorNew<CQmrtSolutionOptimStatus>(environment_.Get(), 0, kSolution);
        bool finalMessage = false;
        const auto evaluated =
            Drive(*status, c.budget, [](int64_t i) { return std::vector<double>{1.1, 1.2, 1.5, 1.3}.at(i); },
                  finalMessage);
        EXPECT_EQ(evaluated.size(), c.evaluated) << c.deviation << " " << c.budget;
        // No index may be evaluated twice, whatever the deviation of the start draws.
        EXPECT_EQ(std::set<int64_t>(evaluated.begin(), evaluated.end()).size(), evaluated.size());
        EXPECT_EQ(finalMessage, c.finalMessage) << c.deviation << " " << c.budget;
    }
}

TEST_F(SolutionOptimStatusTest, ARestartHandsKnownPointsToTheSearchInsteadOfWaiting)
{
    Script(Generic(2.0));
    const auto data = EmptyResults();
    const auto solution = Solution(data.Get());
    std::vector<CZorPtr<IQmrtAtomicPoint>> points;
    for (int64_t i = 0; i < 4; ++i) {
        // Four stored points with growth 1.0 to 1.3. Only index 1 has the past due of 1, so it is
        // the one that expires.
        points.push_back(Point(Assignment(i).Get(), 1, 1.0 + 0.1 * static_cast<double>(i), i == 1 ? 1 : kFarDue));
        solution->AddPoint(points.back().Get(), nullptr);
    }
    solution->Complete();
    ASSERT_TRUE(points[1]->CheckDue());
    const auto input = ProjectInput(CZorPtr<IQmrtAtomicResults>::Query(data).Get());
    // The start draw is random: several starts, each from the stored solution.
    for (int start = 0; start < 10; ++start) {
        auto status = ZorNew<CQmrtSolutionOptimStatus>(environment_.Get(), 0, kSolution);
        ASSERT_FALSE(status->Start(input.Get()));
        if (status->GetState() == CQmrtSolutionOptimStatus::kRunning) {
            EXPECT_EQ(status->WorkersWanted(), 1u);
            ASSERT_TRUE(status->CurrentAssignment());
            EXPECT_TRUE(ZorComparable::Compare(status->CurrentAssignment(), Assignment(1).Get()) == 0)
                << "the expired point is the one that needs work";
        } else {
            EXPECT_EQ(status->GetState(), CQmrtSolutionOptimStatus::kFinalMessageDue);
        }
    }
}

TEST_F(SolutionOptimStatusTest, ACompleteSolutionFinishesWithoutCompiling)
{
    Script(ModelScript{});
    const auto data = EmptyResults();
    Solution(data.Get())->AddPoint(Point(nullptr, 1, 1.2).Get(), nullptr);
    // A complete solution is finished at Start, and CompileCount of 0 shows no model was compiled
    // to decide that.
    Solution(data.Get())->Complete();
    auto status = ZorNew<CQmrtSolutionOptimStatus>(environment_.Get(), 0, kSolution);
    ASSERT_FALSE(status->Start(ProjectInput(CZorPtr<IQmrtAtomicResults>::Query(data).Get()).Get()));
    EXPECT_TRUE(status->IsFinished());
    EXPECT_EQ(entry_.CompileCount(), 0);
}

TEST_F(SolutionOptimStatusTest, EvaluationsWantedFollowLinearityAndTheConstant)
{
    struct Case {
        bool linear;
        std::optional<uint64_t> globalIterations;
        uint64_t wanted;
    };
    // Linear wants 1 whatever the constant is. Non-linear wants 3 without
    // OptimizationGlobalIterations, and the constant's value (5) when it is set.
    const Case cases[] = {{true, 5, 1}, {false, {}, 3}, {false, 5, 5}};
    for (const Case& c : cases) {
        ModelScript script;
        script.linear = c.linear;
        script.configuration.globalIterations = c.globalIterations;
        Script(script);
        auto status = ZorNew<CQmrtSolutionOptimStatus>(environment_.Get(), 0, kSolution);
        ASSERT_FALSE(status->Start(ProjectInput().Get()));
        EXPECT_EQ(status->WorkersWanted(), c.wanted) << c.linear;
    }
}

// Parameters the refusing starter last received; the test reads them after restoring the starter
// and then resets them.
CZorPtr<IZorArray> lastParams;

// Replacement point-server starter: it gives no call, records params, and returns
// ZorErrInvalidCall so every start counts as refused.
CZorPtr<IZorRc> RefuseToStartWithParams(uint64_t, uint64_t, IZorBase* params, IZorBase*, CZorPtr<IZorRpcServerCall>& out)
{
    out.Reset();
    lastParams.QueryFrom(params);
    return ZorRcNew(ZOR_SITE("SolutionOptimStatusTest.cpp:Refuse"), ZorErrInvalidCall);
}

TEST_F(SolutionOptimStatusTest, APointServerThatCannotStartGivesItsWorkersBack)
{
    Script(ModelScript{});
    const auto input = ProjectInput();
    auto status = ZorNew<CQmrtSolutionOptimStatus>(environment_.Get(), 0, kSolution);
    ASSERT_FALSE(status->Start(input.Get()));
    // QmrtSetPointServerStarter returns the starter it replaces so it can be put back below.
    const QmrtPointServerStarter previous = QmrtSetPointServerStarter(&RefuseToStartWithParams);
    for (uint64_t attempt = 1; attempt <= 2; ++attempt) {
        CZorPtr<IZorArray> workers;
        // Workers are acquired before each start so AllIdle can show that a refused start hands
        // them back.
        XQmrtCluster::AcquireWorkers(cluster_.Get(), kWorkers, workers);
        ASSERT_FALSE(AllIdle());
        const ZorTraceCapture traces;  // the refused start is traced
        EXPECT_TRUE(status->StartPointServer(input.Get(), workers.Get()));
        EXPECT_EQ(traces.Count(), 1u);
        EXPECT_TRUE(AllIdle());
        // The failed-starts count rises by one per refusal: 1, then 2.
        EXPECT_EQ(status->GetFailedStartsInARow(), attempt);
        EXPECT_FALSE(status->HasCallsInFlight());
    }
    // The real starter is put back before the successful start below, which needs it.
    QmrtSetPointServerStarter(previous);
    ASSERT_TRUE(lastParams);
    // The refused starts were given six parameters, with kSolution at position 2 and 1 at position
    // 5.
    ASSERT_EQ(lastParams->GetCount(), 6u);
    EXPECT_EQ(ZorArrayGetAs<IZorInteger>(lastParams.Get(), 2)->GetValue(), static_cast<int64_t>(kSolution));
    EXPECT_EQ(ZorArrayGetAs<IZorInteger>(lastParams.Get(), 5)->GetValue(), 1);
    lastParams.Reset();

    // A real start resets the count; its answer completes the point.
    CZorPtr<IZorArray> workers;
    XQmrtCluster::AcquireWorkers(cluster_.Get(), kWorkers, workers);
    // A start that succeeds resets the failed-starts count to 0.
    ASSERT_FALSE(status->StartPointServer(input.Get(), workers.Get()));
    EXPECT_EQ(status->GetFailedStartsInARow(), 0u);
    CZorPtr<IQmrtAtomicResults> message;
    // Polls until the real server's answer arrives, sleeping 5 ms between tries.
    while (!message) {
        message = Poll(*status, input.Get());
        if (!message)
            XZorSystem::SleepMicroseconds(5000);
    }
    EXPECT_TRUE(AllIdle());
    EXPECT_TRUE(status->IsFinished());
    CZorPtr<IZorRc> error;
    message->GetError(error);
    EXPECT_FALSE(error) << ZorRcTextUtf8(error);
    // The server's answer is merged as one evaluation with no error, and the workers are idle
    // again.
    EXPECT_EQ(StoredCount(message.Get(), nullptr), 1u);
}

TEST_F(SolutionOptimStatusTest, TheObjectiveDescribesTheGridAndExcludesWhatCannotRun)
{
    ModelScript script = Generic(2.0);
    std::vector<CZorPtr<CQmrtFakeModel>> models;
    // Three fake models, handed out in turn on each compile: the first two valid, the third
    // failing ValidateGenericVariables.
    for (const bool valid : {true, true, false}) {
        models.push_back(ZorNew<CQmrtFakeModel>());
        script.valid = valid;
        ApplyScript(*models.back(), script);
    }
    entry_.HandOutInTurn(models);
    const auto f = ZorNew<CQmrtInterfaceMinDiscreteFunction>(environment_.Get(), nullptr, ProjectInput().Get(), 0);
    // The count is 0 until Open; Open compiles the first model and reads the grid from it.
    EXPECT_EQ(f->GetCount(), 0u);
    ASSERT_FALSE(f->Open());
    ASSERT_TRUE(f->HasDiscreteVariables());
    ZorLabMinDiscreteRange range;
    f->GetRange(0, range);
    // The range matches Generic: indexes 0 to 3, mean 1.5 and the given deviation 2.0.
    EXPECT_EQ(range.lo, 0);
    EXPECT_EQ(range.hi, 3);
    EXPECT_EQ(range.mean, 1.5);
    EXPECT_EQ(range.deviation, 2.0);

    auto position = [](std::vector<int64_t> indexes) {
        // Builds the integer block that stands for a position in the grid, one entry per discrete
        // variable.
        auto block = CZorBlockInteger::New(indexes.size());
        for (size_t i = 0; i < indexes.size(); ++i)
            block->Set(i, indexes[i]);
        return CZorPtr<IZorBlockInteger>(block.Get());
    };
    {
        const ZorTraceCapture traces;  // a position of the wrong length is traced
        EXPECT_TRUE(f->IsExcluded(position({1, 1}).Get())) << "wrong length";
        EXPECT_EQ(traces.Count(), 1u);
    }
    // Positions out of range are excluded without compiling; CompileCount stays at the 1 from
    // Open.
    EXPECT_TRUE(f->IsExcluded(position({4}).Get())) << "index equal to the count";
    EXPECT_TRUE(f->IsExcluded(position({-1}).Get()));
    EXPECT_EQ(entry_.CompileCount(), 1);
    // Each new in-range index compiles the next model in turn: index 2 gets the second (valid) and
    // index 3 the third (invalid). Repeating either one reuses the kept answer.
    EXPECT_FALSE(f->IsExcluded(position({2}).Get())) << "second model: valid";
    EXPECT_TRUE(f->IsExcluded(position({3}).Get())) << "third model: ValidateGenericVariables false";
    EXPECT_TRUE(f->IsExcluded(position({3}).Get()));
    EXPECT_FALSE(f->IsExcluded(position({2}).Get()));
    EXPECT_EQ(entry_.CompileCount(), 3) << "an answer is kept for the objective's life";

    CZorPtr<IZorObjectMap> assignment;
    CZorPtr<IQmcxInterface> model;
    // GetPoint for index 2 returns assignment g = 2 and the second model, the one compiled for
    // that index, with no further compile.
    ASSERT_FALSE(f->GetPoint(position({2}).Get(), &assignment, &model));
    EXPECT_TRUE(ZorComparable::Compare(assignment.Get(), Assignment(2).Get()) == 0);
    EXPECT_EQ(model.Get(), static_cast<IQmcxInterface*>(models[1].Get()));
    EXPECT_EQ(entry_.CompileCount(), 3);

    ModelScript narrow = Generic(0.01);
    Script(narrow);
    // A second objective built under a narrow script reports that script's deviation, 0.01.
    const auto g = ZorNew<CQmrtInterfaceMinDiscreteFunction>(environment_.Get(), nullptr, ProjectInput().Get(), 0);
    ASSERT_FALSE(g->Open());
    g->GetRange(0, range);
    EXPECT_EQ(range.deviation, 0.01);
}

} // namespace
