/*
 * Keeps menus as records in a process-wide map keyed by handle value, builds them from menu
 * templates and mirrors them in Qt menus and menu bars. Item states live only in the records: Qt
 * actions copy them when a menu is filled and again each time a popup is about to show, after its
 * owner has had WM_INITMENU or WM_INITMENUPOPUP to update them. A popup choice comes either from
 * the test hook, which walks the path to the chosen item and checks that each step is enabled, or
 * from a real QMenu run in Qt's own loop. A choice on a menu bar or tracked popup is posted as
 * WM_COMMAND. Handles stay valid until DestroyMenu, which also frees the nested popups.
 */
#include "platform/ui/Menu.h"

#include "platform/ui/Internal/Menus.h"
#include "platform/ui/Internal/TestHooks.h"
#include "platform/ui/Internal/UiState.h"
#include "platform/ui/Internal/Widgets.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Window.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <algorithm>
#include <unordered_map>

namespace zor::platform::ui {
namespace internal {
namespace {

// A command item, a separator, or a popup item whose id is 0xFFFFFFFF and whose popup field holds
// the nested menu's handle.
struct MenuItem {
    UINT id = 0;
    std::u16string text;
    UINT state = 0; // MF_GRAYED | MF_DISABLED | MF_CHECKED
    bool separator = false;
    HMENU popup = nullptr;
};

struct MenuRecord {
    std::vector<MenuItem> items;
};

// A function-local static, so the map exists from its first use; records leave it only through
// DestroyMenu.
std::unordered_map<std::uint64_t, MenuRecord>& Menus()
{
    static std::unordered_map<std::uint64_t, MenuRecord> menus;
    return menus;
}

MenuRecord* FindMenu(HMENU menu)
{
    const auto found = Menus().find(HandleValue(menu));
    return found == Menus().end() ? nullptr : &found->second;
}

// Nested popups are built first and get their own handles. Of the template flags, only the grayed,
// disabled and checked bits survive. An entry with children becomes a popup whatever its id; one
// without children, with empty text and id 0, becomes a separator (template {u"", 0} gives a
// separator, {u"&File", children} a popup with id 0xFFFFFFFF).
HMENU MakeMenu(const std::vector<MenuTemplateItem>& items)
{
    MenuRecord record;
    for (const MenuTemplateItem& source : items) {
        MenuItem item;
        item.text = source.text;
        item.state = source.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
        if (!source.items.empty()) {
            item.popup = MakeMenu(source.items);
            item.id = 0xFFFFFFFF;
        } else {
            item.id = source.id;
            item.separator = source.text.empty() && source.id == 0;
        }
        record.items.push_back(std::move(item));
    }
    const HMENU menu = NewHandle<HMENU>();
    Menus().emplace(HandleValue(menu), std::move(record));
    return menu;
}

// By position, only the menu's own items count and a position past the end gives null. By command,
// the search is depth-first, so a nested popup is searched before later items and the first match
// in that order wins when ids repeat; popup items and separators never match an id.
MenuItem* ItemAt(HMENU menu, UINT item, UINT flags)
{
    MenuRecord* const record = FindMenu(menu);
    if (!record)
        return nullptr;
    if (flags & MF_BYPOSITION)
        return item < record->items.size() ? &record->items[item] : nullptr;
    for (MenuItem& entry : record->items) {
        if (entry.popup) {
            if (MenuItem* const nested = ItemAt(entry.popup, item, flags))
                return nested;
        } else if (!entry.separator && entry.id == item) {
            return &entry;
        }
    }
    return nullptr;
}

// A copy for the hook: separators show id 0, popups carry their nested view, and an unknown menu
// gives an empty view.
std::vector<MenuItemView> ViewOf(HMENU menu)
{
    std::vector<MenuItemView> view;
    if (const MenuRecord* const record = FindMenu(menu))
        for (const MenuItem& item : record->items) {
            MenuItemView shown;
            shown.id = item.separator ? 0 : item.id;
            shown.text = item.text;
            shown.enabled = (item.state & (MF_GRAYED | MF_DISABLED)) == 0;
            shown.checked = (item.state & MF_CHECKED) != 0;
            shown.separator = item.separator;
            shown.popup = item.popup;
            if (item.popup)
                shown.items = ViewOf(item.popup);
            view.push_back(std::move(shown));
        }
    return view;
}

// The positions from the menu down to the item with the id, popups first.
bool PathTo(HMENU menu, UINT id, std::vector<std::pair<HMENU, int>>& path)
{
    const MenuRecord* const record = FindMenu(menu);
    if (!record)
        return false;
    for (std::size_t i = 0; i < record->items.size(); ++i) {
        const MenuItem& item = record->items[i];
        // Each pair is pushed before descending and popped on failure, so on success the path runs
        // from the root to the item. For example, item 3 of the popup at bar position 1 gives
        // {(bar,1),(P,3)}; on failure the path is left as it came in.
        path.emplace_back(menu, static_cast<int>(i));
        if (item.popup ? PathTo(item.popup, id, path) : (!item.separator && item.id == id))
            return true;
        path.pop_back();
    }
    return false;
}

// A missing menu or a position past the end counts as disabled.
bool Enabled(HMENU menu, int position)
{
    const MenuItem* const item = ItemAt(menu, static_cast<UINT>(position), MF_BYPOSITION);
    return item && (item->state & (MF_GRAYED | MF_DISABLED)) == 0;
}

// The hook's answer: each nested popup on the way to the chosen item opens
// (with its WM_INITMENUPOPUP) and must leave its way enabled.
UINT ChooseByHook(HMENU menu, HWND owner)
{
    const UINT chosen = Hooks().menu(menu, ViewOf(menu));
    // Both 0 and 0xFFFFFFFF from the hook mean nothing was chosen.
    if (chosen == 0 || chosen == 0xFFFFFFFF)
        return 0;
    std::vector<std::pair<HMENU, int>> path;
    if (!PathTo(menu, chosen, path))
        return 0;
    // Each step's menu is found again and checked, because the WM_INITMENUPOPUP sent for an
    // earlier step may change states or destroy menus. For path {(M,2),(P,0)}: item 2 of M must be
    // enabled, then (P, 2) is sent, then item 0 of P must be enabled. The top menu gets no message
    // here; the callers send it.
    for (std::size_t step = 0; step < path.size(); ++step) {
        const auto [at, position] = path[step];
        if (!FindMenu(at) || !Enabled(at, position))
            return 0;
        if (step + 1 < path.size()) {
            SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(path[step + 1].first),
                         MAKELPARAM(static_cast<WORD>(position), 0));
        }
    }
    return chosen;
}

void FillQtMenu(QMenu& shown, HMENU menu, HWND owner);

// Actions are matched to items by index, which holds because FillQtMenu adds exactly one action
// per item in order. If the item count has changed, only the shared prefix is updated. An item is
// checkable only while checked, so an unchecked item shows no check mark.
void RefreshQtMenu(QMenu& shown, HMENU menu)
{
    const MenuRecord* const record = FindMenu(menu);
    const QList<QAction*> actions = shown.actions();
    if (!record)
        return;
    for (qsizetype i = 0; i < actions.size() && i < static_cast<qsizetype>(record->items.size()); ++i) {
        const MenuItem& item = record->items[static_cast<std::size_t>(i)];
        actions[i]->setEnabled((item.state & (MF_GRAYED | MF_DISABLED)) == 0);
        actions[i]->setCheckable((item.state & MF_CHECKED) != 0);
        actions[i]->setChecked((item.state & MF_CHECKED) != 0);
    }
}

void FillQtMenu(QMenu& shown, HMENU menu, HWND owner)
{
    const MenuRecord* const record = FindMenu(menu);
    if (!record)
        return;
    for (std::size_t i = 0; i < record->items.size(); ++i) {
        const MenuItem& item = record->items[i];
        // Tabs become spaces, so text after a tab shows on the same line.
        const QString text = QString::fromUtf16(item.text.data(), static_cast<qsizetype>(item.text.size()))
                                 .replace(QLatin1Char('\t'), QLatin1Char(' '));
        if (item.separator) {
            shown.addSeparator();
        } else if (item.popup) {
            QMenu* const nested = shown.addMenu(text);
            const HMENU popup = item.popup;
            const int position = static_cast<int>(i);
            FillQtMenu(*nested, popup, owner);
            // Each time the nested popup opens, its owner is told, with the popup's position in
            // its parent, and the actions then reread the states the owner may have changed.
            QObject::connect(nested, &QMenu::aboutToShow, nested, [nested, popup, owner, position] {
                SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(static_cast<WORD>(position), 0));
                RefreshQtMenu(*nested, popup);
            });
        } else {
            // The action's data carries the command id that ChooseByUser reads back.
            shown.addAction(text)->setData(static_cast<uint>(item.id));
        }
    }
    RefreshQtMenu(shown, menu);
}

// A user's choice in a real popup; Qt's own loop runs while it is open.
UINT ChooseByUser(HMENU menu, HWND owner, POINT at)
{
    // exec blocks until the popup closes and answers the triggered action or null; a disabled
    // action yields 0.
    QMenu shown;
    FillQtMenu(shown, menu, owner);
    const QAction* const action = shown.exec(QPoint(at.x, at.y));
    return action && action->isEnabled() ? action->data().toUInt() : 0;
}

} // namespace

