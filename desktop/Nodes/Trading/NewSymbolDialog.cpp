/*
 * Defines the template of the new stock dialog and reads its two edits when OK is pressed.
 * OnAttach keeps the window as the dialog whose controls are read, so OnOk relies on it having run
 * first. OnOk clears the last result, then stores the symbol and the share count only when both
 * read.
 */
#include "desktop/Nodes/Trading/NewSymbolDialog.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/Reals.h"
#include "desktop/Nodes/Tabs/PanelTemplate.h"
#include "desktop/Nodes/Trading/TradingText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Styles.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"

namespace pui = zor::platform::ui;

namespace {

constexpr pui::DWORD kDialogStyle = 0x80c800c8;
constexpr int32_t kShareDecimals = 3;

// Every item is made visible; the style passed in only adds to that.
pui::DialogItemTemplate Item(const char16_t* className, const char16_t* text, int id, int x, int y, int cx, int cy,
                             pui::DWORD style)
{
    return pui::DialogItemTemplate{className, text, id, x, y, cx, cy, pui::WS_VISIBLE | style, 0};
}

} // namespace

void CQmdeNewSymbolDialog::AddResources(pui::HINSTANCE instance)
{
    constexpr pui::DWORD kEdit = pui::WS_TABSTOP | pui::WS_BORDER;
    constexpr pui::DWORD kButton = pui::WS_TABSTOP;
    QmdeAddDialogTemplate(instance, kTemplateId, u"New Stock in Portfolio", 171, 108, kDialogStyle,
                          {Item(u"Static", u"Stock symbol:", -1, 7, 9, 60, 10, 0),
                           Item(u"Edit", u"", static_cast<int>(kSymbolEdit), 78, 7, 56, 12, kEdit | 0x84),
                           Item(u"Static", u"Number of shares:", -1, 7, 40, 71, 10, 0),
                           Item(u"Edit", u"", static_cast<int>(kSharesEdit), 78, 39, 58, 12, kEdit | 0x80),
                           Item(u"Button", u"OK", pui::IDOK, 114, 87, 50, 14, kButton | pui::BS_DEFPUSHBUTTON),
                           Item(u"Button", u"Cancel", pui::IDCANCEL, 7, 87, 50, 14, kButton)});
}

void CQmdeNewSymbolDialog::OnAttach(IZorUiWindow* window)
{
    dialog_.QueryFrom(window);
    if (!dialog_)
        ZOR_TRACE();
}

bool CQmdeNewSymbolDialog::OnOk()
{
    // These are cleared first so that a failed OK leaves no symbol or shares from an earlier
    // attempt.
    symbol_.Reset();
    shares_ = 0.0;
    CZorPtr<IZorUiFrame> frame;
    if (dialog_)
        dialog_->GetControl(kSymbolEdit, frame);
    const auto symbolEdit = CZorPtr<IZorUiEditControl>::Query(frame);
    if (!symbolEdit) {
        ZOR_TRACE();
        return false;
    }
    CZorPtr<IZorString> symbol;
    symbolEdit->GetText(symbol);
    // An empty symbol refuses OK silently, without a trace.
    if (XZorString::View(symbol).empty())
        return false;
    double shares = 0.0;
    if (!QmdeReadEditReal(dialog_.Get(), kSharesEdit, shares))
        return false;
    symbol_ = symbol;
    // Shares are rounded to 3 decimals, so 10.12345 becomes 10.123.
    shares_ = CZorReal::RoundToDecimals(shares, kShareDecimals);
    return true;
}
