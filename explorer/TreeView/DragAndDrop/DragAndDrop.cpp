/*
 * Handles one drag in the project tree. While the cursor moves, Evaluate takes the row under the
 * cursor and tries two placements in an order set by nearEdge, keeping the first one that Allowed
 * gives any flag for. Allowed asks the tree rules about moving, and on a right drag also about
 * copying and linking. Drop maps the mode and target to parent, after and before keys. It then
 * executes a move command, or it clones or links the subtree and hands it to the provisional
 * insert.
 */
#include "explorer/TreeView/DragAndDrop/DragAndDrop.h"

#include "core/common/Object/Tracer.h"
#include "explorer/Commands/ProvisionalInsert.h"
#include "explorer/Commands/CmdMoveNode/CmdMoveNode.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "explorer/TreeView/TreeControl/TreeControlEnum.h"
#include "explorer/TreeView/TreeNodeInterfaces.h"
#include "explorer/TreeView/TreeViewControl/TreeViewControlInterfaces.h"
#include "project/storage/Key/KeyCollector.h"
#include "ui/Frame/Window/TrackPopupMenu.h"

namespace {

// Placement modes.
constexpr uint64_t kNone = 0;
// Each mode handed out is exactly one of these bits.
constexpr uint64_t kAfter = 1;
constexpr uint64_t kBefore = 2;
constexpr uint64_t kInto = 4;

// Drop flags.
constexpr uint64_t kMoveAllowed = 1;
// Bits OR-ed together by Allowed; zero means nothing may be dropped there.
constexpr uint64_t kCopyAllowed = 2;
constexpr uint64_t kLinkAllowed = 4;

// The tree hands out its row items; a bare key is taken as it is.
CZorPtr<IZorStnKey> KeyOf(IZorBase* object)
{
    // A row item is mapped to its key; only if that yields null is the object itself queried as a
    // key.
    if (CZorPtr<IZorStnKey> key = ZorUiExpRowKey(object))
        return key;
    return CZorPtr<IZorStnKey>::Query(object);
}

// A node moved next to or into one of its own descendants would become part
// of its own subtree and fall out of the tree, whatever the rules say.
bool MovesIntoItself(IZorStnKey* key, IZorStnKey* target)
{
    // A null on either side counts as no self-move, so the rules alone decide.
    return key && target && XZorUiExpTreeControl::IsInSubtree(target, key);
}

} // namespace

CZorPtr<IZorUiTreeViewDragAndDrop> CZorUiExpTreeViewDragAndDrop::Create(
    IZorUiExpProjectControl* control, IZorUiExpProjectCallback* projectCallback, IZorStnStorage* storage,
    IZorUiExpCommands* commands, IZorUiExpTreeViewCallback* treeRules, bool rightButton, IZorIntegerMap* classFactory)
{
    return ZorNew<CZorUiExpTreeViewDragAndDrop>(control, projectCallback, storage, commands, treeRules, rightButton,
                                                classFactory);
}

CZorUiExpTreeViewDragAndDrop::CZorUiExpTreeViewDragAndDrop(IZorUiExpProjectControl* control,
                                                           IZorUiExpProjectCallback* projectCallback,
                                                           IZorStnStorage* storage, IZorUiExpCommands* commands,
                                                           IZorUiExpTreeViewCallback* treeRules, bool rightButton,
                                                           IZorIntegerMap* classFactory) noexcept
    : treeRules_(treeRules), projectCallback_(projectCallback), storage_(storage), commands_(commands),
      control_(control), classFactory_(classFactory), rightButton_(rightButton)
{
}

uint64_t CZorUiExpTreeViewDragAndDrop::Allowed(IZorStnKey* key, uint64_t mode, IZorStnKey* target)
{
    uint64_t flags = 0;
    // A move needs both the rule and the self-move check; copy and link rest on the rules alone.
    if (treeRules_->CanMove(key, mode, target) && !MovesIntoItself(key, target))
        flags |= kMoveAllowed;
    // A left drag only ever moves.
    if (rightButton_) {
        if (treeRules_->CanPlace(key, mode, target))
            flags |= kCopyAllowed;
        if (treeRules_->CanLink(key, mode, target))
            flags |= kLinkAllowed;
    }
    return flags;
}

