/*
 * The manual instruction's panel. AddResources lays out the template, and OnCreate fills the four
 * edits from the held node's instruction. OnCommand forwards the Done button to the parent window.
 * GetInstruction builds a fresh instruction whose amount and proceeds come from the edits and
 * every other part from the node's own. Because the property's Apply compares that result with the
 * node's instruction, an untouched panel must give back an equal instruction.
 */
#include "desktop/Nodes/Instruction/ManualInstructionTab.h"

#include "client/runtime/Port/PortInstruction.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Values/Reals.h"
#include "desktop/Nodes/Broker/TabEdits.h"
#include "desktop/Nodes/Tabs/PanelTemplate.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Styles.h"

namespace pui = zor::platform::ui;

void CQmdeNodeManualInstructionCallback::AddResources(pui::HINSTANCE instance)
{
    // The button's id is kQmdeCmdInstructionDone, so pressing it arrives in OnCommand as that
    // command.
    QmdeAddPanelTemplate(
        instance, kQmdeManualInstructionTemplate, 396, 321,
        {QmdeGroupBox(u"Transaction Instruction", 8, 4, 125, 97), QmdeStaticText(u"Action:", 18, 20, 39, 8),
         QmdeEditField(kQmdeInstructionActionEdit, 57, 18, 67, 13, true), QmdeStaticText(u"Amount:", 18, 46, 39, 8),
         QmdeEditField(kQmdeInstructionAmountEdit, 57, 44, 67, 13),
         QmdeStaticText(u"Number of stock shares.", 18, 58, 106, 17), QmdeStaticText(u"Symbol:", 18, 79, 39, 8),
         QmdeEditField(kQmdeInstructionSymbolEdit, 57, 77, 67, 13, true),
         QmdeGroupBox(u"Execution Status", 8, 110, 125, 107), QmdeStaticText(u"Proceeds:", 18, 126, 39, 8),
         QmdeEditField(kQmdeInstructionProceedsEdit, 57, 125, 67, 13),
         QmdeStaticText(u"Cash balance effect of this transaction in USD. Negative for buying, positive for selling.",
                        18, 139, 106, 31),
         QmdeStaticText(u"Execution:", 18, 177, 39, 8),
         {u"Button", u"Done ...", static_cast<int>(kQmdeCmdInstructionDone), 57, 172, 67, 19,
          pui::WS_VISIBLE | pui::WS_TABSTOP | pui::BS_PUSHBUTTON, 0},
         QmdeStaticText(u"Press this button once the transaction has been executed.", 18, 192, 106, 24)});
}

void CQmdeNodeManualInstructionCallback::OnCreate()
{
    CZorPtr<IQmrtPortInstruction> instruction;
    if (held_)
        held_->GetInstruction(instruction);
    if (!panel_ || !instruction) {
        ZOR_TRACE();
        return;
    }
    // Edits are filled in order, and the first one not found ends the fill, leaving it and the
    // later ones empty.
    const auto action = QmdeTabEdit(panel_.Get(), kQmdeInstructionActionEdit);
    if (!action)
        return;
    switch (instruction->GetSide()) {
    case CQmrtPortInstruction::kBuy:
        action->SetText(u"Buy");
        break;
    case CQmrtPortInstruction::kSell:
        action->SetText(u"Sell");
        break;
    default:
        ZOR_TRACE();
        action->SetText(u"?");
        break;
    }
    const auto amount = QmdeTabEdit(panel_.Get(), kQmdeInstructionAmountEdit);
    if (!amount)
        return;
    amount->SetInteger(static_cast<int64_t>(instruction->GetShares()));
    const auto symbolEdit = QmdeTabEdit(panel_.Get(), kQmdeInstructionSymbolEdit);
    if (!symbolEdit)
        return;
    CZorPtr<IZorString> symbol;
    instruction->GetSymbol(symbol);
    symbolEdit->SetText(symbol ? symbol->GetText() : u"");
    const auto proceeds = QmdeTabEdit(panel_.Get(), kQmdeInstructionProceedsEdit);
    if (!proceeds)
        return;
    // Shown to two decimals, the same precision GetInstruction rounds to when it decides whether
    // the proceeds were edited.
    QmdeShowReal(proceeds.Get(), instruction->GetProceeds(), 2, true);
}

bool CQmdeNodeManualInstructionCallback::OnCommand(uint64_t command)
{
    if (command != kQmdeCmdInstructionDone)
        return false;
    CZorPtr<IZorUiWindow> parent;
    if (panel_)
        panel_->GetParent(parent);
    // The command counts as handled even when there is no parent to forward it to.
    if (parent)
        parent->SendCommand(kQmdeCmdInstructionDone, 0);
    else
        ZOR_TRACE();
    return true;
}

void CQmdeNodeManualInstructionCallback::GetInstruction(CZorPtr<IQmrtPortInstruction>& out)
{
    out.Reset();
    if (!held_)
        return;
    held_->GetInstruction(out);
    // Without a panel, the node's instruction comes back unchanged; the same holds below when
    // either edit is missing.
    if (!out || !panel_)
        return;
    const auto amountEdit = QmdeTabEdit(panel_.Get(), kQmdeInstructionAmountEdit);
    const auto proceedsEdit = QmdeTabEdit(panel_.Get(), kQmdeInstructionProceedsEdit);
    if (!amountEdit || !proceedsEdit)
        return;
    int64_t amount = 0;
    // Unreadable or negative text counts as 0 shares, so "-5" gives an instruction for 0 shares.
    if (!amountEdit->GetInteger(&amount) || amount < 0)
        amount = 0;
    double proceeds = 0.0;
    // Unreadable proceeds fall back to the node's figure.
    if (!proceedsEdit->GetReal(&proceeds))
        proceeds = out->GetProceeds();
    // For example, stored proceeds of -1234.567 are shown as -1234.57. Read back, that matches the
    // rounded stored figure, so -1234.567 is kept, while a typed -1234.50 becomes the new
    // proceeds.
    proceeds = CZorReal::RoundToDecimals(proceeds, 2);
    // The edit shows the proceeds to the cent. While it still shows the
    // node's figure, the node's own figure stays: looking at an instruction
    // must not turn into an edit of it.
    if (proceeds == CZorReal::RoundToDecimals(out->GetProceeds(), 2))
        proceeds = out->GetProceeds();
    CZorPtr<IZorString> symbol;
    out->GetSymbol(symbol);
    CZorPtr<IZorDate> date;
    out->GetDate(date);
    // Symbol, side, reserved value and date are copied from the node's instruction, so only the
    // amount and proceeds can differ.
    const auto edited = ZorNew<CQmrtPortInstruction>(symbol.Get(), out->GetSide(), out->GetReserved(),
                                                     static_cast<uint64_t>(amount), proceeds, date.Get());
    out.Assign(static_cast<IQmrtPortInstruction*>(edited.Get()));
}
