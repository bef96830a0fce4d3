// CQmdeProjectDescriptionCallback: the project node's one tab, an edit field
// over the project's description that fills the pane.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Project/NodeProject.h"
#include "platform/ui/Types.h"
#include "ui/Font/FontInterfaces.h"
#include "ui/Frame/Window/Window.h"
#include "ui/Frame/Window/WindowCallback.h"

#include <cstdint>

class CQmdeNodeProject;

class CQmdeProjectDescriptionCallback final
    : public CZorBaseImpl<CZorObject, IZorUiPanelCallback, IQmdeProjectDescription> {
public:
    static constexpr uint64_t kClassId = 0xa82063b080bc5ece;
    static constexpr uint16_t kTemplateId = 123;
    static constexpr uint64_t kEditId = 1001;

    explicit CQmdeProjectDescriptionCallback(CQmdeNodeProject* node);

    static void AddResources(zor::platform::ui::HINSTANCE instance);

    uint64_t GetClassId() override { return kClassId; }
    uint64_t GetTemplateId() override { return kTemplateId; }
    bool OnInitFocus(uint64_t) override { return true; }
    void OnAttach(IZorUiWindow* window) override;
    void OnDetach() override;
    void OnCreate() override;

    // The edit field's text; without the field, the node's description, and
    // null once the panel is gone.
    void GetDescription(CZorPtr<IZorString>& out) override;

private:
    ~CQmdeProjectDescriptionCallback() override;

    CZorPtr<IZorUiWindow> panel_;
    CZorPtr<CQmdeNodeProject> node_;
    CZorPtr<IZorUiFont> font_;
};
