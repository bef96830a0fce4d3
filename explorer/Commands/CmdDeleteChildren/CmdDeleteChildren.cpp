/*
 * Builds one delete command for each child the parent has at construction time and hands the list
 * to the compound base, which deletes last to first and undoes first to last.
 */
#include "explorer/Commands/CmdDeleteChildren/CmdDeleteChildren.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "explorer/Commands/CmdDeleteNode/CmdDeleteNode.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"

namespace {

CZorPtr<IZorArray> DeletesOfChildren(IZorUiExpProjectControl* control, IZorStnStorage* storage, IZorStnKey* parent,
                                     uint64_t classId)
{
    // A missing control or parent is only traced. The children are still queried, and each delete
    // command checks its control again when it runs.
    if (!control || !parent)
        ZOR_TRACE();
    CZorPtr<IZorArray> children;
    XZorUiExpTreeControl::GetChildren(classId, parent, children);
    XZorArray::Builder b;
    XZorArray::New(b);
    // A null children array gives an empty list, so Do and Undo change nothing and return true.
    for (uint64_t i = 0; children && i < children->GetCount(); ++i) {
        const auto child = ZorArrayGetAs<IZorStnKey>(children.Get(), i);
        const auto command = ZorNew<CZorUiExpCmdDeleteNode>(control, storage, child.Get());
        // The cast selects the command interface, which RunAll reads back from the array.
        XZorArray::Append(b, static_cast<IZorUiExpCommand*>(command.Get()));
    }
    CZorPtr<IZorArray> commands;
    XZorArray::Freeze(b, commands);
    return commands;
}

} // namespace

CZorUiExpCmdDeleteChildren::CZorUiExpCmdDeleteChildren(IZorUiExpProjectControl* control, IZorStnStorage* storage,
                                                       IZorStnKey* parent, uint64_t classId)
    : CZorUiExpCmdCompound(DeletesOfChildren(control, storage, parent, classId))
{
}
