/*
 * Fills the symbol edit from the owner when the dialog is created and writes the edit's text back
 * to the owner on OK. AddResources registers the template and must run first; OnAttach keeps the
 * dialog that SymbolEdit reads the control from.
 */
#include "desktop/Dialogs/Symbol/SymbolDialog.h"

#include "core/common/Object/Tracer.h"
#include "desktop/Nodes/Tabs/PanelTemplate.h"
#include "desktop/Nodes/Tabs/TemplateItems.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Styles.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"

namespace pui = zor::platform::ui;

namespace {

constexpr pui::DWORD kDialogStyle = 0x80c800c8;

// Null when there is no dialog, no such control, or a control that is not an edit.
CZorPtr<IZorUiEditControl> SymbolEdit(IZorUiDialog* dialog)
{
    CZorPtr<IZorUiFrame> frame;
    if (dialog)
        dialog->GetControl(CQmdeUtSymbolDialog::kSymbolEdit, frame);
    return CZorPtr<IZorUiEditControl>::Query(frame);
}

} // namespace

void CQmdeUtSymbolDialog::AddResources(pui::HINSTANCE instance)
{
    QmdeAddDialogTemplate(
        instance, kTemplateId, u"Symbol", 186, 62, kDialogStyle,
        {QmdeStaticText(u"Stock symbol:", 7, 9, 50, 8), QmdeEditField(kSymbolEdit, 60, 7, 119, 12),
         pui::DialogItemTemplate{u"Button", u"OK", pui::IDOK, 75, 41, 50, 14,
                                 pui::WS_VISIBLE | pui::WS_TABSTOP | pui::BS_DEFPUSHBUTTON, 0},
         pui::DialogItemTemplate{u"Button", u"Cancel", pui::IDCANCEL, 129, 41, 50, 14,
                                 pui::WS_VISIBLE | pui::WS_TABSTOP, 0}});
}

void CQmdeUtSymbolDialog::OnAttach(IZorUiWindow* window)
{
    dialog_.QueryFrom(window);
    if (!dialog_)
        ZOR_TRACE();
}

void CQmdeUtSymbolDialog::OnCreate()
{
    const auto edit = SymbolEdit(dialog_.Get());
    if (!edit)
        return;
    CZorPtr<IZorString> symbol;
    if (owner_)
        owner_->GetSymbol(symbol);
    // With no owner, or an owner without a symbol, the edit is left empty.
    edit->SetText(symbol ? symbol->GetText() : u"");
}

bool CQmdeUtSymbolDialog::OnOk()
{
    // With no owner or no edit, OK goes on and writes nothing.
    if (!owner_)
        return true;
    const auto edit = SymbolEdit(dialog_.Get());
    if (!edit)
        return true;
    CZorPtr<IZorString> text;
    edit->GetText(text);
    // A null text returns false and leaves the owner's symbol as it was.
    if (!text)
        return false;
    owner_->SetSymbol(text.Get());
    return true;
}
