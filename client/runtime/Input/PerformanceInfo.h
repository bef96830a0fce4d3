// CQmrtPerformanceInfo: one row of the performance chart: a label, a yearly
// rate with its deviation and two display flags. Not stored.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"

#include <cstdint>
#include <string_view>

struct IQmrtPerformanceInfo : IZorBase {
    ZOR_INTERFACE(IQmrtPerformanceInfo, IZorBase, 0xf0978bc6c75e72dd)

    virtual void GetName(CZorPtr<IZorString>& out) = 0;
    // A growth factor minus 1, per year.
    virtual double GetRate() = 0;
    // The chart skips a row whose deviation is not positive.
    virtual double GetDeviation() = 0;
    // Drawn at 0.4 of the full intensity.
    virtual bool IsDimmed() = 0;
    // The run flag of the model results behind the row; false for a project's rows.
    virtual bool GetRunFlag() = 0;
};

class CQmrtPerformanceInfo final : public CZorBaseImpl<CZorObject, IQmrtPerformanceInfo> {
public:
    static constexpr uint64_t kClassId = 0x1421754ce58108e4;

    // The name is copied.
    CQmrtPerformanceInfo(std::u16string_view name, double rate, double deviation, bool dimmed, bool runFlag);

    void GetName(CZorPtr<IZorString>& out) override { out = name_; }
    double GetRate() override { return rate_; }
    double GetDeviation() override { return deviation_; }
    bool IsDimmed() override { return dimmed_; }
    bool GetRunFlag() override { return runFlag_; }

    uint64_t GetClassId() override { return kClassId; }

private:
    ~CQmrtPerformanceInfo() override = default;

    CZorPtr<IZorString> name_;
    const double rate_;
    const double deviation_;
    const bool dimmed_;
    const bool runFlag_;
};
