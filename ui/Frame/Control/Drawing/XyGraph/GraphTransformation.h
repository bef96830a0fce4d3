// IZorUiGraphTransformation and CZorUiGraphTransformation: how a graph maps
// its world range (axis units) onto a screen rectangle in drawing coordinates,
// through a stack of zoom steps.
#pragma once

#include "core/common/Object/Ptr.h"
#include "ui/Frame/Control/Drawing/XyGraph/GraphZoomItem.h"
#include "ui/Geometry/Rectangle.h"

#include <cstdint>
#include <vector>

struct IZorUiGraphTransformation : IZorBase {
    ZOR_INTERFACE(IZorUiGraphTransformation, IZorBase, 0xdf0aeb586a46dc2e)

    // A null rectangle is traced and changes nothing.
    virtual void SetScreenRectangle(IZorUiRectangle* rectangle) = 0;
    // Shows the world range under the selection (drawing coordinates) from
    // now on; an empty selection or screen rectangle changes nothing.
    virtual void Zoom(IZorUiRectangle* selection) = 0;
    // False when there was no step to take back.
    virtual bool ZoomOut() = 0;
    virtual uint64_t GetZoomDepth() = 0;
    // Either out pointer may be null.
    virtual void ScreenToWorld(int64_t x, int64_t y, double* wx, double* wy) = 0;
    virtual void WorldToScreen(double wx, double wy, int64_t* x, int64_t* y) = 0;
};

class CZorUiGraphTransformation final : public CZorBaseImpl<CZorObject, IZorUiGraphTransformation> {
public:
    static constexpr uint64_t kClassId = 0x88e8c6ac5e6206b1;
    // Deeper zooms only multiply the scales toward underflow; nobody zooms
    // a hundred times on purpose.
    static constexpr uint64_t kMaxZoomDepth = 100;

    // The screen rectangle starts as (0, 0, 0, 0).
    CZorUiGraphTransformation(double xMin, double yMin, double xMax, double yMax);

    uint64_t GetClassId() override { return kClassId; }
    void SetScreenRectangle(IZorUiRectangle* rectangle) override;
    void Zoom(IZorUiRectangle* selection) override;
    bool ZoomOut() override;
    uint64_t GetZoomDepth() override { return stack_.size(); }
    void ScreenToWorld(int64_t x, int64_t y, double* wx, double* wy) override;
    void WorldToScreen(double wx, double wy, int64_t* x, int64_t* y) override;

private:
    ~CZorUiGraphTransformation() override = default;

    // The view's origin (ox, oy) and scale products (kx, ky) over the stack.
    void View(double& ox, double& oy, double& kx, double& ky);

    int64_t left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    const double xMin_, yMin_, xMax_, yMax_;
    // Oldest first.
    std::vector<CZorPtr<IZorUiGraphZoomItem>> stack_;
};
