// A property panel made inside the main window over a rectangle of its
// client area, registered under a control id.
#pragma once

#include "core/common/Object/Ptr.h"
#include "ui/Frame/Window/Frame.h"
#include "ui/Frame/Window/WindowCallback.h"

#include <cstdint>

// Null when no panel could be made; a null area leaves the template's place.
CZorPtr<IZorUiFrame> ZorUiExpCreatePanel(IZorUiWindow* window, IZorUiRectangle* area, IZorUiPanelCallback* callback,
                                         uint64_t controlId);
