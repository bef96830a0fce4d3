/*
 * Tests the cluster of worker items. It checks that the cluster's size follows the saved core
 * size, that acquiring takes idle items in order and releasing returns them, and that a worker's
 * server accepts evaluations only between opening and closing a context. It also checks that
 * releasing a batch posts every close before waiting for any. Real clusters run over a fresh test
 * environment and the fake model entry. The last test instead builds items over logging servers,
 * so the order of closes and waits can be read from one shared log.
 */
#include "client/runtime/Execution/ParallelServer/Cluster.h"

#include "client/runtime/Execution/Atomic/Optimization/OptRsData.h"
#include "client/runtime/Execution/ParallelServer/ClusterItem.h"
#include "client/runtime/tests/WorkerTestSupport.h"
#include "core/common/Object/Object.h"
#include "core/common/System/Synchronization/Event.h"
#include "testing/RcCheck.h"
#include "testing/StdSettings.h"
#include "testing/TraceCapture.h"
#include "testing/runtime/FakeModel.h"
#include "testing/runtime/RuntimeTest.h"
#include "testing/runtime/SelfTestPrices.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace qmrt_worker_test;

// A worker's call entry that notes every close posted to it and every wait
// for one, in a log that several of them share; its calls are answered at once.
class CLoggingServer final : public CZorBaseImpl<CZorObject, IZorRpcServer> {
public:
    // The log is held by reference, so it must outlive the server and every call the server hands
    // out.
    CLoggingServer(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}

    CZorPtr<IZorRc> Call(uint64_t id, IZorBase*, CZorPtr<IZorRpcServerCall>& out) override
    {
        // Close calls are logged apart from every other call id.
        log_.push_back((id == QmrtCallCloseContext ? "close " : "call ") + name_);
        // Every call is answered at once, because its event is set when the call is built.
        out = ZorNew<CCall>(log_, name_);
        return nullptr;
    }
    // Closing the server itself does nothing and succeeds.
    CZorPtr<IZorRc> Close() override { return nullptr; }

private:
    class CCall final : public CZorBaseImpl<CZorObject, IZorRpcServerCall> {
    public:
        CCall(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name))
        {
            (void)event_->Set();
        }
        void GetWaitable(CZorPtr<IZorWaitable>& out) override
        {
            // Logging here is what shows when the release starts waiting on this worker.
            log_.push_back("wait " + name_);
            out = event_;
        }
        void Cancel() override {}
        bool IsAnswered() override { return true; }
        CZorPtr<IZorRc> GetResult(CZorPtr<IZorBase>& result) override
        {
            // Answers with no result and a success code.
            result.Reset();
            return nullptr;
        }

    private:
        ~CCall() override = default;
        std::vector<std::string>& log_;
        const std::string name_;
        const CZorPtr<CZorWinEvent> event_ = ZorNew<CZorWinEvent>(false);
    };

    ~CLoggingServer() override = default;
    std::vector<std::string>& log_;
    const std::string name_;
};

// A cluster over a fresh environment, with "CoreSize" written first when
// asked; the settings object is dropped again before the leak check.
class ClusterTest : public QmrtRuntimeTest {
protected:
    void TearDown() override
    {
        ZorTestForgetSettings();
        QmrtRuntimeTest::TearDown();
    }

    // Asserts that the setting was written.
    static void SetCoreSize(int64_t size) { ASSERT_FALSE(QmrtSaveCoreSize(size)); }

    CZorPtr<IZorArray> Create()
    {
        CZorPtr<IZorArray> cluster;
        // Expects both a success code and a non-null cluster.
        EXPECT_FALSE(XQmrtCluster::CreateCluster(environment_.Get(), cluster));
        EXPECT_TRUE(cluster);
        return cluster;
    }

    // Returns null when the element is not a cluster item; no server is asked for then.
    static CZorPtr<IZorRpcServer> ServerOf(IZorArray* cluster, uint64_t i)
    {
        const auto item = ZorArrayGetAs<IQmrtClusterItem>(cluster, i);
        CZorPtr<IZorRpcServer> server;
        if (item)
            item->GetServer(server);
        return server;
    }

    // One symbol with 100 daily points, each point weighing 1.
    CQmrtFakeModel& ScriptOneSymbol()
    {
        // Configures the entry's shared model in place and returns it so tests can add to the
        // script.
        CQmrtFakeModel& model = entry_.Model();
        model.SetSymbols({u"A"});
        model.SetPriceSeries(u"A", DailySeries(100));
        QmrtFakePoint point;
        point.volatility = 1.0;
        model.SetDefaultPoint(point);
        return model;
    }

    QmrtFakeModelEntry entry_;
    CZorPtr<IQmxxInterface> environment_ = QmrtTestEnvironment();
};

