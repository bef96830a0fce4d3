// CQmdeModelConfigCallback: the model's "Settings" tab, the maximum number of
// discrete optimization iterations. It only reads the node; the model's
// property asks it for the edited configuration when applied.
#pragma once

#include "client/runtime/Input/RuntimeInputs.h"
#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Tabs/NodeTab.h"
#include "platform/ui/Types.h"
#include "project/storage/Key/KeyInterfaces.h"

#include <cstdint>

struct IQmdeModelConfig : IZorBase {
    ZOR_INTERFACE(IQmdeModelConfig, IZorBase, 0x61598394d4e42872)

    // A new configuration from the edit; null while the panel is not open,
    // which keeps the stored one.
    virtual void GetConfig(CZorPtr<IQmrtAtomicConfig>& out) = 0;
};

class CQmdeModelConfigCallback final : public CQmdeNodeTab<IZorStnKey, IQmdeModelConfig> {
public:
    static constexpr uint64_t kClassId = 0x12ed3bf6a5aa5ac3;
    static constexpr uint16_t kTemplateId = 29019;
    static constexpr uint64_t kIterationsEdit = 1047;

    explicit CQmdeModelConfigCallback(IZorStnKey* key)
        : CQmdeNodeTab(key, {.classId = kClassId, .templateId = kTemplateId, .detachDropsPanel = true})
    {
    }

    static void AddResources(zor::platform::ui::HINSTANCE instance);

    // Shows the stored count; an empty edit for none.
    void OnCreate() override;

    void GetConfig(CZorPtr<IQmrtAtomicConfig>& out) override;

private:
    ~CQmdeModelConfigCallback() override = default;
};
