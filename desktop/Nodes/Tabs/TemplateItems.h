// The controls of the node tabs' templates, in dialog units.
#pragma once

#include "platform/ui/DialogTemplate.h"

#include <cstdint>

zor::platform::ui::DialogItemTemplate QmdeStaticText(const char16_t* text, int x, int y, int cx, int cy);
// Right-aligned, as the labels in front of edit fields are.
zor::platform::ui::DialogItemTemplate QmdeRightText(const char16_t* text, int x, int y, int cx, int cy);
zor::platform::ui::DialogItemTemplate QmdeGroupBox(const char16_t* text, int x, int y, int cx, int cy);
// One line scrolling sideways, with a frame; read-only when asked.
zor::platform::ui::DialogItemTemplate QmdeEditField(uint64_t id, int x, int y, int cx, int cy, bool readOnly = false);
// A message of several lines that the user reads and may copy: read-only,
// scrolling down, hidden until the window fills it.
zor::platform::ui::DialogItemTemplate QmdeMessageEdit(uint64_t id, int x, int y, int cx, int cy);
// Not automatic: the tab sets the checks itself.
zor::platform::ui::DialogItemTemplate QmdeRadioButton(uint64_t id, const char16_t* text, int x, int y, int cx, int cy);
