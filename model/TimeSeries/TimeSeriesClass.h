// The structure a formula receives from the series procedures: its members
// turn the series into functions of time, and the session takes the series
// itself out of it through IQmcxTimeSeriesFactory.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/AcClass.h"
#include "model/Session/Session.h"
#include "model/TimeSeries/AcTimeSeries.h"

#include <cstdint>

struct IQmcxTimeSeriesFactory : IZorBase {
    ZOR_INTERFACE(IQmcxTimeSeriesFactory, IZorBase, 0x4df16671f66ff18d)

    // The held series with a reference added; null when none is held.
    virtual void GetTimeSeries(CZorPtr<IQmcxAcTimeSeries>& out) = 0;
};

class CQmcxTimeSeriesClass final : public CZorBaseImpl<CZorObject, IZorAcClass, IQmcxTimeSeriesFactory> {
public:
    static constexpr uint64_t kClassId = 0x5e69d1c1499dc82e;

    // Over a series made elsewhere (a synthetic history's).
    CQmcxTimeSeriesClass(IQmcxSession* session, IQmcxAcTimeSeries* series);
    // Over a new series of the driver and the call's whole argument map.
    CQmcxTimeSeriesClass(IQmcxSession* session, IZorBase* driver, IZorBase* arguments);

    uint64_t GetClassId() override { return kClassId; }
    // By the series alone; the session is not compared.
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override;

    // "Value": the function of time taking X at once; "Function": the
    // procedure that fixes options first; "Events": the series point by
    // point. Anything else, and every name without a session, is 0x3002.
    uint32_t GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out) override;
    // "Class.TimeSeriesClass".
    void GetClassText(CZorPtr<IZorString>& out) override;

    void GetTimeSeries(CZorPtr<IQmcxAcTimeSeries>& out) override { out = series_; }

private:
    ~CQmcxTimeSeriesClass() override = default;

    const CZorPtr<IQmcxSession> session_;
    const CZorPtr<IQmcxAcTimeSeries> series_;
};
