/*
 * Gives each of the twenty wizard page positions its own dialog procedure and a process-wide slot
 * for the procedure object waiting for that page. The first message a page window gets while it
 * has no procedure property takes the object out of the slot. The object is then stored as the
 * window's property with a reference of its own and attached to the window. From then on, every
 * message goes to the shared dialog procedure.
 */
#include "ui/Frame/Control/Wizard/ApiPageProc.h"

#include "core/common/Object/Tracer.h"
#include "platform/ui/Window.h"
#include "ui/Frame/Window/WindowProc.h"

#include <array>

namespace pui = zor::platform::ui;

namespace {

std::array<CZorPtr<IZorUiWinProcedure>, ZorUiWizardMaxPages>& Slots()
{
    // Made on first use and shared by every wizard in the process.
    static std::array<CZorPtr<IZorUiWinProcedure>, ZorUiWizardMaxPages> slots;
    return slots;
}

pui::INT_PTR PageProcedure(std::size_t position, pui::HWND window, pui::UINT message, pui::WPARAM wParam,
                           pui::LPARAM lParam)
{
    const char16_t* const property = ZorUiProcedureProperty.data();
    if (!pui::GetPropW(window, property)) {
        // Moved out, so the slot is empty after the page takes it and the object can't be attached
        // to a second window.
        CZorPtr<IZorUiWinProcedure> procedure = std::move(Slots()[position]);
        if (!procedure) {
            ZOR_TRACE();
            // With an empty slot, the message goes unhandled and the page gets no procedure; the
            // next message tries again.
            return pui::FALSE;
        }
        if (pui::SetPropW(window, property, procedure.Get()))
            procedure->AddRef(); // the property's own reference
        else
            ZOR_TRACE();
        procedure->Attach(window);
    }
    return ZorUiDialogProc(window, message, wParam, lParam);
}

} // namespace

CZorPtr<IZorUiWinProcedure>& ZorUiWizardPageSlot(std::size_t position)
{
    // at throws std::out_of_range for position 20 or more.
    return Slots().at(position);
}

// Page procedure n, from 1 to 20, serves slot n-1.
#define ZOR_UI_WIZARD_PAGE_PROC_BODY(n)                                                                              \
    ZOR_UI_WIZARD_PAGE_PROC(n) { return PageProcedure(n - 1, window, message, wParam, lParam); }
ZOR_UI_WIZARD_PAGE_PROC_BODY(1)
ZOR_UI_WIZARD_PAGE_PROC_BODY(2)
ZOR_UI_WIZARD_PAGE_PROC_BODY(3)
ZOR_UI_WIZARD_PAGE_PROC_BODY(4)
ZOR_UI_WIZARD_PAGE_PROC_BODY(5)
ZOR_UI_WIZARD_PAGE_PROC_BODY(6)
ZOR_UI_WIZARD_PAGE_PROC_BODY(7)
ZOR_UI_WIZARD_PAGE_PROC_BODY(8)
ZOR_UI_WIZARD_PAGE_PROC_BODY(9)
ZOR_UI_WIZARD_PAGE_PROC_BODY(10)
ZOR_UI_WIZARD_PAGE_PROC_BODY(11)
ZOR_UI_WIZARD_PAGE_PROC_BODY(12)
ZOR_UI_WIZARD_PAGE_PROC_BODY(13)
ZOR_UI_WIZARD_PAGE_PROC_BODY(14)
ZOR_UI_WIZARD_PAGE_PROC_BODY(15)
ZOR_UI_WIZARD_PAGE_PROC_BODY(16)
ZOR_UI_WIZARD_PAGE_PROC_BODY(17)
ZOR_UI_WIZARD_PAGE_PROC_BODY(18)
ZOR_UI_WIZARD_PAGE_PROC_BODY(19)
ZOR_UI_WIZARD_PAGE_PROC_BODY(20)

pui::DLGPROC ZorUiWizardPageProcedure(std::size_t position)
{
    static constexpr std::array<pui::DLGPROC, ZorUiWizardMaxPages> procedures = {
        ZorUiWizardPageProc1,  ZorUiWizardPageProc2,  ZorUiWizardPageProc3,  ZorUiWizardPageProc4,
        ZorUiWizardPageProc5,  ZorUiWizardPageProc6,  ZorUiWizardPageProc7,  ZorUiWizardPageProc8,
        ZorUiWizardPageProc9,  ZorUiWizardPageProc10, ZorUiWizardPageProc11, ZorUiWizardPageProc12,
        ZorUiWizardPageProc13, ZorUiWizardPageProc14, ZorUiWizardPageProc15, ZorUiWizardPageProc16,
        ZorUiWizardPageProc17, ZorUiWizardPageProc18, ZorUiWizardPageProc19, ZorUiWizardPageProc20};
    // As with the slots, at throws for position 20 or more.
    return procedures.at(position);
}
