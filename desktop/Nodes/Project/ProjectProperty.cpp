#include "desktop/Nodes/Project/ProjectProperty.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/String.h"
#include "desktop/Nodes/Project/DescriptionTab.h"
#include "desktop/Nodes/Project/ProjectNode.h"
#include "ui/Frame/Control/Tab/TabItem.h"

namespace {

CZorPtr<IZorArray> NewTabs(CQmdeNodeProject* node)
{
    auto tab = ZorNew<CQmdeProjectDescriptionCallback>(node);
    auto item = ZorNew<CZorUiTabItem>(static_cast<IZorUiPanelCallback*>(tab.Get()), u"Project Description", 0);
    XZorArray::Builder b;
    XZorArray::NewSized(b, 1);
    b->Set(0, static_cast<IZorUiTabItem*>(item.Get()));
    CZorPtr<IZorArray> tabs;
    XZorArray::Freeze(b, tabs);
    return tabs;
}

} // namespace

CQmdeNodeProjectProperty::CQmdeNodeProjectProperty(CQmdeNodeProject* node)
    : CQmdeNodeProperty(CZorPtr<IZorBase>(static_cast<IQmdeNodeProject*>(node)), {}, NewTabs(node))
{
}

bool CQmdeNodeProjectProperty::Apply(CZorPtr<IZorBase>& outReplacement)
{
    outReplacement.Reset();
    CZorPtr<IZorArray> tabs;
    GetTabs(tabs);
    CZorPtr<IZorString> edited;
    CZorPtr<IZorBase> first;
    if (tabs && tabs->GetCount() > 0)
        tabs->Get(first, 0);
    const auto item = CZorPtr<IZorUiTabItem>::Query(first);
    CZorPtr<IZorUiPanelCallback> panel;
    if (item)
        item->GetPanelCallback(panel);
    if (auto tab = CZorPtr<IQmdeProjectDescription>::Query(panel))
        tab->GetDescription(edited);
    // A tab that has neither its editor nor its node any more knows no edit.
    if (!edited) {
        ZOR_TRACE();
        return true;
    }
    CZorPtr<IZorString> description;
    CZorPtr<IQmdeNodeProject>::Query(node_)->GetDescription(description);
    if (XZorString::View(edited) == XZorString::View(description))
        return true;
    CZorPtr<IZorString> label;
    CZorPtr<IZorUiExpTreeNode>::Query(node_)->GetText(label);
    CZorPtr<IZorBlockInteger> nodeId;
    CZorPtr<IQmdeNodeId>::Query(node_)->GetNodeId(nodeId);
    auto replacement = ZorNew<CQmdeNodeProject>(nodeId.Get(), label.Get(), edited.Get());
    node_.Assign(static_cast<IQmdeNodeProject*>(replacement.Get()));
    outReplacement = node_;
    return true;
}
