// What the tests and benchmarks of the optimization's workers share: an
// environment, tables of points, the parameters of the worker calls, and a
// call posted to a worker and waited for as the objective waits.
#pragma once

#include "client/runtime/Execution/ParallelServer/WorkerCalls.h"
#include "client/runtime/Input/Config/ProjectConfig.h"
#include "core/common/Interaction/InterThread/InterThread.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/System/Synchronization/WaitFor.h"
#include "core/common/System/Times/Date.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Reals.h"
#include "math/ac/Interface/SourceFactory/StdSourceFactory/AcStdSourceFactory.h"
#include "numerics/Geometry/GraphicalFunction/TableFunction.h"
#include "project/storage/Environment/ExecutionEnvironment.h"

#include <cstdint>
#include <utility>
#include <vector>

inline constexpr int64_t kQmrtTestDay = 86400000000;

inline CZorPtr<IQmxxInterface> QmrtTestEnvironment()
{
    CZorPtr<IQmxxInterface> environment;
    QmxxCreateInterface(environment);
    return environment;
}

// A real environment that offers a fixed number of processors, so that a
// test sized for several workers gets them on a machine with fewer
// processors: the workers then share what the machine has.
class CQmrtFixedProcessorsEnvironment final : public CZorBaseImpl<CZorObject, IQmxxInterface> {
public:
    static constexpr uint64_t kClassId = 0x3c1e9a7d52b4f806;

    explicit CQmrtFixedProcessorsEnvironment(uint64_t processors) : processors_(processors)
    {
        QmxxCreateInterface(real_);
    }

    uint64_t GetClassId() override { return kClassId; }
    bool IsSet() override { return real_->IsSet(); }
    void Set() override { real_->Set(); }
    uint64_t GetStopLevel() override { return real_->GetStopLevel(); }
    void SetStopLevel(uint64_t level) override { real_->SetStopLevel(level); }
    void ReportError(IZorRc* rc) override { real_->ReportError(rc); }
    uint64_t GetProcessorCount() override { return processors_; }
    void GetTimeZone(CZorPtr<IZorTimeZone>& out) override { real_->GetTimeZone(out); }
    void GetDate(int64_t time, CZorPtr<IZorDate>& out) override { real_->GetDate(time, out); }

private:
    ~CQmrtFixedProcessorsEnvironment() override = default;

    const uint64_t processors_;
    CZorPtr<IQmxxInterface> real_;
};

// The points (x, y) as an immutable table.
inline CZorPtr<IZorLabTableFunction> QmrtTestTable(const std::vector<std::pair<double, double>>& points)
{
    auto block = ZorNew<CZorBlockRealV>(2 * points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        block->Set(2 * i, points[i].first);
        block->Set(2 * i + 1, points[i].second);
    }
    CZorPtr<IZorLabTableFunction> table;
    CZorLabTableFunctionV::Freeze(block, table);
    return table;
}

inline CZorPtr<IZorBase> QmrtTestInteger(int64_t value)
{
    return CZorPtr<IZorBase>(ZorNew<CZorInteger>(value)->AsBase());
}

inline CZorPtr<IZorArray> QmrtTestArray(const std::vector<CZorPtr<IZorBase>>& elements)
{
    XZorArray::Builder b;
    XZorArray::New(b);
    for (const CZorPtr<IZorBase>& element : elements)
        XZorArray::Append(b, element.Get());
    CZorPtr<IZorArray> out;
    XZorArray::Freeze(b, out);
    return out;
}

// The seven parameters of an open call for the section of days
// [startDay, endDay], with an empty source collection named "M".
inline CZorPtr<IZorArray> QmrtTestOpenParams(int64_t startDay, int64_t endDay, int64_t counter = 3)
{
    const auto config = ZorNew<CQmrtProjectConfig>(1, nullptr, 77);
    const auto sources = ZorNew<CZorAcStdSourceFactory>(u"M");
    return QmrtTestArray({CZorPtr<IZorBase>(static_cast<IQmrtProjectConfig*>(config.Get())), nullptr,
                          CZorPtr<IZorBase>(static_cast<IZorAcStdSourceFactory*>(sources.Get())),
                          QmrtTestInteger(counter), QmrtTestInteger(0),
                          CZorPtr<IZorBase>(ZorNew<CZorTimestamp>(startDay * kQmrtTestDay)->AsBase()),
                          CZorPtr<IZorBase>(ZorNew<CZorTimestamp>(endDay * kQmrtTestDay)->AsBase())});
}

// Kind 1 with an order.
inline CZorPtr<IZorArray> QmrtTestFitParams(IZorObjectMap* values, int64_t order)
{
    return QmrtTestArray({QmrtTestInteger(1), CZorPtr<IZorBase>(values), QmrtTestInteger(order)});
}

// Posts the call and waits for its answer without a time-out; a call that
// cannot be posted or waited for gives that failure.
inline CZorPtr<IZorRc> QmrtTestCall(IZorRpcServer* server, uint64_t id, IZorBase* params, CZorPtr<IZorBase>& result)
{
    result.Reset();
    CZorPtr<IZorRpcServerCall> call;
    if (CZorPtr<IZorRc> rc = server->Call(id, params, call))
        return rc;
    CZorPtr<IZorWaitable> waitable;
    call->GetWaitable(waitable);
    ZorWaitParams wait{0, true};
    if (CZorPtr<IZorRc> rc = XZorWinWaitFor::Wait(wait, waitable.Get()))
        return rc;
    return call->GetResult(result);
}
