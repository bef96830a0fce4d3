// The image that follows the cursor during a drag: shown above everything
// else in a window at window-relative points (origin at the window
// rectangle's top-left corner), and seen by snapshots of its top-level window.
#pragma once

#include "platform/ui/ImageList.h"
#include "platform/ui/Types.h"

namespace zor::platform::ui {

// Takes the image of the list as the drag image, the hotspot being the
// image's point that lies at the drag point. One drag at a time.
BOOL ImageList_BeginDrag(HIMAGELIST list, int index, int hotspotX, int hotspotY);
// Shows the image in the window (locking it for the drag) at the point.
BOOL ImageList_DragEnter(HWND lock, int x, int y);
BOOL ImageList_DragMove(int x, int y);
// Hides the image; it may enter again.
BOOL ImageList_DragLeave(HWND lock);
void ImageList_EndDrag();

} // namespace zor::platform::ui
