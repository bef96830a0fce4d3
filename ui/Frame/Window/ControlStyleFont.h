// The fonts that control ids choose: a control registered under 61000 to
// 65099 gets a heading or monospaced font derived from its window's font.
#pragma once

#include "ui/Frame/Window/Frame.h"

#include <cstdint>

// Other ids are left alone. A missing control or window font, an id of the
// unused ranges, or a font that cannot be made is traced, and the control
// keeps its font.
void ZorUiApplyControlStyleFont(IZorUiFrame* window, uint64_t id, IZorUiFrame* control);
