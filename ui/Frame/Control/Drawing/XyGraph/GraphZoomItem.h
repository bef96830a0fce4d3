// IZorUiGraphZoomItem and CZorUiGraphZoomItem: one step of a graph's zoom
// stack, relative to the view that was visible before the step.
#pragma once

#include "core/common/Object/Ptr.h"

#include <cstdint>

struct IZorUiGraphZoomItem : IZorBase {
    ZOR_INTERFACE(IZorUiGraphZoomItem, IZorBase, 0x97f8093265fd544c)

    // World units the view's origin moves by.
    virtual double GetOffsetX() = 0;
    virtual double GetOffsetY() = 0;
    // Fractions of the range visible before the step.
    virtual double GetScaleX() = 0;
    virtual double GetScaleY() = 0;
};

class CZorUiGraphZoomItem final : public CZorBaseImpl<CZorObject, IZorUiGraphZoomItem> {
public:
    static constexpr uint64_t kClassId = 0x8b0535796a534d93;

    CZorUiGraphZoomItem(double offsetX, double offsetY, double scaleX, double scaleY) noexcept
        : offsetX_(offsetX), offsetY_(offsetY), scaleX_(scaleX), scaleY_(scaleY)
    {
    }

    uint64_t GetClassId() override { return kClassId; }
    double GetOffsetX() override { return offsetX_; }
    double GetOffsetY() override { return offsetY_; }
    double GetScaleX() override { return scaleX_; }
    double GetScaleY() override { return scaleY_; }

private:
    ~CZorUiGraphZoomItem() override = default;

    const double offsetX_;
    const double offsetY_;
    const double scaleX_;
    const double scaleY_;
};
