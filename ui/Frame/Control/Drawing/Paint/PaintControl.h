// The paint control: a plain child window whose whole content an
// application object draws, painted off screen and able to run a
// rubber-band selection for that object.
#pragma once

#include "core/common/Object/Ptr.h"
#include "ui/Frame/Window/Frame.h"
#include "ui/Frame/Window/Window.h"
#include "ui/Frame/Window/WindowCallback.h"
#include "ui/Geometry/Rectangle.h"

#include <cstdint>

// The start command the control sends to its own window.
inline constexpr uint64_t ZorUiStartSelectionCommand = 0xE6DD;
inline constexpr zor::platform::ui::LPARAM ZorUiStartSelectionParam = 0x441BE499;

struct IZorUiPaintControl : IZorUiFrame {
    ZOR_INTERFACE(IZorUiPaintControl, IZorUiFrame, 0x6a950950f0b19be2)

    // The whole client area; the background is never erased.
    virtual void Invalidate() = 0;
    // Lets the user drag a rectangle; the paint callback's OnSelection hears
    // how it ended.
    virtual void StartSelection() = 0;
};

struct ZorUiPaintControlParameters {
    CZorPtr<IZorUiWindow> parent;
    // Asked for IZorUiPaintCallback.
    CZorPtr<IZorBase> paintCallback;
    // Hears the control's window messages; may be null.
    CZorPtr<IZorUiWindowCallback> windowCallback;
    uint64_t controlId = 0;
    // In the parent's client coordinates.
    CZorPtr<IZorUiRectangle> rectangle;
    bool border = false;
};

class CZorUiPaintControl final : public CZorBaseImpl<CZorUiWindow, IZorUiPaintControl> {
public:
    static constexpr uint64_t kClassId = 0x46d7beb3ff21189b;

    // Registers itself in the parent's control registry under controlId.
    CZorUiPaintControl(IZorUiWindow* parent, uint64_t controlId);

    void GetParent(CZorPtr<IZorUiWindow>& out) override { CZorUiWindow::GetParent(out); }
    void Destroy() override { CZorUiWindow::Destroy(); }
    // In the parent's client coordinates.
    void GetRectangle(CZorPtr<IZorUiRectangle>& out) override;
    void SetPosition(IZorUiPoint* point) override { CZorUiWindow::SetPosition(point); }
    void SetSize(IZorUiPoint* size) override { CZorUiWindow::SetSize(size); }
    void Move(IZorUiRectangle* rectangle) override { CZorUiWindow::Move(rectangle); }
    void ReservedPointQuery1(CZorPtr<IZorUiPoint>& out) override { CZorUiWindow::ReservedPointQuery1(out); }
    void ReservedPointQuery2(CZorPtr<IZorUiPoint>& out) override { CZorUiWindow::ReservedPointQuery2(out); }
    void Hide(bool hide) override { CZorUiWindow::Hide(hide); }
    void Enable(bool enable) override { CZorUiWindow::Enable(enable); }
    void GetFont(CZorPtr<IZorUiFont>& out) override { CZorUiWindow::GetFont(out); }
    void SetFont(IZorUiFont* font) override { CZorUiWindow::SetFont(font); }
    bool HasFocus() override { return CZorUiWindow::HasFocus(); }
    void SetFocus() override { CZorUiWindow::SetFocus(); }
    void Invalidate() override { CZorUiWindow::Invalidate(); }
    void StartSelection() override;
    uint64_t GetClassId() override { return kClassId; }

    IZorUiPaintControl* AsPaintControl() noexcept { return this; }

private:
    ~CZorUiPaintControl() override = default;
};

struct XZorUiPaintControl {
    // Null when the parent has no window.
    static CZorPtr<IZorUiPaintControl> Create(const ZorUiPaintControlParameters& parameters);
};
