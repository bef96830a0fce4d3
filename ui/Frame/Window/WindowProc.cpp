/*
 * Binds procedure objects to windows through a window property and routes each window or dialog
 * message to them. A procedure created before its window waits in one static pending slot. The
 * first message for a window without the property takes the procedure from that slot, stores it in
 * the property with its own reference and attaches it. On WM_NCDESTROY the procedure is detached,
 * released and the property removed. Exceptions from dispatch are traced and count as not handled.
 */
#include "ui/Frame/Window/WindowProc.h"

#include "core/common/Object/Tracer.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

namespace pui = zor::platform::ui;

namespace {

const char16_t* PropertyName() { return ZorUiProcedureProperty.data(); }

// Runs the common dispatch; an exception leaving it counts as not handled.
int DispatchCatching(pui::HWND window, pui::UINT message, pui::WPARAM wParam, pui::LPARAM lParam, int64_t& result)
{
    try {
        return ZorUiDispatchWindowMessage(window, message, wParam, lParam, result);
    } catch (...) {
        ZOR_TRACE();
        return ZorUiDispatchNotHandled;
    }
}

} // namespace

CZorPtr<IZorUiWinProcedure>& ZorUiPendingProcedure()
{
    // There is only one slot, so at most one procedure can be pending; setting a second one traces
    // and replaces the first.
    static CZorPtr<IZorUiWinProcedure> pending;
    return pending;
}

void ZorUiSetPendingProcedure(IZorUiWinProcedure* procedure)
{
    if (ZorUiPendingProcedure())
        ZOR_TRACE();
    ZorUiPendingProcedure().Assign(procedure);
}

void ZorUiClearPendingProcedure()
{
    if (ZorUiPendingProcedure())
        ZOR_TRACE();
    ZorUiPendingProcedure().Reset();
}

void ZorUiFindWindowProcedure(pui::HWND window, CZorPtr<IZorUiWinProcedure>& out)
{
    out.Reset();
    if (auto* bound = static_cast<IZorUiWinProcedure*>(pui::GetPropW(window, PropertyName()))) {
        out.Assign(bound);
        return;
    }
    // Moving empties the slot, so a pending procedure is bound to one window only.
    CZorPtr<IZorUiWinProcedure> pending = std::move(ZorUiPendingProcedure());
    if (!pending) {
        ZOR_TRACE();
        return;
    }
    // The reference is taken only when the property was stored. If storing fails, this message is
    // still dispatched, but the next one finds neither the property nor a pending procedure.
    if (pui::SetPropW(window, PropertyName(), pending.Get()))
        pending->AddRef(); // the property's own reference
    else
        ZOR_TRACE();
    pending->Attach(window);
    out = std::move(pending);
}

int ZorUiDispatchWindowMessage(pui::HWND window, pui::UINT message, pui::WPARAM wParam, pui::LPARAM lParam,
                               int64_t& result)
{
    CZorPtr<IZorUiWinProcedure> procedure;
    ZorUiFindWindowProcedure(window, procedure);
    if (!procedure)
        return ZorUiDispatchNotHandled;
    // The result is zeroed before dispatch, so handlers that leave it untouched answer 0.
    result = 0;
    int code = ZorUiDispatchNotHandled;
    try {
        code = procedure->Dispatch(window, message, wParam, lParam, result);
    } catch (...) {
        ZOR_TRACE();
        code = ZorUiDispatchNotHandled;
    }
    // Unbinding runs after dispatch, so the procedure still handles WM_NCDESTROY itself.
    if (message == pui::WM_NCDESTROY) {
        if (auto* bound = static_cast<IZorUiWinProcedure*>(pui::GetPropW(window, PropertyName()))) {
            bound->Attach(nullptr);
            pui::SetPropW(window, PropertyName(), nullptr);
            bound->Release();
        }
        pui::RemovePropW(window, PropertyName());
    }
    return code;
}

pui::LRESULT ZorUiWindowProc(pui::HWND window, pui::UINT message, pui::WPARAM wParam, pui::LPARAM lParam)
{
    int64_t result = 0;
    // Both handled codes return the procedure's result and skip the default procedure.
    if (DispatchCatching(window, message, wParam, lParam, result) != ZorUiDispatchNotHandled)
        return result;
    try {
        return pui::DefWindowProcW(window, message, wParam, lParam);
    } catch (...) {
        ZOR_TRACE();
        return 0;
    }
}

pui::INT_PTR ZorUiDialogProc(pui::HWND window, pui::UINT message, pui::WPARAM wParam, pui::LPARAM lParam)
{
    int64_t result = 0;
    const int code = DispatchCatching(window, message, wParam, lParam, result);
    // For the initialisation, true lets the system focus its default control;
    // a callback that set the focus itself answered "handled".
    if (message == pui::WM_INITDIALOG)
        return code == ZorUiDispatchNotHandled ? pui::TRUE : pui::FALSE;
    // The result is stored as the dialog's message result for every message, even one that was not
    // handled.
    pui::SetWindowLongPtrW(window, pui::DWLP_MSGRESULT, result);
    return code == ZorUiDispatchHandled ? pui::TRUE : pui::FALSE;
}
