#include "client/runtime/Execution/OptimizationProcedure/WorkerHandOut.h"

#include "client/runtime/Execution/OptimizationInterface/AtomicOptimization/SolutionOptimStatus/SolutionOptimStatus.h"
#include "client/runtime/Execution/ParallelServer/Cluster.h"
#include "client/runtime/Execution/ParallelServer/ClusterItem.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An item whose worker needs no thread: busy until the test says so.
class CIdleItem final : public CZorBaseImpl<CZorObject, IQmrtClusterItem> {
public:
    bool IsBusy() override { return busy_; }
    bool TryAcquire() override
    {
        if (busy_)
            return false;
        busy_ = true;
        return true;
    }
    void ReleaseWorker() override { busy_ = false; }
    void StartClose() override {}
    void GetServer(CZorPtr<IZorRpcServer>& out) override { out.Reset(); }

private:
    ~CIdleItem() override = default;
    bool busy_ = false;
};

// Wants a number of hand-overs and keeps the workers of each, as a point
// server does while it runs; or refuses every start, giving the workers back.
class CWantingStatus final : public CZorBaseImpl<CZorObject, IQmrtSolutionOptimStatus> {
public:
    CWantingStatus(uint64_t n, bool refuse) : wanted(n), refuse_(refuse) {}

    bool HasCallsInFlight() override { return false; }
    void AddCall(IZorRpcServerCall*) override {}
    CZorPtr<IZorRc> PollFinishedCalls(IQmrtProjectInput*, CZorPtr<IQmrtAtomicResults>& message) override
    {
        message.Reset();
        return nullptr;
    }
    CZorPtr<IZorRc> Start(IQmrtProjectInput*) override { return nullptr; }
    void FinalMessage(CZorPtr<IQmrtAtomicResults>& message, IQmrtProjectInput*) override { message.Reset(); }
    bool IsFinished() override { return false; }
    uint64_t WorkersWanted() override { return wanted; }
    CZorPtr<IZorRc> StartPointServer(IQmrtProjectInput*, IZorArray* workers) override
    {
        if (refuse_) {
            for (uint64_t k = 0; k < workers->GetCount(); ++k)
                ZorArrayGetAs<IQmrtClusterItem>(workers, k)->ReleaseWorker();
            ++failedStarts_;
            return ZorRcNew(ZOR_SITE("WorkerHandOutTest.cpp:Refuse"), ZorErrInvalidCall);
        }
        batches.push_back(workers->GetCount());
        return nullptr;
    }
    uint64_t GetFailedStartsInARow() override { return failedStarts_; }

    std::vector<uint64_t> batches;
    uint64_t wanted;

private:
    ~CWantingStatus() override = default;
    bool refuse_;
    uint64_t failedStarts_ = 0;
};

CZorPtr<IZorArray> Cluster(uint64_t size)
{
    XZorArray::Builder b;
    XZorArray::New(b);
    for (uint64_t k = 0; k < size; ++k)
        XZorArray::Append(b, static_cast<IQmrtClusterItem*>(ZorNew<CIdleItem>().Get()));
    CZorPtr<IZorArray> out;
    XZorArray::Freeze(b, out);
    return out;
}

class WorkerHandOutTest : public ZorLeakCheckTest {};

