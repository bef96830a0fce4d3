// The control base: the frame operations of every framework control over
// its child window. The control never destroys that window on release: the
// window belongs to its parent.
#pragma once

#include "core/common/Object/Ptr.h"
#include "platform/ui/Types.h"
#include "ui/Frame/Window/Frame.h"
#include "ui/Frame/Window/Window.h"

#include <string_view>

class CZorUiWinControl : public CZorBaseImpl<CZorObject, IZorUiFrame, IZorUiWinFrame> {
public:
    explicit CZorUiWinControl(zor::platform::ui::HWND window) noexcept : hwnd_(window) {}

    // The window object of the parent window, through its bound procedure.
    void GetParent(CZorPtr<IZorUiWindow>& out) override;
    void Destroy() override;
    // In the parent's client coordinates.
    void GetRectangle(CZorPtr<IZorUiRectangle>& out) override;
    void SetPosition(IZorUiPoint* point) override;
    void SetSize(IZorUiPoint* size) override;
    void Move(IZorUiRectangle* rectangle) override;
    void ReservedPointQuery1(CZorPtr<IZorUiPoint>& out) override;
    void ReservedPointQuery2(CZorPtr<IZorUiPoint>& out) override;
    void Hide(bool hide) override;
    void Enable(bool enable) override;
    void GetFont(CZorPtr<IZorUiFont>& out) override;
    void SetFont(IZorUiFont* font) override;
    bool HasFocus() override;
    void SetFocus() override;

    zor::platform::ui::HWND GetHwnd() override { return hwnd_; }
    void SetHwnd(zor::platform::ui::HWND window) override { hwnd_ = window; }

protected:
    ~CZorUiWinControl() override = default;

private:
    zor::platform::ui::HWND hwnd_ = nullptr;
    CZorPtr<IZorBase> heldFont_;
};

struct XZorUiWinControl {
    // The default wrapper of a dialog's child by its window class: edit
    // fields, buttons and static texts with an id above 0 get one, any other
    // child none.
    static void Wrap(zor::platform::ui::HWND child, CZorPtr<IZorUiFrame>& out);
    // The window's class name (its first 63 units) equals the ASCII name
    // without regard to letter case.
    static bool HasClass(zor::platform::ui::HWND window, std::u16string_view upperCaseName);
};
