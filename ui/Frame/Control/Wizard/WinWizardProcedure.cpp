/*
 * Extends a wizard page's window procedure. On attach it builds a wizard control over the sheet,
 * which is the page's parent, and registers it in the page's container. It then forwards
 * property-sheet notifications to the page's adapter together with that control. Every control it
 * creates shares the same button-state block.
 */
#include "ui/Frame/Control/Wizard/WinWizardProcedure.h"

#include "core/common/Object/Tracer.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"
#include "ui/Frame/Control/Wizard/WizardControl.h"
#include "ui/Frame/Window/Window.h"

namespace pui = zor::platform::ui;

CZorUiWinWizardProcedure::CZorUiWinWizardProcedure(IZorUiWindow* page, IZorUiWindowCallback* callback,
                                                   bool mainWindow, IZorUiWinWizardCallback* adapter,
                                                   IZorBlockIntegerM* buttons)
    : CZorUiWinProcedure(page, callback, mainWindow), adapter_(adapter), buttons_(buttons)
{
}

void CZorUiWinWizardProcedure::Attach(pui::HWND window)
{
    CZorUiWinProcedure::Attach(window);
    if (!window) {
        // Detaching drops the control, so a later notification passes null instead of a handle to
        // a sheet that is gone.
        control_.Reset();
        return;
    }
    const pui::HWND sheet = pui::GetAncestor(window, pui::GA_PARENT);
    auto control = ZorNew<CZorUiWizardControl>(sheet, window, buttons_.Get());
    control_.Assign(static_cast<IZorUiWizardControl*>(control.Get()));
    CZorPtr<IZorUiWindow> page;
    GetWindow(page);
    // A page window that is not a container gets no registered control and is traced.
    // Notifications still pass the control to the adapter.
    if (auto container = CZorPtr<IZorUiWinContainer>::Query(page))
        container->AddControl(ZorUiWizardControlId, control_.Get());
    else
        ZOR_TRACE();
}

int CZorUiWinWizardProcedure::OnOtherNotify(const pui::NMHDR* header, int64_t& result)
{
    // Only codes from -200 to -299, the property-sheet notification range, reach the adapter. Any
    // other code is traced and left unhandled.
    if (!header || header->code < -299 || header->code > -200) {
        ZOR_TRACE();
        return ZorUiDispatchNotHandled;
    }
    if (!adapter_) {
        ZOR_TRACE();
        return ZorUiDispatchNotHandled;
    }
    return adapter_->OnNotify(header, control_.Get(), result);
}
