/*
 * Keeps accelerator tables in the UI state, mapping each handle from NewHandle to a shared,
 * read-only vector of ACCEL entries. Tables loaded from module resources are also listed by
 * instance and numeric id, so a repeated load answers the same handle. TranslateAcceleratorW
 * matches the key and the live Shift, Ctrl and Alt state against each entry, and sends WM_COMMAND
 * for the first match.
 */
#include "platform/ui/Accelerator.h"

#include "platform/ui/Controls/LabelEditor.h"
#include "platform/ui/Internal/Menus.h"
#include "platform/ui/Internal/UiState.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resource.h"

namespace zor::platform::ui {

using internal::State;
using internal::UiState;

namespace {

HACCEL Keep(UiState& state, std::shared_ptr<const std::vector<ACCEL>> entries)
{
    const HACCEL table = internal::NewHandle<HACCEL>();
    state.accelerators.emplace(internal::HandleValue(table), std::move(entries));
    return table;
}

} // namespace

HACCEL CreateAcceleratorTableW(const ACCEL* entries, int count)
{
    UiState* state = State();
    if (!state || !entries || count <= 0)
        return nullptr;
    // The entries are copied, so the caller's array need not outlive the table.
    return Keep(*state, std::make_shared<const std::vector<ACCEL>>(entries, entries + count));
}

BOOL DestroyAcceleratorTable(HACCEL table)
{
    UiState* state = State();
    if (!state || !state->accelerators.erase(internal::HandleValue(table)))
        return FALSE;
    // Drops the resource cache entry too, so a later LoadAcceleratorsW makes a fresh handle.
    std::erase_if(state->loadedAccelerators, [table](const auto& loaded) { return loaded.second == table; });
    return TRUE;
}

HACCEL LoadAcceleratorsW(HINSTANCE instance, const char16_t* name)
{
    UiState* state = State();
    if (!state || !IS_INTRESOURCE(name))
        return nullptr;
    const auto id = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(name));
    for (const auto& [key, table] : state->loadedAccelerators)
        if (key.first == instance && key.second == id)
            return table;
    const auto resource = FindResourceOf<AcceleratorResource>(instance, ResourceKind::Accelerator, id);
    if (!resource)
        return nullptr;
    // Aliasing constructor: it points at the resource's entries but shares ownership of the whole
    // resource, so nothing is copied.
    const HACCEL table = Keep(*state, std::shared_ptr<const std::vector<ACCEL>>(resource, &resource->entries));
    state->loadedAccelerators.emplace_back(std::make_pair(instance, id), table);
    return table;
}

int TranslateAcceleratorW(HWND window, HACCEL table, const MSG* message)
{
    UiState* state = State();
    if (!state || !message || message->message != WM_KEYDOWN || state->capture || !internal::Find(*state, window) ||
        internal::IsLabelEditor(state->focus))
        return 0;
    const auto found = state->accelerators.find(internal::HandleValue(table));
    if (found == state->accelerators.end())
        return 0;
    // A negative GetKeyState, with its high bit set, means the key is down.
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool alt = GetKeyState(VK_MENU) < 0;
    const auto entries = found->second; // the table may be destroyed by the command
    for (const ACCEL& entry : *entries) {
        if (!(entry.fVirt & FVIRTKEY) || entry.key != message->wParam)
            continue;
        // Modifiers must match exactly: a Ctrl+S entry does not fire on Ctrl+Shift+S.
        if (((entry.fVirt & FSHIFT) != 0) != shift || ((entry.fVirt & FCONTROL) != 0) != control ||
            ((entry.fVirt & FALT) != 0) != alt)
            continue;
        // The menu bar's item for the command may be grayed as its popup is prepared.
        if (internal::CommandAllowedByMenuBar(window, entry.cmd))
            SendMessageW(window, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0);
        // A match is consumed even when the menu bar refuses the command.
        return 1;
    }
    return 0;
}

} // namespace zor::platform::ui