void CZorUiExpTreeViewDragAndDrop::Evaluate(IZorBase* dragged, IZorBase* above, IZorBase* below, bool lowerHalf,
                                            bool nearEdge, uint64_t /*reserved*/, uint64_t& mode,
                                            CZorPtr<IZorBase>& target, uint64_t& flags)
{
    // The outputs are reset first, so the early return and a row where neither mode is allowed
    // both report no drop.
    mode = kNone;
    target.Reset();
    flags = 0;
    if (!treeRules_) {
        ZOR_TRACE();
        return;
    }
    const CZorPtr<IZorStnKey> key = KeyOf(dragged);
    // The row under the cursor.
    IZorBase* row = lowerHalf ? above : below;
    const CZorPtr<IZorStnKey> rowKey = KeyOf(row);
    const uint64_t between = lowerHalf ? kAfter : kBefore;
    // Near the row's edge the gap comes first, over its middle the row.
    const uint64_t candidates[] = {nearEdge ? between : kInto, nearEdge ? kInto : between};
    for (const uint64_t candidate : candidates) {
        const uint64_t allowed = Allowed(key.Get(), candidate, rowKey.Get());
        if (allowed != 0) {
            mode = candidate;
            // The row object itself is handed back, not its key, and Drop maps it through KeyOf
            // again.
            target = CZorPtr<IZorBase>(row);
            flags = allowed;
            return;
        }
    }
}

void CZorUiExpTreeViewDragAndDrop::Drop(IZorBase* dragged, uint64_t mode, IZorBase* target, uint64_t command)
{
    const CZorPtr<IZorStnKey> key = KeyOf(dragged);
    if (!key) {
        ZOR_TRACE();
        return;
    }
    const CZorPtr<IZorStnKey> targetKey = KeyOf(target);
    CZorPtr<IZorStnKey> parent;
    CZorPtr<IZorStnKey> after;
    CZorPtr<IZorStnKey> before;
    switch (mode) {
    case kInto:
        // Into appends: the target becomes the parent, and its last child (null when it has none)
        // becomes the node before.
        parent = targetKey;
        after = XZorUiExpTreeControl::GetLastChild(targetKey.Get());
        break;
    case kAfter:
        // After and before name only the neighbour and leave parent null; an unknown mode leaves
        // all three null.
        after = targetKey;
        break;
    case kBefore:
        before = targetKey;
        break;
    default:
        break;
    }
    switch (command) {
    case ZorUiDropMove: {
        // The self-move check is repeated because Drop receives the mode and target afresh; such a
        // move is traced and dropped.
        if (!commands_ || MovesIntoItself(key.Get(), targetKey.Get())) {
            ZOR_TRACE();
            return;
        }
        const auto move = ZorNew<CZorUiExpCmdMoveNode>(control_.Get(), storage_.Get(), key.Get(), parent.Get(),
                                                       after.Get(), before.Get());
        commands_->Execute(move.Get());
        return;
    }
    case ZorUiDropCopy: {
        CZorPtr<IZorStnKey> root;
        CZorPtr<IZorStxKeyCollector> collector;
        // The clone is a new subtree, read through the class factory, whose keys are held by the
        // collector; a null root means the clone failed.
        XZorUiExpTreeControl::CloneSubtree(root, key.Get(), classFactory_.Get(), storage_.Get(), collector);
        if (!root) {
            ZOR_TRACE();
            return;
        }
        InsertNew(root.Get(), collector.Get(), parent.Get(), after.Get(), before.Get());
        return;
    }
    case ZorUiDropLink: {
        CZorPtr<IZorStnKey> linkKey;
        CZorPtr<IZorStxKeyCollector> collector;
        // A failed link ends the drop quietly, without a trace.
        if (!ZorUiExpStoreNewLink(treeRules_.Get(), storage_.Get(), key.Get(), linkKey, collector))
            return;
        InsertNew(linkKey.Get(), collector.Get(), parent.Get(), after.Get(), before.Get());
        return;
    }
    default:
        ZOR_TRACE();
        return;
    }
}

void CZorUiExpTreeViewDragAndDrop::InsertNew(IZorStnKey* root, IZorStxKeyCollector* collector, IZorStnKey* parent,
                                             IZorStnKey* after, IZorStnKey* before)
{
    // Copy and link both end here with a stored, unlinked subtree and the collector of its keys.
    ZorUiExpInsertProvisional(commands_.Get(), projectCallback_.Get(), control_.Get(), storage_.Get(), root, parent,
                              after, before, collector);
}
