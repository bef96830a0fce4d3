// CQmdeSpecialSourceCallback: the special node's read-only "Source Code"
// tab, which shows the text of the settings as the kind's tab holds them
// right now, applied or not.
#pragma once

#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Tabs/NodeTab.h"
#include "explorer/Project/TabCallback/TabCallbackInterfaces.h"
#include "platform/ui/Types.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "ui/Font/FontInterfaces.h"

#include <cstdint>

class CQmdeSpecialSourceCallback final : public CQmdeNodeTab<IZorStnKey, IZorUiFrameTabCallback> {
public:
    static constexpr uint64_t kClassId = 0x847953f0d79e82d5;
    static constexpr uint16_t kTemplateId = 131;
    // In the range of ids that get the monospaced style font.
    static constexpr uint64_t kEditId = 65000;

    explicit CQmdeSpecialSourceCallback(IZorStnKey* key)
        : CQmdeNodeTab(key, {.classId = kClassId, .templateId = kTemplateId, .detachDropsPanel = true})
    {
    }

    static void AddResources(zor::platform::ui::HINSTANCE instance);

    // The edit fills the panel and grows with it.
    void OnCreate() override;

    bool CanLeave(IZorUiTabControl*, uint64_t) override { return true; }
    // Shows the text of the control's first tab, the kind's.
    void OnActivate(IZorUiTabControl* control, uint64_t index) override;

private:
    ~CQmdeSpecialSourceCallback() override = default;
};
