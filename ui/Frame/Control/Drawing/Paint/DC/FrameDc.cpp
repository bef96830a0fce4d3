/*
 * Wraps a window's client area in a drawing surface outside of painting. Create finds the window
 * handle of a framework frame, and CreateForWindow takes the window's DC and hands it to a flipped
 * surface that gives it back to the window when it dies.
 */
#include "ui/Frame/Control/Drawing/Paint/DC/FrameDc.h"

#include "core/common/Object/Tracer.h"
#include "platform/ui/WindowPlacement.h"
#include "ui/Frame/Window/Frame.h"

namespace gdi = zor::platform::ui;

CZorPtr<IZorUiDc> XZorUiFrameDc::Create(IZorBase* frame)
{
    const auto window = CZorPtr<IZorUiWinFrame>::Query(frame);
    if (!window) {
        ZOR_TRACE();
        return nullptr;
    }
    return CreateForWindow(window->GetHwnd());
}

CZorPtr<IZorUiDc> XZorUiFrameDc::CreateForWindow(gdi::HWND window)
{
    if (!window) {
        ZOR_TRACE();
        return nullptr;
    }
    gdi::RECT client;
    if (!gdi::GetClientRect(window, &client))
        ZOR_TRACE();
    const gdi::HDC dc = gdi::GetDC(window);
    if (!dc) {
        ZOR_TRACE();
        return nullptr;
    }
    // GetClientRect puts the top at 0, so client.bottom is the height to flip over. The two true
    // flags flip y and return the DC to the window on destruction.
    return ZorNew<CZorUiDc>(dc, client.bottom, true, window, true);
}
