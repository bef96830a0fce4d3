// The vertical bar between two side-by-side panes. It is no window of its
// own: the host feeds it its mouse events and its paint, and hears from it
// where the user let the bar go; the host decides the position.
#pragma once

#include "core/common/Object/Ptr.h"
#include "platform/ui/Types.h"
#include "ui/Frame/Control/Drawing/Paint/DC/Dc.h"
#include "ui/Frame/Window/Window.h"
#include "ui/Geometry/Point.h"
#include "ui/Geometry/Rectangle.h"

#include <cstdint>

// The 4 x 4 checkerboard the drag band is XORed with.
inline constexpr uint32_t ZorUiSliderBandBitmapId = 29002;

struct IZorUiLrSlider : IZorBase {
    ZOR_INTERFACE(IZorUiLrSlider, IZorBase, 0x63ac6047ec619369)

    virtual void Attach(IZorUiWindow* window) = 0;
    virtual void Show(bool shown) = 0;
    // The panes' extent in window coordinates.
    virtual void SetVerticalExtent(int64_t top, int64_t bottom) = 0;
    virtual void SetPosition(int64_t x) = 0;
    // Drawing coordinates.
    virtual CZorPtr<IZorUiRectangle> GetRectangle() = 0;
    // Points in drawing coordinates.
    virtual void OnLButtonDown(IZorUiPoint* point) = 0;
    virtual void OnMouseMove(IZorUiPoint* point) = 0;
    // True, with the new position in x (which may be null), when a drag ended.
    virtual bool OnLButtonUp(IZorUiPoint* point, int64_t* x) = 0;
    // The host's background and the bar.
    virtual void Paint(IZorUiDc* dc) = 0;
};

class CZorUiLrSlider final : public CZorBaseImpl<CZorObject, IZorUiLrSlider> {
public:
    static constexpr uint64_t kClassId = 0x06ddfe0521de2c16;

    static CZorPtr<IZorUiLrSlider> Create();

    void Attach(IZorUiWindow* window) override;
    void Show(bool shown) override;
    void SetVerticalExtent(int64_t top, int64_t bottom) override;
    void SetPosition(int64_t x) override;
    CZorPtr<IZorUiRectangle> GetRectangle() override;
    void OnLButtonDown(IZorUiPoint* point) override;
    void OnMouseMove(IZorUiPoint* point) override;
    bool OnLButtonUp(IZorUiPoint* point, int64_t* x) override;
    void Paint(IZorUiDc* dc) override;
    uint64_t GetClassId() override { return kClassId; }

    // Makes the band's checkerboard a resource of the module; again is harmless.
    static void RegisterBandBitmap(zor::platform::ui::HINSTANCE instance);

private:
    ~CZorUiLrSlider() override = default;

    bool InArea(IZorUiPoint* point, int64_t margin);
    void UseSizeCursor();
    void CaptureMouse();
    void ReleaseMouse();
    void DrawBand(int64_t x);
    int64_t ClientHeight() const;

    CZorPtr<IZorUiWindow> window_;
    zor::platform::ui::HWND hwnd_ = nullptr;
    int64_t position_ = 0;
    int64_t halfWidth_ = 2;
    bool shown_ = false;
    bool bandDrawn_ = false;
    bool dragging_ = false;
    bool captured_ = false;
    bool hovering_ = false;
    zor::platform::ui::HCURSOR previousCursor_ = nullptr;
    zor::platform::ui::HCURSOR sizeCursor_ = nullptr;
    int64_t bandX_ = -100;
    int64_t lowerY_ = 0;
    int64_t upperY_ = 0;
};