TEST_F(ClusterTest, OneWorkerPerUsableProcessorEndsWithTheCluster)
{
    // One saved core gives one usable processor and so exactly one worker.
    SetCoreSize(1);
    ASSERT_EQ(environment_->GetProcessorCount(), 1u);
    // Counted once the settings are cached: what the cluster adds must all go.
    const int64_t before = ZorLiveObjectCount();
    {
        CZorPtr<IZorArray> cluster = Create();
        ASSERT_EQ(cluster->GetCount(), 1u);
        // A new worker starts with no context open.
        EXPECT_EQ(HasContext(ServerOf(cluster.Get(), 0).Get()), 0);
    }
    // Dropping the cluster joins the worker's thread, which lets go of its
    // handler: nothing of it is left once the release returns.
    EXPECT_EQ(ZorLiveObjectCount(), before);
}

TEST_F(ClusterTest, AcquiringTakesIdleItemsInOrderAndAtMostAsAskedFor)
{
    // Three cores are saved, but the test only requires at least one worker and works for any
    // size.
    SetCoreSize(3);
    const auto cluster = Create();
    const uint64_t size = cluster->GetCount();
    ASSERT_GE(size, 1u);
    EXPECT_EQ(XQmrtCluster::CountIdleWorkers(cluster.Get()), size);

    // Asking for zero still gives an array, just an empty one.
    CZorPtr<IZorArray> none;
    XQmrtCluster::AcquireWorkers(cluster.Get(), 0, none);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->GetCount(), 0u);

    CZorPtr<IZorArray> first;
    XQmrtCluster::AcquireWorkers(cluster.Get(), 1, first);
    ASSERT_EQ(first->GetCount(), 1u);
    const auto taken = ZorArrayGetAs<IQmrtClusterItem>(first.Get(), 0);
    // The first idle item in cluster order is taken, and the batch holds that same item object.
    EXPECT_EQ(taken.Get(), ZorArrayGetAs<IQmrtClusterItem>(cluster.Get(), 0).Get());
    EXPECT_TRUE(taken->IsBusy());
    // A busy item cannot be acquired a second time.
    EXPECT_FALSE(taken->TryAcquire());
    EXPECT_EQ(XQmrtCluster::CountIdleWorkers(cluster.Get()), size - 1);

    // More than are idle: the idle ones.
    CZorPtr<IZorArray> rest;
    // Asking for more than are idle gives only the idle ones, with no error.
    XQmrtCluster::AcquireWorkers(cluster.Get(), size + 5, rest);
    EXPECT_EQ(rest->GetCount(), size - 1);
    EXPECT_EQ(XQmrtCluster::CountIdleWorkers(cluster.Get()), 0u);

    // Each item is released on its own through the cluster's array.
    for (uint64_t i = 0; i < size; ++i)
        ZorArrayGetAs<IQmrtClusterItem>(cluster.Get(), i)->ReleaseWorker();
    EXPECT_EQ(XQmrtCluster::CountIdleWorkers(cluster.Get()), size);
}

TEST_F(ClusterTest, WorkerAnswersEvaluateOnlyWithAContextAndUnknownCallsAtOnce)
{
    SetCoreSize(1);
    // With no symbols, any evaluation has no points.
    entry_.Model().SetSymbols({});
    const auto cluster = Create();
    const auto server = ServerOf(cluster.Get(), 0);
    const auto fit = FitParams(Values({}), 0);
    CZorPtr<IZorBase> result;

    // Every refused call is traced by the worker.
    ZorTraceCapture traces;
    // An evaluation before any context is open is refused, and so is an unknown id, each at its
    // own site.
    EXPECT_TRUE(FailedWith(QmrtTestCall(server.Get(), QmrtCallEvaluate, fit.Get(), result), 0x7ce41f53a153e584,
                           ZorErrInvalidCall, 0));
    EXPECT_TRUE(FailedWith(QmrtTestCall(server.Get(), 0x1234, nullptr, result), 0xc1cd0c818981aa68,
                           ZorErrInvalidCall, 0));
    EXPECT_EQ(traces.Count(), 2u);
    traces.Clear();
    EXPECT_EQ(HasContext(server.Get()), 0);

    // Opening answers with no result and leaves one context.
    ASSERT_FALSE(QmrtTestCall(server.Get(), QmrtCallOpenContext, OpenParams(0, 60).Get(), result));
    EXPECT_FALSE(result);
    EXPECT_EQ(HasContext(server.Get()), 1);
    ASSERT_FALSE(QmrtTestCall(server.Get(), QmrtCallEvaluate, fit.Get(), result));
    const auto reply = CZorPtr<IQmrtOptRsData>::Query(result);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->GetWeight(), 0.0) << "a model without symbols has no points";

    // Closing is not traced and leaves no context.
    ASSERT_FALSE(QmrtTestCall(server.Get(), QmrtCallCloseContext, nullptr, result));
    EXPECT_EQ(HasContext(server.Get()), 0);
    EXPECT_EQ(traces.Count(), 0u);
    // After a close, an evaluation is refused again exactly as it was before the open.
    EXPECT_TRUE(FailedWith(QmrtTestCall(server.Get(), QmrtCallEvaluate, fit.Get(), result), 0x7ce41f53a153e584,
                           ZorErrInvalidCall, 0));
    EXPECT_EQ(traces.Count(), 1u);
}

