// IZorUiPoint and CZorUiPoint: an immutable point of 64-bit integers. The
// same type carries window coordinates (y downward) and drawing coordinates
// (y upward from the client area's bottom); the caller knows which.
#pragma once

#include "core/common/Object/Ptr.h"

#include <cstdint>

struct IZorUiPoint : IZorBase {
    ZOR_INTERFACE(IZorUiPoint, IZorBase, 0xa9f2435641062db7)

    virtual int64_t GetX() = 0;
    virtual int64_t GetY() = 0;
};

class CZorUiPoint final : public CZorBaseImpl<CZorObject, IZorUiPoint> {
public:
    static constexpr uint64_t kClassId = 0x67a53d6bb682b2f4;

    CZorUiPoint(int64_t x, int64_t y) noexcept : x_(x), y_(y) {}
    static CZorPtr<IZorUiPoint> New(int64_t x, int64_t y) { return ZorNew<CZorUiPoint>(x, y); }

    uint64_t GetClassId() override { return kClassId; }
    int64_t GetX() override { return x_; }
    int64_t GetY() override { return y_; }

private:
    ~CZorUiPoint() override = default;

    const int64_t x_;
    const int64_t y_;
};
