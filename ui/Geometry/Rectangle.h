// IZorUiRectangle and CZorUiRectangle: an immutable rectangle of 64-bit
// integers, named in window coordinates. In drawing coordinates "top" is the
// lower edge on screen and "bottom" the upper one; the numbers stay the same.
// Nothing orders the edges: a width or height may come out negative.
#pragma once

#include "core/common/Object/Ptr.h"
#include "ui/Geometry/Point.h"

#include <cstdint>

struct IZorUiRectangle : IZorBase {
    ZOR_INTERFACE(IZorUiRectangle, IZorBase, 0xcddc261a5d799cdf)

    virtual int64_t GetLeft() = 0;
    virtual int64_t GetTop() = 0;
    virtual int64_t GetRight() = 0;
    virtual int64_t GetBottom() = 0;
    // right - left and bottom - top.
    virtual int64_t GetWidth() = 0;
    virtual int64_t GetHeight() = 0;
    // Each a new point.
    virtual CZorPtr<IZorUiPoint> GetTopLeft() = 0;
    virtual CZorPtr<IZorUiPoint> GetBottomRight() = 0;
    // (width, height).
    virtual CZorPtr<IZorUiPoint> GetSize() = 0;
};

class CZorUiRectangle final : public CZorBaseImpl<CZorObject, IZorUiRectangle> {
public:
    static constexpr uint64_t kClassId = 0x451a24b4a18221d5;

    CZorUiRectangle(int64_t left, int64_t top, int64_t right, int64_t bottom) noexcept;
    static CZorPtr<IZorUiRectangle> New(int64_t left, int64_t top, int64_t right, int64_t bottom);
    // From the top-left corner and the size; a null point reads as (0, 0)
    // and is traced.
    static CZorPtr<IZorUiRectangle> FromOriginAndSize(IZorUiPoint* origin, IZorUiPoint* size);

    uint64_t GetClassId() override { return kClassId; }
    int64_t GetLeft() override { return left_; }
    int64_t GetTop() override { return top_; }
    int64_t GetRight() override { return right_; }
    int64_t GetBottom() override { return bottom_; }
    int64_t GetWidth() override;
    int64_t GetHeight() override;
    CZorPtr<IZorUiPoint> GetTopLeft() override;
    CZorPtr<IZorUiPoint> GetBottomRight() override;
    CZorPtr<IZorUiPoint> GetSize() override;

private:
    ~CZorUiRectangle() override = default;

    const int64_t left_;
    const int64_t top_;
    const int64_t right_;
    const int64_t bottom_;
};
