/*
 * Keeps the list of registered window classes in UiState and reads a window's class name back.
 */
#include "platform/ui/WindowClass.h"

#include "platform/ui/Internal/UiState.h"

#include <algorithm>
#include <string_view>

namespace zor::platform::ui {
namespace internal {

// Rejects a missing, empty or integer-resource name and any name already registered, ignoring
// ASCII case. Atoms come from a counter in the state, raised by one per registration. A factory
// marks a native control class, whose input DefWindowProcW forwards to its widget.
ATOM RegisterNativeClass(const WNDCLASSW& windowClass, WidgetFactory createWidget)
{
    UiState* state = State();
    if (!state || !windowClass.lpszClassName || !windowClass.lpszClassName[0] || IS_INTRESOURCE(windowClass.lpszClassName))
        return 0;
    const std::u16string_view name = windowClass.lpszClassName;
    for (const auto& known : state->classes)
        if (EqualsIgnoringAsciiCase(known->name, name))
            return 0;
    auto record = std::make_shared<ClassRecord>();
    record->name = name;
    record->atom = state->nextAtom++;
    record->style = windowClass.style;
    record->procedure = windowClass.lpfnWndProc;
    record->cursor = windowClass.hCursor;
    record->background = windowClass.hbrBackground;
    record->createWidget = std::move(createWidget);
    state->classes.push_back(record);
    return record->atom;
}

} // namespace internal

ATOM RegisterClassW(const WNDCLASSW* windowClass)
{
    // Plain registration passes no widget factory.
    return windowClass ? internal::RegisterNativeClass(*windowClass, nullptr) : 0;
}

int GetClassNameW(HWND window, char16_t* buffer, int size)
{
    internal::UiState* state = internal::State();
    const internal::WindowRecord* record = state ? internal::Find(*state, window) : nullptr;
    if (!record || !buffer || size <= 0 || !record->windowClass)
        return 0;
    const auto& name = record->windowClass->name;
    // Cut to size - 1 units: name "Button" with size 4 copies "But" and answers 3.
    const int count = static_cast<int>(std::min<std::size_t>(name.size(), static_cast<std::size_t>(size - 1)));
    std::copy_n(name.data(), count, buffer);
    buffer[count] = u'\0';
    return count;
}

} // namespace zor::platform::ui
