// The economic-series driver: arguments Symbol (the series id, also
// unlabelled) and Archival (a bool formula, false when absent). All
// economic drivers of the process share one data cache and one mutex.
#pragma once

#include "network/TimeSeries/Driver.h"

#include <cstdint>

// The family's cross-process mutex.
inline constexpr char16_t QmfeMutexName[] = u"QMFEEconomicData7SL8VP9ME3JF8Z0LW";

class CQmfeTimeSeriesDriver final : public CZorAcFunction<IQmcxTimeSeriesDriver> {
public:
    static constexpr uint64_t kClassId = 0xca58ad8cef877ebb;

    CQmfeTimeSeriesDriver();

    uint64_t GetClassId() override { return kClassId; }
    [[nodiscard]] CZorPtr<IZorRc> GetSeries(IZorObjectMap* arguments, uint32_t mode,
                                            CZorPtr<IZorLabTableFunction>& out) override;

protected:
    // Every economic driver is the same source.
    int64_t CompareSameClass(CZorObject&) override { return 0; }
    int64_t CompareOtherClass(IZorClassId* other) override { return CompareOtherClassTraced(other); }

private:
    ~CQmfeTimeSeriesDriver() override = default;


    QmxxSeriesDriverFrame frame_;
};

CZorPtr<IQmcxTimeSeriesDriver> QmfeCreateTimeSeriesDriver();
