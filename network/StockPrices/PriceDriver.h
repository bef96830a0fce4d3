// The price driver: a stock's daily prices (kind 0) or volumes (kind 1),
// argument Symbol (also unlabelled). Both kinds share one data cache and
// one mutex, and one download stores both tables.
#pragma once

#include "network/TimeSeries/Driver.h"

#include <cstdint>

inline constexpr char16_t QmyhMutexName[] = u"QMYHYahooH39CBSIF6AL3Z";

inline constexpr int32_t QmyhKindPrice = 0;
inline constexpr int32_t QmyhKindVolume = 1;

class CQmyhTimeSeriesDriver final : public CZorAcFunction<IQmcxTimeSeriesDriver> {
public:
    static constexpr uint64_t kClassId = 0x992091221d15c56b;

    explicit CQmyhTimeSeriesDriver(int32_t kind);

    uint64_t GetClassId() override { return kClassId; }
    [[nodiscard]] CZorPtr<IZorRc> GetSeries(IZorObjectMap* arguments, uint32_t mode,
                                            CZorPtr<IZorLabTableFunction>& out) override;

protected:
    // By kind, prices first.
    int64_t CompareSameClass(CZorObject& other) override;
    int64_t CompareOtherClass(IZorClassId* other) override { return CompareOtherClassTraced(other); }

private:
    ~CQmyhTimeSeriesDriver() override = default;


    QmxxSeriesDriverFrame frame_;
    const int32_t kind_;
};

CZorPtr<IQmcxTimeSeriesDriver> QmyhCreateTimeSeriesDriver(int32_t kind);
