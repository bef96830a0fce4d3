/*
 * Runs modal dialogs in the system's modal loop and ends or destroys dialog windows according to
 * whether they are modal. ZorUiRunModalDialog resolves the template and the owner handle, and
 * builds the dialog object and its procedure. It marks the procedure as pending only for the
 * duration of DialogBoxParamW, then reads the result.
 */
#include "ui/Frame/Window/Dialog/Dialog.h"

#include "core/common/Object/Tracer.h"
#include "platform/ui/Dialog.h"
#include "ui/Frame/Window/WinProcedure.h"
#include "ui/Frame/Window/WindowProc.h"
#include "ui/WinMain/WinMain.h"

namespace pui = zor::platform::ui;

void CZorUiWinDialog::Destroy()
{
    if (modal_)
        EndDialog(false);
    else
        CZorUiWindow::Destroy();
}

void CZorUiWinDialog::EndDialog(bool ok)
{
    if (modal_)
        pui::EndDialog(GetHwnd(), ok ? 1 : 0);
    else
        CZorUiWindow::Destroy();
}

bool ZorUiRunModalDialog(ZorUiDialogRecord& record)
{
    if (record.templateId == 0 && record.callback)
        record.templateId = record.callback->GetTemplateId();
    // A template id that is still zero is traced, but the run goes on.
    if (record.templateId == 0)
        ZOR_TRACE();
    CZorPtr<IZorUiWinSession> session = ZorUiGetWinSession();
    pui::HWND owner = nullptr;
    // An owner without a window handle leaves the dialog unowned.
    if (auto frame = CZorPtr<IZorUiWinFrame>::Query(record.owner))
        owner = frame->GetHwnd();
    auto ownerWindow = CZorPtr<IZorUiWindow>::Query(record.owner);
    auto dialog = ZorNew<CZorUiWinDialog>(ownerWindow.Get(), true);
    auto procedure = ZorNew<CZorUiWinProcedure>(dialog->AsWindow(), record.callback.Get(), record.mainWindow);
    // Cleared right after the loop returns, so the pending procedure is set only while the dialog
    // runs.
    ZorUiSetPendingProcedure(procedure.Get());
    // Without a session, the instance passed is null.
    const pui::INT_PTR result =
        pui::DialogBoxParamW(session ? session->GetInstance() : nullptr,
                             pui::MAKEINTRESOURCEW(static_cast<uint16_t>(record.templateId & 0xFFFF)), owner,
                             &ZorUiDialogProc, 0);
    ZorUiClearPendingProcedure();
    // A dialog the system could not make (-1) counts as not confirmed.
    return result != 0 && result != -1;
}
