// The bitmap strips of the application's tree image list: the state marks,
// the node kinds of the tree and the variable rows of the variables lists,
// each drawn at 16 and at 32 pixels.
#pragma once

#include "platform/ui/Gdi.h"
#include "platform/ui/Types.h"

#include <cstdint>

// Strips of 16-pixel images: marks (8 images), tree nodes (32), further
// nodes and variable rows (32).
inline constexpr uint32_t kQmdeMarkStrip16 = 101;
inline constexpr uint32_t kQmdeNodeStrip16 = 102;
inline constexpr uint32_t kQmdeMoreStrip16 = 103;
// The same pictures at 32 pixels: 8, 17 and 32 images.
inline constexpr uint32_t kQmdeMarkStrip32 = 104;
inline constexpr uint32_t kQmdeNodeStrip32 = 105;
inline constexpr uint32_t kQmdeMoreStrip32 = 106;

// The colours that tell the four state marks apart: the "not run yet"
// asterisk, the hourglass of a running optimization, the warning triangle
// and the check mark.
inline constexpr zor::platform::ui::COLORREF kQmdeMarkGrey = zor::platform::ui::RGB(128, 128, 128);
inline constexpr zor::platform::ui::COLORREF kQmdeMarkSand = zor::platform::ui::RGB(230, 150, 0);
inline constexpr zor::platform::ui::COLORREF kQmdeMarkRed = zor::platform::ui::RGB(220, 0, 0);
inline constexpr zor::platform::ui::COLORREF kQmdeMarkGreen = zor::platform::ui::RGB(0, 170, 0);

// Registers the six strips in the module's resources; strips already there
// are left as they are.
void QmdeAddTreeBitmaps(zor::platform::ui::HINSTANCE instance);
