// What the program adds to its module's resources when the main window
// exists: the tree image list's strips, every node tab's and dialog's
// template and menu, and the accelerator table.
#pragma once

#include "platform/ui/Types.h"

// Resources already there are left as they are, so a second call adds
// nothing.
void QmdeAddApplicationResources(zor::platform::ui::HINSTANCE instance);
