// A framework window that answers one more interface which repeats the
// operations of IZorUiWindow (dialogs, panels): every repeated operation
// runs the window's own, so a class derived from this one overrides an
// operation once for both interfaces.
#pragma once

#include "ui/Frame/Window/Window.h"

// Adapts CZorUiWindow to a second interface that declares the same window operations: each
// override below forwards to CZorUiWindow's implementation, so calls through either interface
// reach one body. A derived class passes the concrete interface as the template argument and
// inherits CZorUiWindow's constructors, while AsWindow gives the IZorUiWindow view of the same
// object.
template <class WindowInterface>
class CZorUiWindowWith : public CZorBaseImpl<CZorUiWindow, WindowInterface> {
public:
    using CZorBaseImpl<CZorUiWindow, WindowInterface>::CZorBaseImpl;

    // Each forwarder makes a qualified, non-virtual call into CZorUiWindow's body. An override
    // with this signature replaces the function in both bases at once, so a derived class that
    // overrides GetParent, or any operation below, changes it for IZorUiWindow and WindowInterface
    // callers alike.
    void GetParent(CZorPtr<IZorUiWindow>& out) override { CZorUiWindow::GetParent(out); }
    void Destroy() override { CZorUiWindow::Destroy(); }
    void GetRectangle(CZorPtr<IZorUiRectangle>& out) override { CZorUiWindow::GetRectangle(out); }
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

    void GetClientSize(CZorPtr<IZorUiPoint>& out) override { CZorUiWindow::GetClientSize(out); }
    void ClientToScreen(IZorUiPoint* point, CZorPtr<IZorUiPoint>& out) override
    {
        CZorUiWindow::ClientToScreen(point, out);
    }
    void GetControl(uint64_t id, CZorPtr<IZorUiFrame>& out) override { CZorUiWindow::GetControl(id, out); }
    void NewControlCursor(CZorPtr<IZorIntegerMapCursor>& out) override { CZorUiWindow::NewControlCursor(out); }
    void SetControlCallback(uint64_t id, IZorBase* callback) override { CZorUiWindow::SetControlCallback(id, callback); }
    void Reserved() override { CZorUiWindow::Reserved(); }
    void SetAnchor(uint64_t id, bool left, bool top, bool right, bool bottom) override
    {
        CZorUiWindow::SetAnchor(id, left, top, right, bottom);
    }
    void SetMenu(uint64_t menuId) override { CZorUiWindow::SetMenu(menuId); }
    void StartTimer(const int64_t& interval) override { CZorUiWindow::StartTimer(interval); }
    void StopTimer() override { CZorUiWindow::StopTimer(); }
    zor::platform::ui::LRESULT SendCommand(uint64_t command, zor::platform::ui::LPARAM lParam) override
    {
        return CZorUiWindow::SendCommand(command, lParam);
    }
    bool PostCommand(uint64_t command, zor::platform::ui::LPARAM lParam) override
    {
        return CZorUiWindow::PostCommand(command, lParam);
    }
    void SetText(const char16_t* text) override { CZorUiWindow::SetText(text); }
    void Invalidate() override { CZorUiWindow::Invalidate(); }

    // The window as IZorUiWindow, for callers that hold it that way.
    IZorUiWindow* AsWindow() noexcept { return static_cast<CZorUiWindow*>(this); }

protected:
    // Protected, so the object cannot be deleted through this class or created as a local, while
    // derived classes can still destroy it.
    ~CZorUiWindowWith() override = default;
};
