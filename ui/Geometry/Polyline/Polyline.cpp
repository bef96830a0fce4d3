/*
 * Reads points out of the integer block a polyline keeps, two values per point, and builds
 * polylines either from a caller's growable block or from written-out coordinates.
 */
#include "ui/Geometry/Polyline/Polyline.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/Blocks/BlockInteger.h"

uint64_t CZorUiPolyline::GetCount()
{
    // A null block counts as empty, so GetCount and GetPoint give no points instead of failing.
    const uint64_t values = values_ ? values_->GetCount() : 0;
    if (values % 2 != 0)
        ZOR_TRACE();
    // Integer division drops a stray value: five values give two points.
    return values / 2;
}

void CZorUiPolyline::GetPoint(uint64_t index, int64_t* x, int64_t* y)
{
    int64_t px = 0;
    int64_t py = 0;
    // No trace for an odd count here: GetCount reports it once per use.
    if (values_ && index < values_->GetCount() / 2) {
        px = values_->Get(2 * index);
        py = values_->Get(2 * index + 1);
    } else {
        ZOR_TRACE();
    }
    if (x)
        *x = px;
    if (y)
        *y = py;
}

CZorPtr<IZorUiPolyline> XZorUiPolyline::Create(CZorPtr<IZorBlockIntegerV>& holder)
{
    if (!holder) {
        ZOR_TRACE();
        return nullptr;
    }
    CZorPtr<IZorBlockInteger> values(std::move(holder));
    return ZorNew<CZorUiPolyline>(std::move(values));
}

CZorPtr<IZorUiPolyline> XZorUiPolyline::Create(std::initializer_list<int64_t> coordinates)
{
    // The block is sized to the coordinate count up front, and each Set below fills one slot in
    // order.
    auto block = CZorPtr<IZorBlockIntegerV>(ZorNew<CZorBlockIntegerV>(coordinates.size()).Get());
    uint64_t i = 0;
    for (const int64_t v : coordinates)
        block->Set(i++, v);
    return Create(block);
}
