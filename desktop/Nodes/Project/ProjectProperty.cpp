/*
 * Builds the project node's property pane with a single description tab, and on Apply compares the
 * tab's text with the node's current description. NewTabs makes the tab from the node. Apply asks
 * tab 0 for its text and the edited node for its description, then hands both to
 * AdoptIfTextEdited, which may fill outReplacement.
 */
#include "desktop/Nodes/Project/ProjectProperty.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/String.h"
#include "desktop/Nodes/Project/DescriptionTab.h"
#include "desktop/Nodes/Project/ProjectNode.h"
#include "desktop/Nodes/Tabs/TabArray.h"

namespace {

CZorPtr<IZorArray> NewTabs(CQmdeNodeProject* node)
{
    const auto tab = ZorNew<CQmdeProjectDescriptionCallback>(node);
    return QmdeNewTabs({{tab.Get(), u"Project Description", 0}});
}

} // namespace

CQmdeNodeProjectProperty::CQmdeNodeProjectProperty(CQmdeNodeProject* node)
    : CQmdeNodeProperty(kClassId, CZorPtr<IZorBase>(static_cast<IZorUiExpTreeNode*>(node)), {}, NewTabs(node))
{
}

bool CQmdeNodeProjectProperty::Apply(CZorPtr<IZorBase>& outReplacement)
{
    // Cleared first so that every early return below leaves no replacement.
    outReplacement.Reset();
    CZorPtr<IZorArray> tabs;
    GetTabs(tabs);
    CZorPtr<IZorString> edited;
    if (const auto tab = QmdeTabPanel<IQmdeProjectDescription>(tabs.Get(), 0))
        tab->GetDescription(edited);
    // A tab that has neither its editor nor its node any more knows no edit.
    if (!edited) {
        ZOR_TRACE();
        return true;
    }
    const auto project = EditedNode<IQmdeNodeProject>();
    // Apply returns true on every path; a missing node or missing text only means there is no
    // replacement.
    if (!project)
        return true;
    CZorPtr<IZorString> description;
    project->GetDescription(description);
    AdoptIfTextEdited<CQmdeNodeProject>(outReplacement, edited.Get(), description.Get());
    return true;
}
