// The Qt font that draws a font object, for the layer's drawing and for the
// widgets of controls given a font with WM_SETFONT.
#pragma once

#include "platform/ui/Internal/GdiObjects.h"

#include <QFont>

namespace zor::platform::ui::internal {

QFont QtFont(const FontObject& font);

} // namespace zor::platform::ui::internal
