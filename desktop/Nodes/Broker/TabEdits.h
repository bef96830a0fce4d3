// What the broker and instruction tabs share: reading a number from the
// panel's edit, besides the panel edits and template items of all tabs.
#pragma once

#include "desktop/Nodes/Tabs/PanelEdits.h"
#include "desktop/Nodes/Tabs/TemplateItems.h"

#include <cstdint>

// The number the panel's edit shows, 0 for a text that is none; without a
// panel, or (traced) without the edit, the fallback.
double QmdeEditedReal(IZorUiWindow* panel, uint64_t id, double fallback);
