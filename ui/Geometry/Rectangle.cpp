/*
 * Builds immutable rectangles from four edges or from a corner and a size, and derives widths,
 * heights and corner points from the stored edges with no ordering or range checks.
 */
#include "ui/Geometry/Rectangle.h"

#include "core/common/Object/Tracer.h"

namespace {

// Edges are caller data and never checked, so sums and differences wrap
// instead of overflowing.
int64_t WrapAdd(int64_t a, int64_t b)
{
    // The sum is taken in unsigned arithmetic, where wrapping is defined: WrapAdd(INT64_MAX, 1)
    // gives INT64_MIN instead of undefined behaviour.
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

int64_t WrapSub(int64_t a, int64_t b)
{
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

} // namespace

CZorUiRectangle::CZorUiRectangle(int64_t left, int64_t top, int64_t right, int64_t bottom) noexcept
    : left_(left), top_(top), right_(right), bottom_(bottom)
{
}

CZorPtr<IZorUiRectangle> CZorUiRectangle::New(int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    return ZorNew<CZorUiRectangle>(left, top, right, bottom);
}

CZorPtr<IZorUiRectangle> CZorUiRectangle::FromOriginAndSize(IZorUiPoint* origin, IZorUiPoint* size)
{
    if (!origin || !size)
        ZOR_TRACE();
    const int64_t left = origin ? origin->GetX() : 0;
    const int64_t top = origin ? origin->GetY() : 0;
    const int64_t width = size ? size->GetX() : 0;
    const int64_t height = size ? size->GetY() : 0;
    // Right and bottom are the origin plus the size: origin (10, 20) and size (30, 40) give the
    // edges 10, 20, 40, 60.
    return New(left, top, WrapAdd(left, width), WrapAdd(top, height));
}

int64_t CZorUiRectangle::GetWidth()
{
    return WrapSub(right_, left_);
}

int64_t CZorUiRectangle::GetHeight()
{
    return WrapSub(bottom_, top_);
}

CZorPtr<IZorUiPoint> CZorUiRectangle::GetTopLeft()
{
    return CZorUiPoint::New(left_, top_);
}

CZorPtr<IZorUiPoint> CZorUiRectangle::GetBottomRight()
{
    return CZorUiPoint::New(right_, bottom_);
}

CZorPtr<IZorUiPoint> CZorUiRectangle::GetSize()
{
    return CZorUiPoint::New(GetWidth(), GetHeight());
}
