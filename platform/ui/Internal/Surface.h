// Where a device context's drawing lands: an image, the device origin of the
// DC's coordinates on it and the part that may be drawn.
#pragma once

#include "platform/ui/Internal/GdiObjects.h"

class QImage;
class QWidget;

namespace zor::platform::ui::internal {

struct Surface {
    QImage* image = nullptr; // null: drawing goes nowhere
    POINT origin;            // image position of the DC's (0, 0)
    RECT clip;               // image coordinates
    bool xorOverlay = false;
    QWidget* widget = nullptr; // shown anew once drawn on
};

Surface SurfaceOf(const DcObject& dc);

// Copies the opaque pixels of a 32-bit ARGB block (alpha 0: left alone) to the
// DC with the block's top-left corner at (x, y), whatever the mix mode.
BOOL PutImage(HDC dc, int x, int y, const QImage& block);

} // namespace zor::platform::ui::internal
