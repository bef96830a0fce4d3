// The rubber-band selection of the paint control: while it runs the control
// holds the mouse, the keys and the cursor, and draws the dragged rectangle
// in XOR so that drawing it twice leaves the picture as it was.
#pragma once

#include "core/common/Object/Ptr.h"
#include "platform/ui/Types.h"
#include "ui/Frame/Window/WindowCallback.h"

#include <cstdint>

struct ZorUiSelectionState {
    zor::platform::ui::HWND window = nullptr;
    bool active = false;
    bool buttonDown = false;
    bool captured = false;
    bool frameDrawn = false;
    zor::platform::ui::HCURSOR previousCursor = nullptr;
    zor::platform::ui::HCURSOR crossCursor = nullptr;
    int32_t lastX = -1;
    int32_t lastY = -1;
    int32_t anchorX = -1;
    int32_t anchorY = -1;
};

struct XZorUiSelectionCursor {
    static void Begin(ZorUiSelectionState& state, zor::platform::ui::HWND window);
    static void ButtonDown(ZorUiSelectionState& state, int32_t x, int32_t y);
    static void MouseMove(ZorUiSelectionState& state, int32_t x, int32_t y);
    // Ends the selection and tells the callback the rectangle, in drawing
    // coordinates, or null when the button never went down.
    static void ButtonUp(ZorUiSelectionState& state, int32_t x, int32_t y, IZorUiPaintCallback* callback);
    static void Key(ZorUiSelectionState& state, IZorUiPaintCallback* callback);
    // Gives back the frame, the cursor, the capture, the confinement and the
    // session's accelerators.
    static void End(ZorUiSelectionState& state);
};
