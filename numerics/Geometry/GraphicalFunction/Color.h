// IZorUiColor and CZorUiColor: an immutable colour of three fractions from 0
// to 1. A plain record without window code, so that curve records made below
// the window framework can carry their colour.
#pragma once

#include "core/common/Object/Ptr.h"

#include <cstdint>

struct IZorUiColor : IZorBase {
    ZOR_INTERFACE(IZorUiColor, IZorBase, 0x8864c22ce00c72be)

    virtual double GetRed() = 0;
    virtual double GetGreen() = 0;
    virtual double GetBlue() = 0;
};

class CZorUiColor final : public CZorBaseImpl<CZorObject, IZorUiColor> {
public:
    static constexpr uint64_t kClassId = 0xa2622f3f7e38f516;

    CZorUiColor(double red, double green, double blue) noexcept : red_(red), green_(green), blue_(blue) {}
    static CZorPtr<IZorUiColor> New(double red, double green, double blue);
    // All three channels equal. A value outside 0..1, or NaN, is traced and
    // kept: whoever converts the colour decides what it shows as.
    static CZorPtr<IZorUiColor> Grey(double value);

    uint64_t GetClassId() override { return kClassId; }
    double GetRed() override { return red_; }
    double GetGreen() override { return green_; }
    double GetBlue() override { return blue_; }

private:
    ~CZorUiColor() override = default;

    const double red_;
    const double green_;
    const double blue_;
};
