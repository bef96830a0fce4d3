// The templates of the node tabs: panels in the program's resources, laid out
// in dialog units with the program's usual 8-point "MS Shell Dlg".
#pragma once

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Types.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

// The child style every tab template names.
inline constexpr zor::platform::ui::DWORD kQmdePanelStyle = 0x40880048;

// Adds the template unless the module holds one of that id already, so that
// each tab may register its own whenever the program sets up its resources.
void QmdeAddPanelTemplate(zor::platform::ui::HINSTANCE instance, uint16_t id, int cx, int cy,
                          std::vector<zor::platform::ui::DialogItemTemplate> items);

// The same for a dialog of its own, with a caption and the given style.
void QmdeAddDialogTemplate(zor::platform::ui::HINSTANCE instance, uint16_t id, const char16_t* caption, int cx, int cy,
                           zor::platform::ui::DWORD style, std::vector<zor::platform::ui::DialogItemTemplate> items);

// Where a template gives its controls no places of their own they stand one
// under another at the left margin, a line of static text every 10 units.
inline constexpr int kQmdePanelMargin = 7;
inline constexpr int kQmdePanelLineHeight = 10;
inline constexpr int kQmdePanelStaticHeight = 8;

// One static text per line from the top margin down, as wide as a panel of
// width cx allows.
std::vector<zor::platform::ui::DialogItemTemplate> QmdeStaticLines(std::initializer_list<const char16_t*> lines,
                                                                   int cx);
