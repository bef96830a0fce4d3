// What windows and controls share (IZorUiFrame) and the window handle behind
// them (IZorUiWinFrame). Rectangles and positions count y downward.
#pragma once

#include "core/common/Object/Ptr.h"
#include "platform/ui/Types.h"

#include <cstdint>

struct IZorUiPoint;
struct IZorUiRectangle;
struct IZorUiFont;
struct IZorUiWindow;

struct IZorUiFrame : IZorBase {
    ZOR_INTERFACE(IZorUiFrame, IZorBase, 0xb85ed55b349dbc43)

    virtual void GetParent(CZorPtr<IZorUiWindow>& out) = 0;
    virtual void Destroy() = 0;
    // Windows: screen coordinates; controls and panels: the parent's client
    // coordinates.
    virtual void GetRectangle(CZorPtr<IZorUiRectangle>& out) = 0;
    // Parent client coordinates for a child; the size stays.
    virtual void SetPosition(IZorUiPoint* point) = 0;
    virtual void SetSize(IZorUiPoint* size) = 0;
    virtual void Move(IZorUiRectangle* rectangle) = 0;
    // No frame supports these two: they trace and answer null.
    virtual void ReservedPointQuery1(CZorPtr<IZorUiPoint>& out) = 0;
    virtual void ReservedPointQuery2(CZorPtr<IZorUiPoint>& out) = 0;
    virtual void Hide(bool hide) = 0;
    virtual void Enable(bool enable) = 0;
    virtual void GetFont(CZorPtr<IZorUiFont>& out) = 0;
    virtual void SetFont(IZorUiFont* font) = 0;
    virtual bool HasFocus() = 0;
    virtual void SetFocus() = 0;
};

struct IZorUiWinFrame : IZorBase {
    ZOR_INTERFACE(IZorUiWinFrame, IZorBase, 0xa3e636ffaf7450d3)

    virtual zor::platform::ui::HWND GetHwnd() = 0;
    virtual void SetHwnd(zor::platform::ui::HWND window) = 0;
};
