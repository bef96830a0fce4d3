// Panels: modeless child dialogs made from a template and placed inside
// another framework window, which they face as a control does: their
// rectangle counts in the parent's client coordinates, the parent may
// register them under a control id, and a font set on one reaches every
// control inside it.
#pragma once

#include "core/common/Object/Ptr.h"
#include "ui/Frame/Window/WindowCallback.h"
#include "ui/Frame/Window/WindowWith.h"
#include "ui/Geometry/Point.h"

#include <cstdint>

struct IZorUiPanelControl : IZorUiWindow {
    ZOR_INTERFACE(IZorUiPanelControl, IZorUiWindow, 0xe7bbaf19ef081ed0)
};

struct ZorUiPanelRecord {
    // The window that contains the panel: asked for its window and, with a
    // control id, for its control registry.
    CZorPtr<IZorBase> parent;
    // Top-left corner in the parent's client coordinates; null leaves it.
    CZorPtr<IZorUiPoint> position;
    // Width and height; null leaves them.
    CZorPtr<IZorUiPoint> size;
    CZorPtr<IZorUiPanelCallback> callback;
    // 0: not registered; otherwise the id in the parent's registry and the
    // panel window's own control id.
    uint64_t controlId = 0;
    // The low 16 bits name the template; 0 asks the callback (and keeps its
    // answer here).
    uint64_t templateId = 0;
};

class CZorUiPanelControl final : public CZorUiWindowWith<IZorUiPanelControl> {
public:
    static constexpr uint64_t kClassId = 0x5ca782c1fa32b60b;

    using CZorUiWindowWith::CZorUiWindowWith;

    // In the parent's client coordinates.
    void GetRectangle(CZorPtr<IZorUiRectangle>& out) override;
    // The font reaches every window inside the panel.
    void SetFont(IZorUiFont* font) override;
    void SetMenu(uint64_t menuId) override;
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorUiPanelControl() override = default;
};

struct XZorUiPanelControl {
    // Creates, places and shows the panel; out holds it even when the system
    // made no window for it.
    static void Create(ZorUiPanelRecord& record, CZorPtr<IZorUiPanelControl>& out);
};
