// The Qt side of a window: each function makes the window's widget show what
// the record says. Declared without Qt so that the layer's plain C++ units can
// call them.
#pragma once

#include "platform/ui/Internal/UiState.h"

class QWidget;

namespace zor::platform::ui::internal {

// Whether Qt runs on a window system with a window manager (a display) or
// offscreen; the layer's start-up reads it once into the state.
bool PlatformHasWindowSystem();

// Makes the record's widget (a top-level widget, or a child of the parent's
// widget lying below its existing siblings).
void CreateWidget(UiState& state, WindowRecord& record);
// Forgets and deletes the widget of the record and those of its children.
void DestroyWidget(UiState& state, WindowRecord& record);

void ShowGeometry(UiState& state, const WindowRecord& record);
// Also moves the children, whose widgets sit at the client origin.
void ShowGeometryTree(UiState& state, const WindowRecord& record);
void ShowVisibility(WindowRecord& record);
// Where the record's widget is now (for a top-level one, what the window
// system last gave it), in the record's coordinates.
RECT WidgetRectangle(const WindowRecord& record);
void ShowEnabled(const WindowRecord& record);
void ShowTitle(const WindowRecord& record);
void ShowFocus(const WindowRecord& record);
void ShowActive(const WindowRecord& record);
void ShowCapture(const WindowRecord* record);
void ShowStacking(const WindowRecord& record, bool top);
void ShowCursor(UiState& state);

// Keeps a top-level widget above its owner's on the desktop without making
// it a Qt child of the owner, which would disable it with the owner.
void KeepAboveOwner(QWidget& window, QWidget& owner);

RECT ScreenRectangle();
RECT WorkAreaRectangle();

} // namespace zor::platform::ui::internal
