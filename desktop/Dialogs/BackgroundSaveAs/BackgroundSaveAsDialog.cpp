/*
 * Registers the dialog's in-memory template and drives its check box. AddResources must run before
 * the dialog is created from kTemplateId. OnAttach keeps the dialog so that ToggleTurnOff can find
 * the box, and OnDetach drops it. The box is a plain BS_CHECKBOX, so its tick changes only through
 * ToggleTurnOff.
 */
#include "desktop/Dialogs/BackgroundSaveAs/BackgroundSaveAsDialog.h"

#include "core/common/Object/Tracer.h"
#include "desktop/Nodes/Tabs/TemplateItems.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "project/storage/Settings/ProgramSettings.h"
#include "ui/Frame/Control/Button/ButtonControl.h"

#include <memory>

namespace pui = zor::platform::ui;

namespace {

constexpr pui::DWORD kDialogStyle = 0x80c800ca;

// Both push buttons sit on one row at y 108 with one size, 50 by 14; only their text, id, x and
// kind differ.
pui::DialogItemTemplate Button(const char16_t* text, int id, int x, pui::DWORD kind)
{
    return pui::DialogItemTemplate{u"Button", text, id, x, 108, 50, 14, pui::WS_VISIBLE | pui::WS_TABSTOP | kind, 0};
}

} // namespace

void CQmdeBackgroundSaveAsDialog::AddResources(pui::HINSTANCE instance)
{
    // The template is registered once per instance; a later call finds it and returns.
    if (pui::FindResourceData(instance, pui::ResourceKind::Dialog, kTemplateId))
        return;
    auto dialog = std::make_shared<pui::DialogTemplate>();
    dialog->caption = u"Saving Project File";
    dialog->x = 100;
    dialog->y = 100;
    dialog->cx = 259;
    dialog->cy = 130;
    dialog->pointSize = 8;
    dialog->face = u"MS Shell Dlg";
    dialog->style = kDialogStyle;
    dialog->items = {
        Button(u"OK", pui::IDOK, 200, pui::BS_DEFPUSHBUTTON),
        Button(u"Do not save", pui::IDCANCEL, 8, pui::BS_PUSHBUTTON),
        pui::DialogItemTemplate{u"Button", u"Turn off background execution", static_cast<int>(kTurnOffId), 8, 72,
                                232, 16, pui::WS_VISIBLE | pui::WS_TABSTOP | pui::BS_CHECKBOX, 0},
        QmdeStaticText(u"Background execution is turned on.\r\n\r\nTo optimize models and calculate instructions to "
                       u"broker on the background, the project file should be saved.\r\n\r\nClick OK to continue and "
                       u"save project file.",
                       8, 8, 244, 60),
    };
    if (!pui::AddResource(instance, pui::ResourceKind::Dialog, kTemplateId, std::move(dialog)))
        ZOR_TRACE();
}

void CQmdeBackgroundSaveAsDialog::OnAttach(IZorUiWindow* window)
{
    dialog_.QueryFrom(window);
    if (!dialog_)
        ZOR_TRACE();
}

bool CQmdeBackgroundSaveAsDialog::OnCommand(uint64_t command)
{
    if (command == kTurnOffId)
        return ToggleTurnOff();
    // Every other command, OK and Cancel included, also returns true.
    return true;
}

bool CQmdeBackgroundSaveAsDialog::ToggleTurnOff()
{
    CZorPtr<IZorUiFrame> frame;
    if (dialog_)
        dialog_->GetControl(kTurnOffId, frame);
    auto box = CZorPtr<IZorUiButtonControl>::Query(frame.Get());
    // False comes back only when the box cannot be found.
    if (!box) {
        ZOR_TRACE();
        return false;
    }
    // Ticked now means about to be cleared, that is background execution
    // stays on; a failed save has shown its own message.
    const bool ticked = box->IsChecked() == ZorUiCheckChecked;
    // Worked case: a ticked box passes true to the setting, and the box is cleared only when that
    // call succeeds, so a failed save leaves the tick as it was.
    if (QmxxSetBackgroundOptimization(ticked))
        box->SetChecked(ticked ? ZorUiCheckUnchecked : ZorUiCheckChecked);
    return true;
}
