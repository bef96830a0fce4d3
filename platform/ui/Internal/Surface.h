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

} // namespace zor::platform::ui::internal
