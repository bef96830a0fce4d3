// CQmdlTotalPerformanceInfo: what the performance chart shows, zero to two
// curves (IQmrtPerformanceInfo) in the caller's order. Immutable.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"

#include <cstdint>

struct IQmrtPerformanceInfo;

struct IQmdlTotalPerformanceInfo : IZorBase {
    ZOR_INTERFACE(IQmdlTotalPerformanceInfo, IZorBase, 0x8af76b7979b93188)

    // Null when index is not below the count.
    virtual void GetCurve(uint64_t index, CZorPtr<IQmrtPerformanceInfo>& out) = 0;
    virtual uint64_t GetCurveCount() = 0;
    // Always true; the chart does not read it.
    virtual bool GetKindFlag() = 0;
};

class CQmdlTotalPerformanceInfo final : public CZorBaseImpl<CZorObject, IQmdlTotalPerformanceInfo> {
public:
    static constexpr uint64_t kClassId = 0x2cc23c48a96e9a2c;

    // kind is accepted for the callers' sake and not kept; a null curve is
    // left out.
    CQmdlTotalPerformanceInfo(uint64_t kind, IQmrtPerformanceInfo* first, IQmrtPerformanceInfo* second);

    void GetCurve(uint64_t index, CZorPtr<IQmrtPerformanceInfo>& out) override;
    uint64_t GetCurveCount() override;
    bool GetKindFlag() override { return true; }
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CQmdlTotalPerformanceInfo() override = default;

    CZorPtr<IZorArray> curves_;
};
