// The dialog templates of the nodes' property tabs: registered by the tab
// that uses one, in the module of the UI session, the first time it is asked
// for its template. A tab is a child panel in 8-point "MS Shell Dlg"; where
// its controls have no fixed places they stand one under another at the
// left margin.
#pragma once

#include "platform/ui/DialogTemplate.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

inline constexpr int kQmdeTabMargin = 7;
inline constexpr int kQmdeTabLineHeight = 10;
inline constexpr int kQmdeTabStaticHeight = 8;

// Keeps a template already registered under the id.
void QmdeAddTabTemplate(uint16_t id, int cx, int cy, std::vector<zor::platform::ui::DialogItemTemplate> items);

// One static text per line from the top margin down, as wide as the panel.
std::vector<zor::platform::ui::DialogItemTemplate> QmdeStaticLines(std::initializer_list<const char16_t*> lines,
                                                                   int cx);
