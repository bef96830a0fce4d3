/*
 * Keeps the chart's curves in a frozen array. Null curves are skipped, so a null first curve and a
 * set second one give a single curve at index 0.
 */
#include "desktop/Controls/ModelPerformance/TotalPerformanceInfo.h"

#include "client/runtime/Input/PerformanceInfo.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"

CQmdlTotalPerformanceInfo::CQmdlTotalPerformanceInfo(uint64_t, IQmrtPerformanceInfo* first,
                                                     IQmrtPerformanceInfo* second)
{
    XZorArray::Builder builder;
    XZorArray::New(builder);
    for (IQmrtPerformanceInfo* curve : {first, second})
        if (curve)
            XZorArray::Append(builder, curve);
    XZorArray::Freeze(builder, curves_);
}

void CQmdlTotalPerformanceInfo::GetCurve(uint64_t index, CZorPtr<IQmrtPerformanceInfo>& out)
{
    // Cleared first, so any index at or past the count yields null.
    out = nullptr;
    if (index < GetCurveCount())
        out = ZorArrayGetAs<IQmrtPerformanceInfo>(curves_.Get(), index);
}

uint64_t CQmdlTotalPerformanceInfo::GetCurveCount()
{
    return curves_ ? curves_->GetCount() : 0;
}