UINT ShowPopup(HMENU menu, HWND owner, POINT at)
{
    if (!FindMenu(menu))
        return 0;
    // menuPoint only observes the point; when the menu hook is set, no Qt menu is shown at all.
    if (Hooks().menuPoint)
        Hooks().menuPoint(at);
    if (Hooks().menu)
        return ChooseByHook(menu, owner);
    // When MissingHook reports for "popup menu", nothing is shown and 0 is answered.
    if (MissingHook("popup menu"))
        return 0;
    return ChooseByUser(menu, owner, at);
}

bool CommandAllowedByMenuBar(HWND window, UINT command)
{
    UiState* const state = State();
    WindowRecord* const record = state ? Find(*state, window) : nullptr;
    const HMENU bar = record ? record->menu : nullptr;
    std::vector<std::pair<HMENU, int>> path;
    // No window, no bar, or a command not on the bar lets the command through.
    if (!bar || !PathTo(bar, command, path))
        return true;
    SendMessageW(window, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
    const auto [holder, position] = path[path.size() - 1];
    // Only the popup holding the item gets WM_INITMENUPOPUP, with its position in its parent. For
    // path {(bar,0),(File,4)}, (File, 0) is sent and then item 4 of File is checked, so the
    // owner's update is seen.
    if (path.size() >= 2)
        SendMessageW(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(holder),
                     MAKELPARAM(static_cast<WORD>(path[path.size() - 2].second), 0));
    return Enabled(holder, position);
}

UINT OpenMenuBarPopup(HWND window, int position)
{
    UiState* const state = State();
    WindowRecord* const record = state ? Find(*state, window) : nullptr;
    const HMENU bar = record ? record->menu : nullptr;
    // Only popup items of the bar can be opened; a plain item or a bad position answers 0.
    const HMENU popup = bar ? GetSubMenu(bar, position) : nullptr;
    if (!popup)
        return 0;
    SendMessageW(window, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
    SendMessageW(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(static_cast<WORD>(position), 0));
    POINT at;
    // The window is found again because the messages above may have destroyed it.
    if (const WindowRecord* const shown = Find(*state, window))
        at = WindowOrigin(*state, *shown);
    const UINT chosen = ShowPopup(popup, window, at);
    if (chosen)
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
    return chosen;
}

void SelectMenuBarByKeyboard(HWND window)
{
    UiState* const state = State();
    const WindowRecord* const record = state ? Find(*state, Root(*state, window)) : nullptr;
    auto* const bar = record && record->widget ? record->widget->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    // Nothing happens while the bar is hidden or empty, already has an active action, or a popup
    // is open.
    if (!bar || !bar->isVisible() || bar->actions().isEmpty() || bar->activeAction() || QApplication::activePopupWidget())
        return;
    // The bar's own keyboard mode, which it enters on an Alt press and
    // release that reach it; the layer has taken the real ones.
    QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
    // The Alt press goes to the bar's parent widget as a shortcut override, and the release goes
    // to the bar itself.
    QCoreApplication::sendEvent(bar->parentWidget(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &release);
}

void LeaveMenuBarKeyboardMode(UiState& state)
{
    // Acts only while a menu bar holds the focus and no popup is open.
    QWidget* const holder = QApplication::focusWidget();
    if (!qobject_cast<QMenuBar*>(holder) || QApplication::activePopupWidget())
        return;
    // Losing the focus ends the bar's keyboard mode.
    if (const WindowRecord* const record = Find(state, KeyboardTarget(state)); record && record->widget)
        ShowFocus(*record);
    else
        holder->clearFocus();
}

void ShowMenuBar(UiState& state, WindowRecord& record)
{
    if (!record.widget)
        return;
    // Any old bar is deleted first, so each call rebuilds the bar from the current record; with no
    // menu, the height stays 0.
    delete record.widget->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    record.menuBarHeight = 0;
    const MenuRecord* const bar = record.menu ? FindMenu(record.menu) : nullptr;
    if (bar) {
        auto* const shown = new QMenuBar(record.widget);
        const HWND window = record.handle;
        const HMENU menu = record.menu;
        for (std::size_t i = 0; i < bar->items.size(); ++i) {
            const MenuItem& item = bar->items[i];
            const QString text = QString::fromUtf16(item.text.data(), static_cast<qsizetype>(item.text.size()));
            if (!item.popup) {
                shown->addAction(text)->setData(static_cast<uint>(item.id));
                continue;
            }
            QMenu* const popup = shown->addMenu(text);
            const HMENU handle = item.popup;
            const int position = static_cast<int>(i);
            FillQtMenu(*popup, handle, window);
            QObject::connect(popup, &QMenu::aboutToShow, popup, [popup, menu, handle, window, position] {
                SendMessageW(window, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
                SendMessageW(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(handle), MAKELPARAM(static_cast<WORD>(position), 0));
                RefreshQtMenu(*popup, handle);
            });
        }
        // QMenuBar::triggered also fires for actions in the bar's popups. Actions with data 0,
        // such as separators and popup entries, post nothing.
        QObject::connect(shown, &QMenuBar::triggered, shown, [window](QAction* action) {
            if (action->isEnabled() && action->data().toUInt())
                PostMessageW(window, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(action->data().toUInt()), 0), 0);
        });
        // Kept at 1 or more, so a shown bar never reads as having no height.
        record.menuBarHeight = std::max(1, shown->sizeHint().height());
        shown->show();
    }
    // Places the bar as well.
    ShowGeometryTree(state, record);
}

} // namespace internal

// Only top-level windows take a bar. A null menu removes it; an unknown handle is refused.
BOOL SetMenu(HWND window, HMENU menu)
{
    internal::UiState* const state = internal::State();
    internal::WindowRecord* const record = state ? internal::Find(*state, window) : nullptr;
    if (!record || record->parent || (menu && !internal::FindMenu(menu)))
        return FALSE;
    record->menu = menu;
    internal::ShowMenuBar(*state, *record);
    const RECT insets = internal::NonClientInsets(*record);
    // The client size is the window rectangle minus the insets, clamped at 0. For example, a
    // 400x300 window with insets of 8, 50, 8 and 8 gives WM_SIZE 384x242.
    const int width = std::max(0, record->rect.right - record->rect.left - insets.left - insets.right);
    const int height = std::max(0, record->rect.bottom - record->rect.top - insets.top - insets.bottom);
    SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
    return TRUE;
}

HMENU GetMenu(HWND window)
{
    internal::UiState* const state = internal::State();
    const internal::WindowRecord* const record = state ? internal::Find(*state, window) : nullptr;
    // Answers null once the stored menu has been destroyed, even though the window still holds its
    // handle.
    return record && internal::FindMenu(record->menu) ? record->menu : nullptr;
}

HMENU LoadMenuW(HINSTANCE instance, const char16_t* name)
{
    // Only numeric resource ids are looked up; a named resource answers null.
    if (!internal::State() || !IS_INTRESOURCE(name))
        return nullptr;
    const auto id = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(name));
    const auto resource = FindResourceOf<MenuResource>(instance, ResourceKind::Menu, id);
    return resource ? internal::MakeMenu(resource->items) : nullptr;
}

HMENU CreatePopupMenu()
{
    return internal::State() ? internal::MakeMenu({}) : nullptr;
}

BOOL DestroyMenu(HMENU menu)
{
    const auto found = internal::Menus().find(internal::HandleValue(menu));
    if (found == internal::Menus().end())
        return FALSE;
    // The items are moved out and the entry erased before the recursion, so the nested calls never
    // touch the erased record.
    const std::vector<internal::MenuItem> items = std::move(found->second.items);
    internal::Menus().erase(found);
    for (const internal::MenuItem& item : items)
        if (item.popup)
            DestroyMenu(item.popup);
    return TRUE;
}

HMENU GetSubMenu(HMENU menu, int position)
{
    // Negative positions are rejected before the cast to UINT, which would turn -1 into a huge
    // index.
    const internal::MenuItem* const item = position < 0 ? nullptr : internal::ItemAt(menu, static_cast<UINT>(position), MF_BYPOSITION);
    return item ? item->popup : nullptr;
}

int GetMenuItemCount(HMENU menu)
{
    const internal::MenuRecord* const record = internal::FindMenu(menu);
    return record ? static_cast<int>(record->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position)
{
    const internal::MenuItem* const item = position < 0 ? nullptr : internal::ItemAt(menu, static_cast<UINT>(position), MF_BYPOSITION);
    if (!item || item->popup)
        return 0xFFFFFFFF;
    return item->separator ? 0 : item->id;
}

DWORD EnableMenuItem(HMENU menu, UINT item, UINT flags)
{
    internal::MenuItem* const found = internal::ItemAt(menu, item, flags);
    if (!found)
        return 0xFFFFFFFF;
    const DWORD previous = found->state & (MF_GRAYED | MF_DISABLED);
    // Only the grayed and disabled bits are replaced, so MF_ENABLED clears both. For state
    // MF_GRAYED|MF_CHECKED with MF_DISABLED, the state becomes MF_DISABLED|MF_CHECKED and
    // MF_GRAYED is answered. Qt actions pick this up when their popup next opens.
    found->state = (found->state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags)
{
    internal::MenuItem* const found = internal::ItemAt(menu, item, flags);
    if (!found)
        return 0xFFFFFFFF;
    const DWORD previous = found->state & MF_CHECKED;
    // Only MF_CHECKED is replaced; the enable bits stay.
    found->state = (found->state & ~MF_CHECKED) | (flags & MF_CHECKED);
    return previous;
}

int TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    // The reserved value, the rectangle and flags other than TPM_RETURNCMD play no part.
    if (!internal::State() || !internal::FindMenu(menu) || !IsWindow(owner))
        return 0;
    SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    const UINT chosen = internal::ShowPopup(menu, owner, POINT{x, y});
    if (flags & TPM_RETURNCMD)
        return static_cast<int>(chosen);
    if (chosen)
        PostMessageW(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
    // The command was already posted, so the caller gets only TRUE or FALSE.
    return chosen ? TRUE : FALSE;
}

} // namespace zor::platform::ui
