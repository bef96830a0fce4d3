/*
 * Shows the first popup of a menu resource at a point beside a frame's window handle, and
 * registers the framework's drop menu among a module's resources. Track loads the menu from the
 * session's module and returns the chosen command. AddResources supplies the drop menu that Track
 * can then load from that module.
 */
#include "ui/Frame/Window/TrackPopupMenu.h"

#include "core/common/Object/Tracer.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resource.h"
#include "platform/ui/WindowPlacement.h"
#include "ui/WinMain/WinMain.h"

#include <memory>

namespace pui = zor::platform::ui;

uint32_t XZorUiTrackPopupMenu::Track(const ZorUiPopupRecord& record)
{
    // An id of 0 or a missing owner shows nothing and answers 0, the same as a dismissed menu.
    if (record.menuId == 0 || !record.owner) {
        ZOR_TRACE();
        return 0;
    }
    auto frame = CZorPtr<IZorUiWinFrame>::Query(record.owner);
    const pui::HWND owner = frame ? frame->GetHwnd() : nullptr;
    if (!owner) {
        ZOR_TRACE();
        return 0;
    }
    pui::POINT point{};
    if (record.point) {
        point.x = static_cast<int>(record.point->GetX());
        point.y = static_cast<int>(record.point->GetY());
    }
    // Client points are turned into screen points, which TrackPopupMenu expects.
    if (!record.screenPoint)
        pui::ClientToScreen(owner, &point);
    CZorPtr<IZorUiWinSession> session = ZorUiGetWinSession();
    const pui::HMENU menu = pui::LoadMenuW(session ? session->GetInstance() : nullptr,
                                           pui::MAKEINTRESOURCEW(static_cast<uint16_t>(record.menuId)));
    if (!menu)
        ZOR_TRACE();
    const pui::HMENU popup = menu ? pui::GetSubMenu(menu, 0) : nullptr;
    // TPM_RETURNCMD makes TrackPopupMenu return the chosen id instead of sending a command, and 0
    // when dismissed.
    const int command = popup ? pui::TrackPopupMenu(popup, pui::TPM_RETURNCMD, point.x, point.y, 0, owner, nullptr) : 0;
    // Destroying the loaded menu also frees the popup taken from it.
    if (menu)
        pui::DestroyMenu(menu);
    return static_cast<uint32_t>(command);
}

void XZorUiTrackPopupMenu::AddResources(pui::HINSTANCE instance)
{
    // A session made again over the same module finds them in place.
    if (pui::FindResourceData(instance, pui::ResourceKind::Menu, ZorUiDropMenuId))
        return;
    auto drop = std::make_shared<pui::MenuResource>();
    pui::MenuTemplateItem popup;
    popup.text = u"D";
    // One popup holding the three drop commands, whose ids match the constants the drag code
    // checks.
    popup.items = {{u"&Move", ZorUiDropMove, 0, {}}, {u"&Copy", ZorUiDropCopy, 0, {}}, {u"&Link", ZorUiDropLink, 0, {}}};
    drop->items.push_back(std::move(popup));
    if (!pui::AddResource(instance, pui::ResourceKind::Menu, ZorUiDropMenuId, std::move(drop)))
        ZOR_TRACE();
}
