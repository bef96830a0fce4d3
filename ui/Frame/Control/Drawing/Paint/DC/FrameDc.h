// XZorUiFrameDc: a drawing surface over a window's client area outside of
// painting, for measuring text or drawing at once.
#pragma once

#include "core/common/Object/Ptr.h"
#include "platform/ui/Types.h"
#include "ui/Frame/Control/Drawing/Paint/DC/Dc.h"

struct XZorUiFrameDc {
    // The same over a framework window or control; null, traced, for an
    // object that is no window.
    static CZorPtr<IZorUiDc> Create(IZorBase* frame);
    // Flipped over the client area's height, and the DC goes back to the
    // window when the surface dies. Null, traced, without a window or a DC.
    static CZorPtr<IZorUiDc> CreateForWindow(zor::platform::ui::HWND window);
};
