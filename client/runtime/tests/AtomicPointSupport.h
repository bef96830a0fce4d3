// What the tests of the point execution and of the solution status share:
// a cluster of two workers, a scripted model handed to every compile, the
// inputs around it and the point-server call's parameters.
#pragma once

#include "client/runtime/Execution/ParallelServer/Cluster.h"
#include "client/runtime/Execution/ParallelServer/ClusterItem.h"
#include "client/runtime/Interface/RuntimeInterface.h"
#include "testing/runtime/TestTime.h"
#include "client/runtime/tests/WorkerTestSupport.h"
#include "core/common/System/Synchronization/Event.h"
#include "core/common/System/Times/Date.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "testing/runtime/SelfTestPrices.h"
#include "testing/RcCheck.h"
#include "testing/StdSettings.h"
#include "testing/runtime/FakeModel.h"
#include "testing/runtime/InputRecords.h"
#include "testing/runtime/RuntimeTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace qmrt_point_test {

using namespace qmrt_worker_test;

// Where the scripted model's squared residuals vanish: a forecast of 2x
// against a realized rate of 0.1 a year.
inline constexpr double kOptimumX = 0.05;
inline constexpr uint64_t kWorkers = 2;

struct ModelScript {
    bool linear = true;
    QmrtFakeConfiguration configuration;
    // Generic variables: Id, value count, index mean, index deviation.
    struct Generic {
        std::u16string id;
        uint64_t count;
        double mean;
        double deviation;
    };
    std::vector<Generic> generics;
    bool valid = true;
};

class QmrtPointTest : public QmrtRuntimeTest {
protected:
    void SetUp() override
    {
        QmrtRuntimeTest::SetUp();
        ASSERT_FALSE(QmrtSaveCoreSize(static_cast<int64_t>(kWorkers)));
        ASSERT_FALSE(XQmrtCluster::CreateCluster(environment_.Get(), cluster_));
        ASSERT_EQ(cluster_->GetCount(), kWorkers);
    }

    void TearDown() override
    {
        cluster_.Reset();
        ZorTestForgetSettings();
        QmrtRuntimeTest::TearDown();
    }

    // 2026-01-10 12:00 UTC.
    static int64_t StartOfTest() { return QmrtTestTime(2026, 1, 10, 12); }

    static void ApplyScript(CQmrtFakeModel& model, const ModelScript& script)
    {
        constexpr double kSlope = 0.1 * kDaySeconds / 31557600.0;
        model.SetSymbols({u"A", u"B"});
        model.SetPriceSeries(u"A", DailySeries(120, kSlope));
        model.SetPriceSeries(u"B", DailySeries(120, kSlope));
        model.SetHistoricalPeriod(0, 100 * kDayMicroseconds);
        model.AddRealVariable(u"x", -1.0, 1.0);
        for (const auto& g : script.generics)
            model.AddGenericVariable(g.id, g.count, g.mean, g.deviation);
        model.SetLinear(script.linear);
        model.SetValueFollowsVariables(true);
        model.SetConfiguration(script.configuration);
        model.SetValid(script.valid);
        model.SetInterestRates(0.01, 0.02);
        QmrtFakePoint point;
        point.volatility = 1.0;
        point.gradient[u"x"] = 2.0;
        point.second[{u"x", u"x"}] = 0.0;
        model.SetDefaultPoint(point);
    }

    // A new model for every compile of an evaluation: the point server's and
    // each worker's never share a script's state.
    void Script(const ModelScript& script)
    {
        entry_.HandOutNew([script](IZorAcSourceFactory*, CQmrtFakeModel& model) -> CZorPtr<IZorRc> {
            ApplyScript(model, script);
            return nullptr;
        });
    }

    // A new optimization through the runtime's entry, as the desktop starts it.
    CZorPtr<IQmrtMessageBox> Start()
    {
        CZorPtr<IQmrtInterface> entry;
        EXPECT_FALSE(QmrtGetInterface(environment_, entry));
        CZorPtr<IQmrtMessageBox> process;
        const CZorPtr<IZorRc> rc = entry->StartOptimization(process);
        EXPECT_FALSE(rc) << ZorRcTextUtf8(rc);
        return process;
    }

    static CZorPtr<IZorBlockInteger> ModelKey()
    {
        auto key = CZorBlockInteger::New(1);
        key->Set(0, 41);
        return CZorPtr<IZorBlockInteger>(key.Get());
    }

