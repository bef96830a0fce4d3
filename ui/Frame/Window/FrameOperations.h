// The frame operations that windows and controls carry out alike over their
// window handle. A null handle acts on no window.
#pragma once

#include "core/common/Object/Ptr.h"
#include "platform/ui/Types.h"
#include "ui/Frame/Window/Frame.h"

struct XZorUiFrameOperations {
    // The window object bound to the window's parent, or null.
    static void GetParentWindow(zor::platform::ui::HWND window, CZorPtr<IZorUiWindow>& out);
    static void Destroy(zor::platform::ui::HWND window);
    // Shows a window in its normal state, a control in its current one.
    static void Hide(zor::platform::ui::HWND window, bool hide, bool showNormal);
    // The window rectangle in screen coordinates, or, with relativeToParent,
    // in the parent's client coordinates (screen ones without a parent).
    static void GetRectangle(zor::platform::ui::HWND window, bool relativeToParent, CZorPtr<IZorUiRectangle>& out);
    static void SetPosition(zor::platform::ui::HWND window, IZorUiPoint* point);
    static void SetSize(zor::platform::ui::HWND window, IZorUiPoint* size);
    static void Move(zor::platform::ui::HWND window, IZorUiRectangle* rectangle);
    // Traces: no frame offers these queries.
    static void UnsupportedPointQuery(CZorPtr<IZorUiPoint>& out);
    static void Enable(zor::platform::ui::HWND window, bool enable);
    static bool HasFocus(zor::platform::ui::HWND window);
    static void SetFocus(zor::platform::ui::HWND window);
    // The window's font measured on its device context, wrapped without
    // owning the handle; null when the window has none.
    static void GetFont(zor::platform::ui::HWND window, CZorPtr<IZorUiFont>& out);
    // Gives the window the font and holds it in `held` for as long as the
    // window may draw with it. An object without a window-layer font is
    // traced and changes nothing.
    static void SetFont(zor::platform::ui::HWND window, IZorUiFont* font, CZorPtr<IZorUiFont>& held);
};
