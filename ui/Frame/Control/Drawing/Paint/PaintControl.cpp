/*
 * Creates the paint control's child window. Create takes the session's window class and instance
 * and needs a parent with a window handle. It builds the control object, then a paint procedure
 * over the callbacks, and keeps that procedure set as pending only while CreateWindowExW runs.
 * StartSelection only sends a command to the control's own window, where the procedure begins the
 * selection.
 */
#include "ui/Frame/Control/Drawing/Paint/PaintControl.h"

#include "core/common/Object/Tracer.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"
#include "ui/Frame/Control/Drawing/Paint/WinPaintProcedure.h"
#include "ui/Frame/Window/FrameOperations.h"
#include "ui/Frame/Window/WindowProc.h"
#include "ui/WinMain/WinMain.h"

namespace pui = zor::platform::ui;

CZorUiPaintControl::CZorUiPaintControl(IZorUiWindow* parent, uint64_t controlId) : CZorBaseImpl(parent)
{
    // A parent that is no container still parents the control, but it keeps no registry entry for
    // it.
    if (auto container = CZorPtr<IZorUiWinContainer>::Query(parent))
        container->AddControl(controlId, static_cast<IZorUiPaintControl*>(this));
}

void CZorUiPaintControl::GetRectangle(CZorPtr<IZorUiRectangle>& out)
{
    XZorUiFrameOperations::GetRectangle(GetHwnd(), true, out);
}

void CZorUiPaintControl::StartSelection()
{
    // The procedure's WM_COMMAND case checks both the command and this exact parameter before it
    // begins the selection.
    CZorUiWindow::SendCommand(ZorUiStartSelectionCommand, ZorUiStartSelectionParam);
}

CZorPtr<IZorUiPaintControl> XZorUiPaintControl::Create(const ZorUiPaintControlParameters& parameters)
{
    CZorPtr<IZorUiWinSession> session = ZorUiGetWinSession();
    CZorPtr<IZorString> className;
    // Without a session the class name stays null, so CreateWindowExW gets an empty class name and
    // a null instance.
    pui::HINSTANCE instance = nullptr;
    if (session) {
        session->GetClassName(className);
        instance = session->GetInstance();
    }
    auto parentFrame = CZorPtr<IZorUiWinFrame>::Query(parameters.parent);
    const pui::HWND parentHandle = parentFrame ? parentFrame->GetHwnd() : nullptr;
    if (!parentHandle) {
        ZOR_TRACE();
        return nullptr;
    }
    // The control object exists before its window so that the procedure can be bound to it.
    auto control = ZorNew<CZorUiPaintControl>(parameters.parent.Get(), parameters.controlId);
    auto paint = CZorPtr<IZorUiPaintCallback>::Query(parameters.paintCallback);
    auto procedure = ZorNew<CZorUiWinPaintProcedure>(static_cast<IZorUiWindow*>(control.Get()),
                                                     parameters.windowCallback.Get(), paint.Get());
    ZorUiSetPendingProcedure(procedure.Get());
    uint32_t style = pui::WS_CHILD | pui::WS_VISIBLE;
    if (parameters.border)
        style |= pui::WS_BORDER;
    // Without a rectangle the window is created at 0, 0 with zero size.
    int64_t left = 0, top = 0, width = 0, height = 0;
    if (const auto& r = parameters.rectangle) {
        left = r->GetLeft();
        top = r->GetTop();
        width = r->GetWidth();
        height = r->GetHeight();
    }
    // The control id travels as the child window's id in the menu argument.
    pui::CreateWindowExW(0, className ? className->GetText() : u"", u"", style, static_cast<int>(left),
                         static_cast<int>(top), static_cast<int>(width), static_cast<int>(height), parentHandle,
                         reinterpret_cast<pui::HMENU>(static_cast<uintptr_t>(parameters.controlId)), instance, nullptr);
    ZorUiClearPendingProcedure();
    return CZorPtr<IZorUiPaintControl>(control->AsPaintControl());
}
