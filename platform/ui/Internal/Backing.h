// The pixels behind windows that Qt does not draw itself: each has a backing
// image that its widget shows, and every window may get an XOR overlay that
// is composited above its widget and children.
#pragma once

#include "platform/ui/Types.h"

class QImage;
class QWidget;

namespace zor::platform::ui::internal {

// A widget that shows a backing image, white at first.
QWidget* NewBackedWidget(QWidget* parent);
// Null for a widget without one.
QImage* BackingImage(QWidget* widget);
// The widget's XOR overlay (made on first use), the size of the widget.
QImage* OverlayImage(QWidget* widget);
// Clears the overlay over a rectangle of the widget (its own coordinates),
// as repainting a screen clears XOR marks.
void ClearOverlay(QWidget* widget, const RECT& area);
// Asks Qt to repaint the widget's part of the screen.
void ShowChanged(QWidget* widget);

} // namespace zor::platform::ui::internal
