// The error box of the explorer: one OK button and the error icon, owned by
// the main window (moved on to its last active pop-up).
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"
#include "ui/Frame/Window/Window.h"

// Null texts show as empty; the answer is not needed.
void ZorUiExpShowErrorBox(IZorUiWindow* owner, IZorString* caption, IZorString* text);
