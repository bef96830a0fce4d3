// What the tests of the cluster, the context server and the sections share:
// daily series, the parameters of the worker calls, and a call posted to a
// server and waited for.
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
#include "testing/Strings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace qmrt_worker_test {

inline constexpr double kDaySeconds = 86400.0;
inline constexpr int64_t kDayMicroseconds = 86400000000;

// Points at days 0 .. count - 1 (x in seconds) with log price slope × day.
inline std::vector<std::pair<double, double>> DailySeries(uint64_t count, double slope = 0.0)
{
    std::vector<std::pair<double, double>> points;
    for (uint64_t d = 0; d < count; ++d)
        points.emplace_back(static_cast<double>(d) * kDaySeconds, slope * static_cast<double>(d));
    return points;
}

inline CZorPtr<IZorBase> Integer(int64_t value)
{
    return CZorPtr<IZorBase>(ZorNew<CZorInteger>(value)->AsBase());
}

inline CZorPtr<IZorArray> ArrayOf(std::initializer_list<CZorPtr<IZorBase>> elements)
{
    XZorArray::Builder b;
    XZorArray::New(b);
    for (const CZorPtr<IZorBase>& element : elements)
        XZorArray::Append(b, element.Get());
    CZorPtr<IZorArray> out;
    XZorArray::Freeze(b, out);
    return out;
}

// Real-variable Id → IZorReal.
inline CZorPtr<IZorObjectMap> Values(std::initializer_list<std::pair<const char16_t*, double>> values)
{
    XZorObjectMap::Builder b;
    XZorObjectMap::New(b);
    for (const auto& [id, value] : values)
        b->Set(ZorTestString(id).Get(), ZorNew<CZorReal>(value)->AsBase());
    CZorPtr<IZorObjectMap> out;
    XZorObjectMap::Freeze(b, out);
    return out;
}

// The seven parameters of an open call for the section [start, end] (days).
inline CZorPtr<IZorArray> OpenParams(int64_t startDay, int64_t endDay, int64_t counter = 3)
{
    const auto config = ZorNew<CQmrtProjectConfig>(1, nullptr, 77);
    const auto sources = ZorNew<CZorAcStdSourceFactory>(u"M");
    return ArrayOf({CZorPtr<IZorBase>(static_cast<IQmrtProjectConfig*>(config.Get())), nullptr,
                    CZorPtr<IZorBase>(static_cast<IZorAcStdSourceFactory*>(sources.Get())), Integer(counter),
                    Integer(0), CZorPtr<IZorBase>(ZorNew<CZorTimestamp>(startDay * kDayMicroseconds)->AsBase()),
                    CZorPtr<IZorBase>(ZorNew<CZorTimestamp>(endDay * kDayMicroseconds)->AsBase())});
}

// Kind 1 with an order, kind 0 without.
inline CZorPtr<IZorArray> FitParams(const CZorPtr<IZorObjectMap>& values, int64_t order)
{
    return ArrayOf({Integer(1), CZorPtr<IZorBase>(values.Get()), Integer(order)});
}
inline CZorPtr<IZorArray> DataParams(const CZorPtr<IZorObjectMap>& values)
{
    return ArrayOf({Integer(0), CZorPtr<IZorBase>(values.Get())});
}

// Posts the call and waits for its answer without a time-out, as the
// objective does.
inline CZorPtr<IZorRc> CallAndWait(IZorRpcServer* server, uint64_t id, IZorBase* params, CZorPtr<IZorBase>& result)
{
    result.Reset();
    CZorPtr<IZorRpcServerCall> call;
    if (CZorPtr<IZorRc> rc = server->Call(id, params, call)) {
        ADD_FAILURE() << "the call could not be posted";
        return rc;
    }
    CZorPtr<IZorWaitable> waitable;
    call->GetWaitable(waitable);
    ZorWaitParams wait{0, true};
    EXPECT_FALSE(XZorWinWaitFor::Wait(wait, waitable.Get()));
    EXPECT_TRUE(wait.signalled);
    return call->GetResult(result);
}

// The has-context answer: 1 or 0, -1 for an answer of the wrong kind.
inline int64_t HasContext(IZorRpcServer* server)
{
    CZorPtr<IZorBase> result;
    EXPECT_FALSE(CallAndWait(server, QmrtCallHasContext, nullptr, result));
    const auto answer = CZorPtr<IZorInteger>::Query(result);
    return answer ? answer->GetValue() : -1;
}

} // namespace qmrt_worker_test
