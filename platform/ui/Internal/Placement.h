// Where the layer puts the windows it centres over their owner: on the
// screen the owner is on, with the frame and title bar that the window
// system draws around them. Declared without Qt.
#pragma once

#include "platform/ui/Internal/UiState.h"

namespace zor::platform::ui::internal {

// The work area of the screen under the centre of the owner's top-level
// window; the primary screen's (the one the program reads) without an
// owner, or when that centre lies on no other screen.
RECT OwnersWorkArea(UiState& state, HWND owner);

// What the window system draws around a framed top-level window, side by
// side: the most it has drawn around any of the program's windows. A window
// about to be shown has no frame to ask for yet, and the window manager
// frames a dialog as it frames the others (a maximized window may lose its
// borders, so one window's frame alone may be too small).
RECT WindowSystemFrame(UiState& state);

// After the window system showed top-level windows: learns their frames,
// and moves each that the layer centred as little as keeps its actual
// frame inside its owner screen's work area. Runs outside Qt's delivery of
// events, since it may call window procedures.
void TakeWindowSystemExposures(UiState& state);

// The window centred on `around`, then moved as little as keeps it and its
// frame inside the area; one larger than the area keeps the top left corner
// of its frame in view.
RECT CentredInside(RECT window, RECT frame, RECT around, RECT area);

} // namespace zor::platform::ui::internal
