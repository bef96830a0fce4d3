// The property tabs: the project control's hold on the tab callback, and the
// optional interface through which a tab's panel hears that it was shown.
#pragma once

#include "core/common/Object/Ptr.h"

#include <cstdint>

struct IZorUiFont;
struct IZorUiRectangle;
struct IZorUiTabControl;

struct IZorUiExpTabCallback : IZorBase {
    ZOR_INTERFACE(IZorUiExpTabCallback, IZorBase, 0x3b06fa43f848c6e8)

    // Moves every created panel; the rectangle is the tab control's page.
    virtual void MovePanels(IZorUiRectangle* rectangle) = 0;
    virtual void SetPanelsFont(IZorUiFont* font) = 0;
    // Destroys every created panel and lets go of the tabs.
    virtual void Close() = 0;
};

// Implemented, when it likes, by a tab's panel callback.
struct IZorUiFrameTabCallback : IZorBase {
    ZOR_INTERFACE(IZorUiFrameTabCallback, IZorBase, 0x10922913dbd55e0)

    // Never asked by the explorer, which always lets a tab be left.
    virtual bool CanLeave(IZorUiTabControl* control, uint64_t index) = 0;
    // Each time the panel's tab has been selected.
    virtual void OnActivate(IZorUiTabControl* control, uint64_t index) = 0;
};
