/*
 * The old label is read from the node at construction. Do and Undo both call Show, which writes a
 * label into the key's node and refreshes its row.
 */
#include "explorer/Commands/CmdModifyLabel/CmdModifyLabel.h"

#include "core/common/Object/Tracer.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"

CZorUiExpCmdModifyLabel::CZorUiExpCmdModifyLabel(IZorUiExpProjectControl* control, IZorStnStorage* storage,
                                                 IZorStnKey* key, IZorString* newLabel)
    : control_(control), storage_(storage), newLabel_(newLabel), key_(key)
{
    const CZorPtr<IZorUiExpTreeNode> node = ZorUiExpNodeOf(key);
    // With no node the old label stays null, and Undo then passes null text to SetText.
    if (node)
        node->GetText(oldLabel_);
    else
        ZOR_TRACE();
}

bool CZorUiExpCmdModifyLabel::Show(IZorString* label)
{
    const CZorPtr<IZorUiExpTreeNode> node = ZorUiExpNodeOf(key_.Get());
    if (node)
        node->SetText(label ? label->GetText() : nullptr);
    else
        ZOR_TRACE();
    if (control_)
        control_->RefreshNode(key_.Get(), true);
    // Returns true even when the key has no node or there is no control.
    return true;
}

bool CZorUiExpCmdModifyLabel::Do()
{
    return Show(newLabel_.Get());
}

bool CZorUiExpCmdModifyLabel::Undo()
{
    return Show(oldLabel_.Get());
}
