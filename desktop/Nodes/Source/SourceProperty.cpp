/*
 * Builds the source node's pane around one editor panel. On Apply it reads the panel's text and
 * the node's stored text, and hands both to AdoptIfTextEdited, which may fill outReplacement.
 */
#include "desktop/Nodes/Source/SourceProperty.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/String.h"
#include "desktop/Nodes/Source/SourceNode.h"
#include "desktop/Nodes/Source/SourceTab.h"

namespace {

CZorPtr<IZorUiPanelCallback> NewTab(CQmdeNodeSource* node)
{
    auto tab = ZorNew<CQmdeNodeSourceCallback>(node);
    return CZorPtr<IZorUiPanelCallback>(static_cast<IZorUiPanelCallback*>(tab.Get()));
}

} // namespace

CQmdeNodeSourceProperty::CQmdeNodeSourceProperty(CQmdeNodeSource* node)
    : CQmdeNodeProperty(kClassId, CZorPtr<IZorBase>(static_cast<IZorUiExpTreeNode*>(node)), NewTab(node), {})
{
}

bool CQmdeNodeSourceProperty::Apply(CZorPtr<IZorBase>& outReplacement)
{
    outReplacement.Reset();
    CZorPtr<IZorUiPanelCallback> panel;
    GetPanel(panel);
    CZorPtr<IZorString> edited;
    // The panel answers as IQmdeNodeSource. Its text is null once the editor is gone, which is
    // traced and leaves no replacement.
    if (auto tab = CZorPtr<IQmdeNodeSource>::Query(panel))
        tab->GetSourceText(edited);
    if (!edited) {
        ZOR_TRACE();
        return true;
    }
    const auto node = EditedNode<IQmdeNodeSource>();
    if (!node)
        return true;
    CZorPtr<IZorString> text;
    node->GetSourceText(text);
    AdoptIfTextEdited<CQmdeNodeSource>(outReplacement, edited.Get(), text.Get());
    return true;
}
