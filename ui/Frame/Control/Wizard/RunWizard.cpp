/*
 * Runs a modal wizard property sheet from an application's wizard record. It asks the record's
 * callback for the pages. For each page it makes a panel, an adapter and a procedure object, parks
 * the procedure in the slot of the page's position, and describes the page to the sheet with that
 * position's dialog procedure. All pages share one button-state block. A scope marks the run so
 * that a second wizard is refused, and it empties every slot when the run ends.
 */
#include "core/common/Object/Tracer.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "platform/ui/PropertySheet.h"
#include "ui/Frame/Control/Panel/PanelControl.h"
#include "ui/Frame/Control/Wizard/ApiPageProc.h"
#include "ui/Frame/Control/Wizard/WinWizardCallback.h"
#include "ui/Frame/Control/Wizard/WinWizardProcedure.h"
#include "ui/Frame/Control/Wizard/WizardControl.h"
#include "ui/Session/WinSession.h"
#include "ui/WinMain/WinMain.h"

#include <vector>

namespace pui = zor::platform::ui;

namespace {

CZorPtr<IZorBlockIntegerM> NewButtonState()
{
    XZorBlockInteger::Builder builder;
    // A block of 2 integers, frozen and then returned through its modifiable interface. The result
    // is null if the frozen block doesn't answer that interface.
    XZorBlockIntegerM::New(builder, 2);
    CZorPtr<IZorBlockInteger> frozen;
    XZorBlockInteger::Freeze(builder, frozen);
    return CZorPtr<IZorBlockIntegerM>::Query(frozen);
}

bool& WizardRunning()
{
    // The process-wide mark of a running wizard; only RunScope sets and clears it.
    static bool running = false;
    return running;
}

// Marks the run while it lasts and empties the page slots when it ends: a
// page the sheet never showed never took its procedure.
struct RunScope {
    RunScope() { WizardRunning() = true; }
    ~RunScope()
    {
        for (std::size_t i = 0; i < ZorUiWizardMaxPages; ++i)
            ZorUiWizardPageSlot(i).Reset();
        WizardRunning() = false;
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;
};

} // namespace

bool ZorUiRunWizard(ZorUiWizardRecord& record)
{
    if (record.callback)
        record.callback->GetPages(record.pages);
    if (!record.callback || !record.pages) {
        ZOR_TRACE();
        return false;
    }
    pui::HWND owner = nullptr;
    // The owner must be a framework window, because the sheet needs its handle as parent.
    if (auto frame = CZorPtr<IZorUiWinFrame>::Query(record.owner))
        owner = frame->GetHwnd();
    if (!owner) {
        ZOR_TRACE();
        return false;
    }
    // The page slots are process-wide: a second wizard would take the
    // first one's pages.
    if (WizardRunning()) {
        ZOR_TRACE();
        return false;
    }
    // Every return after this, including a failed sheet, ends the scope and empties the slots.
    const RunScope scope;
    CZorPtr<IZorUiWinSession> session = ZorUiGetWinSession();
    const pui::HINSTANCE instance = session ? session->GetInstance() : nullptr;
    std::vector<pui::HPROPSHEETPAGE> handles;
    // The run holds every page's procedure until it ends.
    std::vector<CZorPtr<IZorUiWinProcedure>> procedures;
    CZorPtr<IZorBlockIntegerM> buttons = NewButtonState();
    const uint64_t startPage = record.callback->GetStartPage();
    std::size_t start = handles.size();
    bool startFound = false;

    CZorPtr<IZorIntegerMapCursor> cursor;
    record.pages->NewCursor(cursor);
    while (cursor && cursor->Next()) {
        // Pages past the twentieth are dropped, since there are only twenty procedures and slots.
        if (handles.size() >= ZorUiWizardMaxPages) {
            ZOR_TRACE();
            break;
        }
        CZorPtr<IZorBase> value;
        cursor->GetValue(value);
        auto page = CZorPtr<IZorUiWizardPage>::Query(value);
        CZorPtr<IZorUiPanelCallback> callback;
        if (page)
            page->GetCallback(callback);
        if (!callback) {
            ZOR_TRACE();
            // A page with no callback takes no position, so the pages after it move up one place.
            continue;
        }
        const uint64_t templateId = callback->GetTemplateId();
        // A template id that differs from the map key is only traced; the template id is what gets
        // used.
        if (templateId != cursor->GetKey())
            ZOR_TRACE();
        auto pageCallback = CZorPtr<IZorUiWizardPageCallback>::Query(callback);
        auto adapter = ZorNew<CZorUiWinWizardCallback>(record.callback.Get(), pageCallback.Get(), templateId);
        auto panel = ZorNew<CZorUiPanelControl>(record.owner.Get());
        auto procedure = ZorNew<CZorUiWinWizardProcedure>(panel->AsWindow(), callback.Get(), false, adapter.Get(),
                                                          buttons.Get());
        // Keeps each procedure alive until the run returns, even after its page has moved it out
        // of the slot.
        procedures.emplace_back(procedure.Get());
        const std::size_t position = handles.size();
        ZorUiWizardPageSlot(position).Assign(procedure.Get());

        pui::PROPSHEETPAGEW description;
        description.hInstance = instance;
        // Only the low 16 bits form the resource id; for example, 0x10065 gives 0x65.
        description.pszTemplate = pui::MAKEINTRESOURCEW(static_cast<uint16_t>(templateId & 0xFFFF));
        // The same position indexes both the slot and the procedure, so each page's procedure
        // finds its own object.
        description.pfnDlgProc = ZorUiWizardPageProcedure(position);
        description.lParam = reinterpret_cast<pui::LPARAM>(procedure.Get());
        const pui::HPROPSHEETPAGE handle = pui::CreatePropertySheetPageW(&description);
        if (!handle)
            ZOR_TRACE();
        // A null handle is still pushed, which keeps the positions in line with the slots.
        handles.push_back(handle);
        // The first page whose template matches the start page is where the sheet opens; with no
        // match, it opens at position 0.
        if (templateId == startPage && !startFound) {
            start = position;
            startFound = true;
        }
    }
    if (!startFound) {
        ZOR_TRACE();
        start = 0;
    }
    pui::PROPSHEETHEADERW header;
    header.dwFlags = pui::PSH_WIZARD | pui::PSH_WIZARDHASFINISH | pui::PSH_NEWWIZARDSTYLE;
    header.hwndParent = owner;
    header.hInstance = instance;
    header.nPages = static_cast<pui::UINT>(handles.size());
    header.nStartPage = static_cast<pui::UINT>(start);
    header.phpage = handles.data();
    // PropertySheetW blocks until the wizard closes, and a negative result means it failed.
    if (pui::PropertySheetW(&header) < 0) {
        ZOR_TRACE();
        return false;
    }
    return true;
}
