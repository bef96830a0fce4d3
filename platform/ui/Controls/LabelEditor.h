// The "Edit" child that edits a row's label in place, for the tree and list
// views: Enter or losing the focus ends it with the text, Escape with none.
#pragma once

#include "platform/ui/Types.h"

#include <functional>
#include <optional>
#include <string>

namespace zor::platform::ui::internal {

using LabelEditEnd = std::function<void(std::optional<std::u16string> text)>;

// Opens the editor as a child of the control over the rectangle (client
// coordinates) holding the text, with the focus; `end` runs once, after the
// key or focus change that ends it was handled, and the editor goes away
// before it runs. Answers the editor's window.
HWND OpenLabelEditor(HWND control, RECT rect, const std::u16string& text, LabelEditEnd end);

// Whether the window is the in-place editor of a list or tree label, which
// takes Enter and Escape itself to end the edit, before any shortcut or
// dialog key would.
bool IsLabelEditor(HWND window);

} // namespace zor::platform::ui::internal
