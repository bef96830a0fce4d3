/*
 * Turns one wizard page's property-sheet notifications into calls on the wizard callback and the
 * page callback, and writes the sheet's answer into result. Activation, deactivation, Back, Next
 * and Finish are handled. Other codes, a missing wizard or a missing header report not handled.
 */
#include "ui/Frame/Control/Wizard/WinWizardCallback.h"

#include "platform/ui/PropertySheet.h"
#include "ui/Frame/Window/WinProcedure.h"

namespace pui = zor::platform::ui;

namespace {

// The sheet reads a page's template id from the low 16 bits; -1 stays.
int64_t MoveAnswer(bool move, uint64_t templateId)
{
    // A move to template 0x10064 answers 0x64. A move to 0 answers 0, which lets the sheet take
    // the next page in order. A refused move answers -1, which keeps the sheet on the page.
    return move ? static_cast<int64_t>(templateId & 0xFFFF) : -1;
}

} // namespace

int CZorUiWinWizardCallback::OnNotify(const pui::NMHDR* header, IZorUiWizardControl* control, int64_t& result)
{
    // Every path that does not set result, Finish and the unhandled ones included, answers 0.
    result = 0;
    if (!wizard_ || !header)
        return ZorUiDispatchNotHandled;
    switch (header->code) {
    case pui::PSN_SETACTIVE:
        wizard_->OnPageActivated(control, templateId_);
        // A refusing page is skipped in the direction of travel.
        result = !page_ || page_->CanActivate(control) ? 0 : -1;
        return ZorUiDispatchHandled;
    case pui::PSN_KILLACTIVE:
        wizard_->OnPageDeactivated(control, templateId_);
        // Answering 1 keeps the user on the page. Without a page callback, leaving is always
        // allowed.
        result = !page_ || page_->CanLeave(control) ? 0 : 1;
        return ZorUiDispatchHandled;
    case pui::PSN_WIZBACK: {
        uint64_t previous = 0;
        // The wizard picks the target from this page's template id. The default answer is false,
        // which stays on the page.
        const bool move = wizard_->GetPreviousPage(control, templateId_, previous);
        result = MoveAnswer(move, previous);
        return ZorUiDispatchHandled;
    }
    case pui::PSN_WIZNEXT: {
        uint64_t next = 0;
        const bool move = wizard_->GetNextPage(control, templateId_, next);
        result = MoveAnswer(move, next);
        return ZorUiDispatchHandled;
    }
    case pui::PSN_WIZFINISH:
        // Finish leaves result at 0, which lets the sheet close.
        wizard_->OnFinish(control, templateId_);
        return ZorUiDispatchHandled;
    default:
        return ZorUiDispatchNotHandled;
    }
}
