// CQmdeModelGeneralCallback: the model's read-only "Source Code" tab, the
// whole formula text the runtime gets for the model: the texts of the
// sources below it, links followed, one after another.
#pragma once

#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Tabs/NodeTab.h"
#include "platform/ui/Types.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "ui/Font/FontInterfaces.h"

#include <cstdint>

struct IQmdeModelGeneral : IZorBase {
    ZOR_INTERFACE(IQmdeModelGeneral, IZorBase, 0x29139ee581d284c4)

    // The model node's general flag; false without a model.
    virtual bool GetGeneralFlag() = 0;
};

class CQmdeModelGeneralCallback final : public CQmdeNodeTab<IZorStnKey, IQmdeModelGeneral> {
public:
    static constexpr uint64_t kClassId = 0x603834f25c6bfb1d;
    // The special node's "Source Code" template, the same label and edit.
    static constexpr uint16_t kTemplateId = 131;
    static constexpr uint64_t kEditId = 65000;
    // Between the edit and the panel's left, right and bottom edges.
    static constexpr int64_t kInset = 2;

    explicit CQmdeModelGeneralCallback(IZorStnKey* key)
        : CQmdeNodeTab(key, {.classId = kClassId, .templateId = kTemplateId, .detachDropsPanel = true})
    {
    }

    static void AddResources(zor::platform::ui::HINSTANCE instance);

    void OnCreate() override;

    bool GetGeneralFlag() override;

private:
    ~CQmdeModelGeneralCallback() override = default;
};
