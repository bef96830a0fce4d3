// The control base: the frame operations of every framework control over
// its child window. The control never destroys that window on release: the
// window belongs to its parent.
//
// A control class names its own frame interface (one that extends
// IZorUiFrame, such as IZorUiEditControl) and any private ones, so that the
// frame operations fill the slots of that interface:
//     class CZorUiEditControl : public CZorUiWinControl<IZorUiEditControl> { ... };
// CZorUiWinControl<> is the plain control.
#pragma once

#include "core/common/Object/Ptr.h"
#include "ui/Font/FontInterfaces.h"
#include "platform/ui/Types.h"
#include "ui/Frame/Window/Frame.h"
#include "ui/Frame/Window/FrameOperations.h"

#include <string_view>

template <class FrameInterface = IZorUiFrame, class... Interfaces>
class CZorUiWinControl : public CZorBaseImpl<CZorObject, FrameInterface, IZorUiWinFrame, Interfaces...> {
public:
    explicit CZorUiWinControl(zor::platform::ui::HWND window) noexcept : hwnd_(window) {}

    // The window object of the parent window, through its bound procedure.
    void GetParent(CZorPtr<IZorUiWindow>& out) override { XZorUiFrameOperations::GetParentWindow(hwnd_, out); }
    void Destroy() override { XZorUiFrameOperations::Destroy(hwnd_); }
    // In the parent's client coordinates.
    void GetRectangle(CZorPtr<IZorUiRectangle>& out) override { XZorUiFrameOperations::GetRectangle(hwnd_, true, out); }
    void SetPosition(IZorUiPoint* point) override { XZorUiFrameOperations::SetPosition(hwnd_, point); }
    void SetSize(IZorUiPoint* size) override { XZorUiFrameOperations::SetSize(hwnd_, size); }
    void Move(IZorUiRectangle* rectangle) override { XZorUiFrameOperations::Move(hwnd_, rectangle); }
    void ReservedPointQuery1(CZorPtr<IZorUiPoint>& out) override { XZorUiFrameOperations::UnsupportedPointQuery(out); }
    void ReservedPointQuery2(CZorPtr<IZorUiPoint>& out) override { XZorUiFrameOperations::UnsupportedPointQuery(out); }
    // Shows in the current state.
    void Hide(bool hide) override { XZorUiFrameOperations::Hide(hwnd_, hide, false); }
    void Enable(bool enable) override { XZorUiFrameOperations::Enable(hwnd_, enable); }
    void GetFont(CZorPtr<IZorUiFont>& out) override { XZorUiFrameOperations::GetFont(hwnd_, out); }
    void SetFont(IZorUiFont* font) override { XZorUiFrameOperations::SetFont(hwnd_, font, font_); }
    bool HasFocus() override { return XZorUiFrameOperations::HasFocus(hwnd_); }
    void SetFocus() override { XZorUiFrameOperations::SetFocus(hwnd_); }

    zor::platform::ui::HWND GetHwnd() override { return hwnd_; }
    void SetHwnd(zor::platform::ui::HWND window) override { hwnd_ = window; }

protected:
    ~CZorUiWinControl() override = default;

private:
    zor::platform::ui::HWND hwnd_ = nullptr;
    // The font last set: the window draws with its handle.
    CZorPtr<IZorUiFont> font_;
};

struct XZorUiWinControl {
    // The default wrapper of a dialog's child by its window class: edit
    // fields become edit controls, buttons button controls and static texts
    // with an id above 0 text controls; any other child gets none.
    static void Wrap(zor::platform::ui::HWND child, CZorPtr<IZorUiFrame>& out);
    // The window's class name (its first 63 units) equals the ASCII name
    // without regard to letter case.
    static bool HasClass(zor::platform::ui::HWND window, std::u16string_view upperCaseName);
    // The window of the frame a new control is made in; none when the
    // object is no framework window or control.
    static zor::platform::ui::HWND ParentWindow(IZorBase* parent);
};
