/*
 * Builds the dialog templates of property tabs and registers each one as a dialog resource of the
 * UI session's module, or of the executable's module when no session exists. QmdeStaticLines
 * supplies the items for a tab that only stacks lines of text.
 */
#include "desktop/Nodes/TreeViewNode/TabTemplate.h"

#include "core/common/Object/Tracer.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "ui/WinMain/WinMain.h"

#include <memory>

namespace pui = zor::platform::ui;

namespace {

// Child, border, system menu and the dialog flags the other tab templates name.
constexpr pui::DWORD kTabStyle = 0x40880048;

} // namespace

void QmdeAddTabTemplate(uint16_t id, int cx, int cy, std::vector<pui::DialogItemTemplate> items)
{
    CZorPtr<IZorUiWinSession> session = ZorUiGetWinSession();
    const pui::HINSTANCE instance = session ? session->GetInstance() : pui::GetModuleHandleW(nullptr);
    // An id that is already registered returns at once, so a later call with other sizes or items
    // leaves the first template in place.
    if (pui::FindResourceData(instance, pui::ResourceKind::Dialog, id))
        return;
    auto dialog = std::make_shared<pui::DialogTemplate>();
    dialog->cx = cx;
    dialog->cy = cy;
    dialog->pointSize = 8;
    dialog->face = u"MS Shell Dlg";
    dialog->style = kTabStyle;
    dialog->items = std::move(items);
    if (!pui::AddResource(instance, pui::ResourceKind::Dialog, id, std::move(dialog)))
        ZOR_TRACE();
}

std::vector<pui::DialogItemTemplate> QmdeStaticLines(std::initializer_list<const char16_t*> lines, int cx)
{
    std::vector<pui::DialogItemTemplate> items;
    // With three lines, the tops are 7, 17 and 27; each line is 8 high and cx minus 14 wide, and
    // each item uses -1 as its id.
    int y = kQmdeTabMargin;
    for (const char16_t* line : lines) {
        items.push_back(pui::DialogItemTemplate{u"Static", line, -1, kQmdeTabMargin, y, cx - 2 * kQmdeTabMargin,
                                                kQmdeTabStaticHeight, pui::WS_VISIBLE, 0});
        y += kQmdeTabLineHeight;
    }
    return items;
}
