/*
 * Fills the model's read-only Source Code tab by reusing the special node's panel template.
 * OnCreate stretches one monospace edit over the panel and shows the text composed from the
 * model's first child key. When composing fails, the edit shows kQmdeCircularSourceText instead.
 */
#include "desktop/Nodes/Model/Tabs/SourceCodeTab.h"

#include "desktop/Nodes/Model/NodeModel.h"
#include "desktop/Nodes/Special/SourceCodeTab.h"
#include "desktop/Nodes/Tabs/NodeUnderKey.h"
#include "desktop/Nodes/TreeNodeControl/TreeNodeControl.h"
#include "explorer/TreeView/TreeNodeInterfaces.h"
#include "project/storage/Key/KeyPointer.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"

#include <optional>

namespace pui = zor::platform::ui;

// Both asserts tie this tab to the special node's template, so that registering that template
// covers this tab and the edit is found under the same id.
static_assert(CQmdeModelGeneralCallback::kTemplateId == CQmdeSpecialSourceCallback::kTemplateId);
static_assert(CQmdeModelGeneralCallback::kEditId == CQmdeSpecialSourceCallback::kEditId);

void CQmdeModelGeneralCallback::AddResources(pui::HINSTANCE instance)
{
    CQmdeSpecialSourceCallback::AddResources(instance);
}

void CQmdeModelGeneralCallback::OnCreate()
{
    // The template's top, the panel's width and height less the inset.
    const auto edit = FillPanelWithMonospaceEdit(
        kEditId, {.left = kInset, .top = std::nullopt, .rightInset = kInset, .bottomInset = kInset});
    if (!edit)
        return;

    const auto node = CZorPtr<IZorUiExpTreeNode>::Query(CZorStxKeyPointer<IQmdeNodeModel>::Get(held_.Get()));
    CZorPtr<IZorStnKey> firstChild;
    if (node)
        node->GetFirstChildKey(firstChild);
    // A model that is no tree node, or that has no children, leaves the edit empty.
    if (!firstChild)
        return;
    CZorPtr<IZorString> text;
    // On success with no text the edit is cleared; on failure the fixed text is shown.
    if (XQmdeTreeNodeControl::ComposeSourceText(firstChild.Get(), text, true))
        edit->SetText(text ? text->GetText() : u"");
    else
        edit->SetText(kQmdeCircularSourceText);
}

bool CQmdeModelGeneralCallback::GetGeneralFlag()
{
    const auto model = QmdeNodeUnderKey<IQmdeNodeModel>(held_.Get());
    return model && model->GetGeneralFlag();
}
