// ZorUiWinColor: a colour record in the window layer's 0x00BBGGRR form.
#pragma once

#include "numerics/Geometry/GraphicalFunction/Color.h"
#include "platform/ui/Gdi.h"

// Each channel becomes trunc(channel x 255); one that gives 256 or more, is
// negative or NaN is traced and becomes 255. A null colour is traced and
// gives black.
zor::platform::ui::COLORREF ZorUiWinColor(IZorUiColor* color);