TEST_F(ClusterTest, ASecondOpenReplacesTheFirstContext)
{
    SetCoreSize(1);
    ScriptOneSymbol();
    const auto cluster = Create();
    const auto server = ServerOf(cluster.Get(), 0);
    const auto fit = FitParams(Values({}), 0);

    // Days 30 to 40, then days 30 to 50: one unit of weight per day.
    const auto weightAfterOpening = [&](int64_t endDay) {
        CZorPtr<IZorBase> result;
        // Each open compiles the model anew.
        EXPECT_FALSE(QmrtTestCall(server.Get(), QmrtCallOpenContext, OpenParams(0, endDay).Get(), result));
        EXPECT_FALSE(QmrtTestCall(server.Get(), QmrtCallEvaluate, fit.Get(), result));
        const auto reply = CZorPtr<IQmrtOptRsData>::Query(result);
        return reply ? reply->GetWeight() : -1.0;
    };
    // Days 30 to 40 inclusive are 11 days, and 30 to 50 are 21. The second weight shows that the
    // first context was replaced, not kept alongside.
    EXPECT_EQ(weightAfterOpening(40), 11.0);
    EXPECT_EQ(weightAfterOpening(50), 21.0);
    // One compile per open.
    EXPECT_EQ(entry_.CompileCount(), 2);
    // Still a single context after two opens.
    EXPECT_EQ(HasContext(server.Get()), 1);
}

TEST_F(ClusterTest, AnItemIsIdleOnlyOnceItsWorkerHasClosedItsContext)
{
    SetCoreSize(1);
    CQmrtFakeModel& model = ScriptOneSymbol();
    // Makes an evaluation slow enough to still be queued or running when the item is released.
    model.SetWorkPerEvaluation(200000);
    const auto cluster = Create();
    CZorPtr<IZorArray> batch;
    XQmrtCluster::AcquireWorkers(cluster.Get(), 1, batch);
    const auto item = ZorArrayGetAs<IQmrtClusterItem>(batch.Get(), 0);
    const auto server = ServerOf(batch.Get(), 0);

    CZorPtr<IZorBase> result;
    ASSERT_FALSE(QmrtTestCall(server.Get(), QmrtCallOpenContext, OpenParams(0, 90).Get(), result));
    // A slow evaluation still queued or running when the item is released.
    CZorPtr<IZorRpcServerCall> evaluation;
    // Posted without waiting, so it is still outstanding at the release.
    ASSERT_FALSE(server->Call(QmrtCallEvaluate, FitParams(Values({}), 0).Get(), evaluation));
    // The release posts the close behind the evaluation on the same worker and waits for it. By
    // the time it returns, the evaluation is answered, the context is gone and the item is idle.
    item->ReleaseWorker();
    EXPECT_TRUE(evaluation->IsAnswered()) << "the close waits behind the calls before it";
    EXPECT_FALSE(item->IsBusy());
    EXPECT_EQ(HasContext(server.Get()), 0);
    // The evaluation still succeeds: the close did not cancel it.
    EXPECT_FALSE(evaluation->GetResult(result));
}

// The closes of a batch are all posted before the first is waited for, so
// its workers drop their contexts at the same time.
TEST_F(ClusterTest, ReleasingABatchPostsEveryCloseBeforeItWaits)
{
    std::vector<std::string> log;
    std::vector<CZorPtr<IZorBase>> items;
    for (const char* name : {"A", "B"}) {
        const auto server = ZorNew<CLoggingServer>(log, name);
        // Each item wraps a logging server directly, outside any cluster.
        const auto item = ZorNew<CQmrtClusterItem>(static_cast<IZorRpcServer*>(server.Get()));
        // Acquired so that the batch release has busy items to close.
        ASSERT_TRUE(item->TryAcquire());
        items.push_back(CZorPtr<IZorBase>(item->AsBase()));
    }
    const auto batch = QmrtTestArray(items);
    XQmrtCluster::ReleaseWorkers(batch.Get());
    // All closes come first and then the waits, each in batch order.
    EXPECT_EQ(log, (std::vector<std::string>{"close A", "close B", "wait A", "wait B"}));
    // Both items are idle after the release.
    EXPECT_EQ(XQmrtCluster::CountIdleWorkers(batch.Get()), 2u);
}

} // namespace