    // The desktop hands every project input in with its identity and name,
    // and the project results it gets back carry them.
    static void NameProject(QmrtTestProjectFields& fields)
    {
        auto identity = CZorBlockInteger::New(1);
        identity->Set(0, 7);
        fields.identity.Assign(identity.Get());
        fields.name = XZorString::Of(u"Portfolio");
    }

    CZorPtr<IQmrtAtomicInput> AtomicInput(IQmrtAtomicResults* previous = nullptr, uint64_t budget = 0)
    {
        QmrtTestAtomicFields fields;
        fields.modelKey = ModelKey();
        fields.sourceIdentity = ModelKey();
        fields.sources.QueryFrom(ZorNew<CZorAcStdSourceFactory>(u"Pm")->AsBase());
        fields.config.QueryFrom(ZorNew<CQmrtTestAtomicConfig>(budget)->AsBase());
        fields.previousResults.Assign(previous);
        return CZorPtr<IQmrtAtomicInput>(ZorNew<CQmrtTestAtomicInput>(std::move(fields)).Get());
    }

    CZorPtr<IQmrtProjectConfig> Config()
    {
        const auto params = ZorNew<CQmrtPortParams>(100.0, 100.0, 1.0, 100.0);
        return CZorPtr<IQmrtProjectConfig>(ZorNew<CQmrtProjectConfig>(3, params->AsBase(), 7).Get());
    }

    CZorPtr<IQmrtProjectInput> ProjectInput(IQmrtAtomicResults* previous = nullptr, uint64_t budget = 0,
                                            IQmrtProjectResults* project = nullptr)
    {
        QmrtTestProjectFields fields;
        fields.atomicInputs = QmrtTestArray({CZorPtr<IZorBase>(AtomicInput(previous, budget))});
        fields.config = Config();
        fields.previousResults.Assign(project);
        NameProject(fields);
        return CZorPtr<IQmrtProjectInput>(ZorNew<CQmrtTestProjectInput>(std::move(fields)).Get());
    }

    // The call's six parameters for solution 2 without generic assignment,
    // on every idle worker.
    CZorPtr<IZorArray> Params(int64_t evaluations)
    {
        CZorPtr<IZorArray> workers;
        XQmrtCluster::AcquireWorkers(cluster_.Get(), kWorkers, workers);
        return QmrtTestArray({CZorPtr<IZorBase>(Config()), CZorPtr<IZorBase>(AtomicInput()), Integer(2), nullptr,
                              CZorPtr<IZorBase>(workers), Integer(evaluations)});
    }

    bool AllIdle() { return XQmrtCluster::CountIdleWorkers(cluster_.Get()) == cluster_->GetCount(); }

    static CZorPtr<IZorRc> WaitForAnswer(IZorRpcServerCall* call, CZorPtr<IZorBase>& result)
    {
        CZorPtr<IZorWaitable> waitable;
        call->GetWaitable(waitable);
        ZorWaitParams wait{0, true};
        if (CZorPtr<IZorRc> rc = XZorWinWaitFor::Wait(wait, waitable.Get()))
            return rc;
        return call->GetResult(result);
    }

    static double RealValue(IZorObjectMap* values, const char16_t* id)
    {
        CZorPtr<IZorBase> value;
        values->Get(value, XZorString::Of(id).Get(), nullptr);
        const auto real = CZorPtr<IZorReal>::Query(value);
        return real ? real->GetValue() : -99.0;
    }

    // Two workers whatever the machine has: the tests follow both of them.
    CZorPtr<IQmxxInterface> environment_{ZorNew<CQmrtFixedProcessorsEnvironment>(kWorkers).Get()};
    QmrtFakeModelEntry entry_;
    CZorPtr<IZorArray> cluster_;
};

// A call answered before it is handed out.
class CAnsweredPointCall final : public CZorBaseImpl<CZorObject, IZorRpcServerCall> {
public:
    CAnsweredPointCall(CZorPtr<IZorRc> rc, CZorPtr<IZorBase> result) : rc_(std::move(rc)), result_(std::move(result))
    {
        (void)event_->Set();
    }

    void GetWaitable(CZorPtr<IZorWaitable>& out) override { out = event_; }
    void Cancel() override {}
    bool IsAnswered() override { return answered_; }
    CZorPtr<IZorRc> GetResult(CZorPtr<IZorBase>& result) override
    {
        result = result_;
        return rc_;
    }
    bool answered_ = true;

private:
    ~CAnsweredPointCall() override = default;

    CZorPtr<IZorRc> rc_;
    CZorPtr<IZorBase> result_;
    CZorPtr<CZorWinEvent> event_ = ZorNew<CZorWinEvent>(false);
};

} // namespace qmrt_point_test
