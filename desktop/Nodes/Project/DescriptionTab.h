// CQmdeProjectDescriptionCallback: the project node's one tab, an edit field
// over the project's description that fills the pane.
#pragma once

#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Project/NodeProject.h"
#include "desktop/Nodes/Tabs/NodeTab.h"
#include "platform/ui/Types.h"
#include "ui/Font/FontInterfaces.h"

#include <cstdint>

class CQmdeNodeProject;

class CQmdeProjectDescriptionCallback final : public CQmdeNodeTab<CQmdeNodeProject, IQmdeProjectDescription> {
public:
    static constexpr uint64_t kClassId = 0xa82063b080bc5ece;
    static constexpr uint16_t kTemplateId = 123;
    static constexpr uint64_t kEditId = 1001;

    explicit CQmdeProjectDescriptionCallback(CQmdeNodeProject* node);

    static void AddResources(zor::platform::ui::HINSTANCE instance);

    void OnCreate() override;

    // The edit field's text; without the field, the node's description, and
    // null once the panel is gone.
    void GetDescription(CZorPtr<IZorString>& out) override;

private:
    ~CQmdeProjectDescriptionCallback() override;
};
