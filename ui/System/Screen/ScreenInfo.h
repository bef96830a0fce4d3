// ZorUiGetScreenInfo: the work area and the display scale of the primary
// screen. Any thread.
#pragma once

#include <cstdint>

struct ZorUiScreenInfo {
    // The work area's right and bottom edges (the screen's size when the
    // work area cannot be read).
    int64_t width = 0;
    int64_t height = 0;
    // The vertical icon spacing over 75: exactly 1.0, 1.25 or 1.5 at the
    // usual spacings.
    double scale = 1.0;
    // Pixels of a small icon at that scale.
    int64_t iconSize = 16;
};

void ZorUiGetScreenInfo(ZorUiScreenInfo& out);
