// The link's property object and its one tab, which shows where the target
// lies and the source text the link contributes; nothing on it is editable.
#pragma once

#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Link/NodeLink.h"
#include "desktop/Nodes/Tabs/NodeTab.h"
#include "desktop/Nodes/TreeViewNode/NodeProperty.h"
#include "platform/ui/Types.h"
#include "ui/Font/FontInterfaces.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"

#include <cstdint>

class CQmdeNodeLink;

inline constexpr uint64_t kQmdeLinkTemplate = 115;
inline constexpr uint64_t kQmdeLinkAddressEdit = 1002;
inline constexpr uint64_t kQmdeLinkTextEdit = 1003;

class CQmdeNodeLinkCallback final : public CQmdeNodeTab<IQmdeNodeLink, IQmdeNodeLink> {
public:
    static constexpr uint64_t kClassId = 0xb889741cb0dd5eda;

    explicit CQmdeNodeLinkCallback(IQmdeNodeLink* node)
        : CQmdeNodeTab(node, {.classId = kClassId, .templateId = kQmdeLinkTemplate, .focusStaysInTree = true})
    {
    }

    // Template 115, added to the module's resources once.
    static void AddResources(zor::platform::ui::HINSTANCE instance);

    // Fills the address and the composed text (or the error line).
    void OnCreate() override;

    // The node's target.
    void GetTarget(CZorPtr<IZorStnKey>& out) override;

private:
    ~CQmdeNodeLinkCallback() override = default;

    CZorPtr<IZorUiEditControl> textEdit_;
    CZorPtr<IZorUiFont> font_;
};

class CQmdeNodeLinkProperty final : public CQmdeNodeProperty {
public:
    static constexpr uint64_t kClassId = 0xb0c29a1a3d36e310;

    static CZorPtr<IZorUiExpProperty> Create(CQmdeNodeLink* node);
    CQmdeNodeLinkProperty(IZorUiExpTreeNode* node, CZorPtr<CQmdeNodeLinkCallback> tab);

    // A new link with the node's id when the tab names another target than
    // the node; as the tab answers its node's target, that never happens
    // while it is shown.
    bool Apply(CZorPtr<IZorBase>& outReplacement) override;

private:
    ~CQmdeNodeLinkProperty() override = default;

    CZorPtr<CQmdeNodeLinkCallback> tab_;
};
