// What native controls need of an image list: an image as the Qt widgets
// show it.
#pragma once

#include "platform/ui/ImageList.h"

class QImage;

namespace zor::platform::ui::internal {

// The image with the overlay that the style names drawn over it, in 32-bit
// ARGB with alpha 0 where transparent; a null image for an unknown list or
// index.
QImage ComposedImage(HIMAGELIST list, int index, UINT style);

// A new masked list holding the one image (ARGB, alpha 0 where transparent).
HIMAGELIST ImageListOfImage(const QImage& image);

} // namespace zor::platform::ui::internal
