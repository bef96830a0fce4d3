// CQmdeSpecialSourceCallback: the special node's read-only "Source Code"
// tab, which shows the text of the settings as the kind's tab holds them
// right now, applied or not.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "explorer/Project/TabCallback/TabCallbackInterfaces.h"
#include "platform/ui/Types.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "ui/Font/FontInterfaces.h"
#include "ui/Frame/Control/Panel/PanelControl.h"
#include "ui/Frame/Window/WindowCallback.h"

#include <cstdint>

class CQmdeSpecialSourceCallback final
    : public CZorBaseImpl<CZorObject, IZorUiPanelCallback, IZorUiFrameTabCallback> {
public:
    static constexpr uint64_t kClassId = 0x847953f0d79e82d5;
    static constexpr uint16_t kTemplateId = 131;
    // In the range of ids that get the monospaced style font.
    static constexpr uint64_t kEditId = 65000;

    explicit CQmdeSpecialSourceCallback(IZorStnKey* key) : key_(key) {}

    static void AddResources(zor::platform::ui::HINSTANCE instance);

    uint64_t GetClassId() override { return kClassId; }
    uint64_t GetTemplateId() override { return kTemplateId; }
    void OnAttach(IZorUiWindow* window) override { panel_.QueryFrom(window); }
    void OnDetach() override
    {
        key_.Reset();
        panel_.Reset();
    }
    // The edit fills the panel and grows with it.
    void OnCreate() override;

    bool CanLeave(IZorUiTabControl*, uint64_t) override { return true; }
    // Shows the text of the control's first tab, the kind's.
    void OnActivate(IZorUiTabControl* control, uint64_t index) override;

private:
    ~CQmdeSpecialSourceCallback() override = default;

    CZorPtr<IZorUiPanelControl> panel_;
    CZorPtr<IZorStnKey> key_;
    CZorPtr<IZorUiFont> font_;
};