// The hand-out the optimization procedure runs, at successive scans over
// the same statuses: at each, every status's batch is the workers idle as
// the hand-out reaches it over the hand-overs still wanted, the earlier
// statuses in scan order served first, whatever an earlier hand-out gave.
TEST_F(WorkerHandOutTest, EachHandOutSpreadsTheWorkersIdleThenOverTheHandOversWanted)
{
    struct Step {
        uint64_t idle;
        // Hand-overs each status wants at this scan, in scan order (all in
        // one model row).
        std::vector<uint64_t> wanted;
        // The batch sizes each status got.
        std::vector<std::vector<uint64_t>> batches;
        uint64_t idleAfter;
    };
    struct HandOutCase {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<HandOutCase> cases = {
        {"8 idle, one status wanting three: 8 / 3 once for it", {{8, {3}, {{2, 2, 2}}, 2}}},
        {"8 idle, three statuses wanting one each: 2, 3 and 3", {{8, {1, 1, 1}, {{2}, {3}, {3}}, 0}}},
        {"2 idle, three hand-overs: the batch is 1", {{2, {3}, {{1, 1}}, 0}}},
        {"none idle", {{0, {2, 1}, {{}, {}}, 0}}},
        {"more workers than wanted", {{5, {1, 2}, {{1}, {2, 2}}, 0}}},
        {"a later hand-out with more idle workers than the first gives larger batches",
         {{2, {3}, {{1, 1}}, 0}, {8, {1}, {{8}}, 0}}},
        {"a later hand-out spreads what is idle then over what is wanted then",
         {{8, {1, 1, 1}, {{2}, {3}, {3}}, 0}, {8, {0, 0, 1}, {{}, {}, {8}}, 0}}},
        {"a later hand-out with fewer idle workers serves the earlier statuses first",
         {{8, {1, 1, 0}, {{4}, {4}, {}}, 0}, {2, {0, 1, 1}, {{}, {1}, {1}}, 0}}},
        {"a status the first idle workers do not reach is served at the next",
         {{2, {1, 1, 1}, {{1}, {1}, {}}, 0}, {4, {0, 0, 1}, {{}, {}, {4}}, 0}}},
    };
    // A status that wants nothing at a step is traced as it is passed over.
    const ZorTraceCapture traces;
    for (const HandOutCase& c : cases) {
        SCOPED_TRACE(c.name);
        QmrtStatusGrid grid(1);
        std::vector<CZorPtr<CWantingStatus>> statuses;
        for (size_t k = 0; k < c.steps.front().wanted.size(); ++k) {
            statuses.push_back(ZorNew<CWantingStatus>(0, false));
            grid[0].push_back(CZorPtr<IQmrtSolutionOptimStatus>(statuses.back().Get()));
        }
        for (size_t step = 0; step < c.steps.size(); ++step) {
            SCOPED_TRACE(step);
            const Step& s = c.steps[step];
            const CZorPtr<IZorArray> cluster = Cluster(s.idle);
            uint64_t total = 0;
            for (size_t k = 0; k < statuses.size(); ++k) {
                statuses[k]->wanted = s.wanted[k];
                statuses[k]->batches.clear();
                total += s.wanted[k];
            }
            uint64_t failedModel = 99;
            EXPECT_FALSE(XQmrtWorkerHandOut::HandOutWorkers(grid, cluster.Get(), nullptr, total, failedModel));
            for (size_t k = 0; k < statuses.size(); ++k)
                EXPECT_EQ(statuses[k]->batches, s.batches[k]) << "status " << k;
            EXPECT_EQ(XQmrtCluster::CountIdleWorkers(cluster.Get()), s.idleAfter);
            EXPECT_EQ(failedModel, 99u);
        }
    }
}

// Starts are counted across the scans: the third refusal in a row names the
// status's model and stops the hand-out, and every refused worker is idle.
TEST_F(WorkerHandOutTest, ThirdRefusedStartInARowEndsTheHandOutWithItsModel)
{
    const CZorPtr<IZorArray> cluster = Cluster(4);
    const auto served = ZorNew<CWantingStatus>(1, false);
    const auto refusing = ZorNew<CWantingStatus>(1, true);
    QmrtStatusGrid grid(2);
    grid[0].push_back(CZorPtr<IQmrtSolutionOptimStatus>(served.Get()));
    grid[1].push_back(CZorPtr<IQmrtSolutionOptimStatus>(refusing.Get()));

    uint64_t failedModel = 99;
    const ZorTraceCapture traces;  // each refused start is traced
    EXPECT_FALSE(XQmrtWorkerHandOut::HandOutWorkers(grid, cluster.Get(), nullptr, 2, failedModel));
    ASSERT_EQ(served->batches, std::vector<uint64_t>{2});
    // The served status keeps its workers; the refusing one sees the rest.
    grid[0].clear();
    EXPECT_FALSE(XQmrtWorkerHandOut::HandOutWorkers(grid, cluster.Get(), nullptr, 1, failedModel));
    const CZorPtr<IZorRc> rc = XQmrtWorkerHandOut::HandOutWorkers(grid, cluster.Get(), nullptr, 1, failedModel);
    ASSERT_TRUE(rc);
    EXPECT_EQ(rc->GetErrorId(), ZorErrInvalidCall);
    EXPECT_EQ(failedModel, 1u);
    EXPECT_EQ(XQmrtCluster::CountIdleWorkers(cluster.Get()), 2u);
    EXPECT_EQ(traces.Count(), 3u);
}

} // namespace
