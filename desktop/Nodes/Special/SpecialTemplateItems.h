// The controls of the special kinds' panel templates, in dialog units.
#pragma once

#include "platform/ui/DialogTemplate.h"

#include <cstdint>

namespace qmde_special {

zor::platform::ui::DialogItemTemplate StaticText(const char16_t* text, int x, int y, int cx, int cy);
// Right-aligned, as the labels in front of edit fields are.
zor::platform::ui::DialogItemTemplate RightText(const char16_t* text, int x, int y, int cx, int cy);
zor::platform::ui::DialogItemTemplate GroupBox(const char16_t* text, int x, int y, int cx, int cy);
// One line, scrolling horizontally.
zor::platform::ui::DialogItemTemplate LineEdit(uint64_t id, int x, int y, int cx, int cy);
// Not automatic: the tab sets the checks itself.
zor::platform::ui::DialogItemTemplate RadioButton(uint64_t id, const char16_t* text, int x, int y, int cx, int cy);

} // namespace qmde_special
