// The project callback's tree edit rules: which node kinds may be deleted,
// copied, renamed, placed, moved and linked where, the context menu and help
// topic of each kind, and the node notifications of tree editing.
#include "desktop/MainTree/Callback/ProjectCallback.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Values/String.h"
#include "desktop/MainTree/Callback/ContextMenus.h"
#include "desktop/MainTree/Callback/CommandIds.h"
#include "desktop/Nodes/Broker/NodeBroker.h"
#include "desktop/Nodes/Folder/NodeFolder.h"
#include "desktop/Nodes/Instruction/NodeManualInstruction.h"
#include "desktop/Nodes/Link/LinkNode.h"
#include "desktop/Nodes/Link/NodeLink.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "desktop/Nodes/Modelling/NodeModelling.h"
#include "desktop/Nodes/Project/NodeProject.h"
#include "desktop/Nodes/Source/NodeSource.h"
#include "desktop/Nodes/Special/NodeSpecial.h"
#include "desktop/Nodes/Trading/NodeStock.h"
#include "desktop/Nodes/Trading/NodeTrading.h"
#include "desktop/Nodes/TreeViewNode/NodeId.h"
#include "explorer/Commands/CmdModifyLabel/CmdModifyLabel.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "explorer/TreeView/TreeControl/TreeControlEnum.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "ui/Help/Help.h"

#include <string>
#include <vector>

namespace {

// Modes are compared by equality, so a value that combines these bits is treated as unknown:
// CanPlace traces it and refuses.
constexpr uint64_t kModeAfter = 1;
constexpr uint64_t kModeBefore = 2;
constexpr uint64_t kModeInto = 4;

// What the rules know of one stored node.
struct NodeInfo {
    // Object and tree are the same stored node seen through two interfaces. FolderKind is read
    // only for folders and stays 0 for every other class.
    CZorPtr<IZorBase> object;
    CZorPtr<IZorUiExpTreeNode> tree;
    uint64_t classId = 0;
    uint32_t folderKind = 0;

    bool IsFolder() const { return classId == kQmdeNodeFolderClassId; }
    bool IsSourceFolder() const { return IsFolder() && folderKind == kQmdeFolderKindSource; }
    bool IsModelsFolder() const { return IsFolder() && folderKind == kQmdeFolderKindModels; }
    // A source, a link or a special source: what stands where sources do.
    bool IsSourceLike() const
    {
        return classId == kQmdeNodeSourceClassId || classId == kQmdeNodeLinkClassId ||
               classId == kQmdeNodeSpecialClassId;
    }
};

// False, traced, for a missing key or a node that cannot be read.
bool Read(IZorStnKey* key, NodeInfo& out)
{
    // A null key is refused without a trace. A node lacking the class id or the tree node
    // interface, or a folder lacking the folder interface, fails with a trace.
    if (!key)
        return false;
    if (key->GetObject(out.object) || !out.object) {
        ZOR_TRACE();
        return false;
    }
    const auto classId = CZorPtr<IZorClassId>::Query(out.object);
    out.tree = CZorPtr<IZorUiExpTreeNode>::Query(out.object);
    if (!classId || !out.tree) {
        ZOR_TRACE();
        return false;
    }
    out.classId = classId->GetClassId();
    if (out.IsFolder()) {
        const auto folder = CZorPtr<IQmdeNodeFolder>::Query(out.object);
        if (!folder) {
            ZOR_TRACE();
            return false;
        }
        out.folderKind = folder->GetKind();
    }
    return true;
}

CZorPtr<IZorStnKey> ParentOf(const NodeInfo& node)
{
    // Parent stays null when the node reports none, and Read then refuses it.
    CZorPtr<IZorStnKey> parent;
    node.tree->GetParentKey(parent);
    return parent;
}

// Whether the target admits the node as a child.
bool Admits(const NodeInfo& target, const NodeInfo& node)
{
    // Source folders, and model, trading and project nodes, take sources, links, special sources
    // and source folders. Models folders and the modelling node take models and models folders. A
    // folder of another kind takes only a folder of its own kind. Every other class admits
    // nothing, so by these rules nothing is placed into a port or a stock.
    switch (target.classId) {
    case kQmdeNodeFolderClassId:
        if (target.folderKind == kQmdeFolderKindSource)
            return node.IsSourceLike() || node.IsSourceFolder();
        if (target.folderKind == kQmdeFolderKindModels)
            return node.classId == kQmdeNodeModelClassId || node.IsModelsFolder();
        if (node.IsFolder() && node.folderKind == target.folderKind)
            return true;
        ZOR_TRACE();
        return false;
    case kQmdeNodeModelClassId:
    case kQmdeNodeTradingClassId:
    case kQmdeNodeProjectClassId:
        return node.IsSourceLike() || node.IsSourceFolder();
    case kQmdeNodeModellingClassId:
        return node.classId == kQmdeNodeModelClassId || node.IsModelsFolder();
    default:
        return false;
    }
}

// The node kinds that can take neither a link nor a link beside their children.
bool RefusesLinks(const NodeInfo& node)
{
    return node.IsModelsFolder() || node.classId == kQmdeNodeModellingClassId;
}

bool SameKey(IZorStnKey* a, IZorStnKey* b)
{
    // Keys are compared with ZorComparable rather than by pointer identity.
    return ZorComparable::Compare(a, b) == 0;
}

// The keys of the link nodes whose target is the given key, in tree order.
class LinksTo final : public XZorUiExpTreeControlEnum {
public:
    explicit LinksTo(IZorStnKey* target) : target_(target) {}

    bool Visit(IZorStnKey* key) override
    {
        CZorPtr<IZorBase> node;
        // Visit returns true for every key, including one that cannot be read.
        if (key->GetObject(node) || !node) {
            ZOR_TRACE();
            return true;
        }
        const auto link = CZorPtr<IQmdeNodeLink>::Query(node);
        if (!link)
            return true;
        CZorPtr<IZorStnKey> linked;
        link->GetTarget(linked);
        // Links with no target, or with a target other than target_, are passed over.
        if (linked && SameKey(linked.Get(), target_))
            found.emplace_back(key);
        return true;
    }

    std::vector<CZorPtr<IZorStnKey>> found;

private:
    IZorStnKey* target_;
};

} // namespace

bool CQmdeProjectCallback::CanDelete(IZorStnKey* key)
{
    NodeInfo node;
    if (!Read(key, node))
        return false;
    // Project, modelling, trading, port, cash and broker nodes fall to the default case and cannot
    // be deleted.
    switch (node.classId) {
    case kQmdeNodeFolderClassId:
    case kQmdeNodeLinkClassId:
    case kQmdeNodeSourceClassId:
    case kQmdeNodeSpecialClassId:
    case kQmdeNodeModelClassId:
    case kQmdeNodeStockClassId:
    case kQmdeNodeManualInstructionClassId:
        return true;
    default:
        return false;
    }
}

bool CQmdeProjectCallback::CanCopy(IZorStnKey* key)
{
    NodeInfo node;
    if (!Read(key, node))
        return false;
    // Only folders, sources, links, special sources and models can be copied.
    return node.IsFolder() || node.IsSourceLike() || node.classId == kQmdeNodeModelClassId;
}

bool CQmdeProjectCallback::CanRename(IZorStnKey* key)
{
    NodeInfo node;
    if (!Read(key, node))
        return false;
    // Links, manual instructions, ports, cash, brokers and trading nodes keep their labels.
    switch (node.classId) {
    case kQmdeNodeProjectClassId:
    case kQmdeNodeFolderClassId:
    case kQmdeNodeSourceClassId:
    case kQmdeNodeSpecialClassId:
    case kQmdeNodeModelClassId:
    case kQmdeNodeModellingClassId:
    case kQmdeNodeStockClassId:
        return true;
    default:
        return false;
    }
}

bool CQmdeProjectCallback::Rename(IZorStnKey* key, const char16_t* text, CZorPtr<IZorRc>& outRc)
{
    // Every path returns true with outRc null, so a failed rename is only traced. A null text
    // leaves the label as it is.
    outRc = nullptr;
    if (!text)
        return true;
    if (!commands_) {
        ZOR_TRACE();
        return true;
    }
    CZorPtr<IZorString> label = XZorString::Of(text);
    const auto command = ZorNew<CZorUiExpCmdModifyLabel>(control_.Get(), storage_.Get(), key, label.Get());
    if (!commands_->Execute(command.Get()))
        ZOR_TRACE();
    return true;
}

bool CQmdeProjectCallback::CanPlace(IZorStnKey* key, uint64_t mode, IZorStnKey* target)
{
    NodeInfo node;
    NodeInfo place;
    if (!Read(key, node) || !Read(target, place))
        return false;
    // These kinds never move to another place, whatever the target.
    switch (node.classId) {
    case kQmdeNodeProjectClassId:
    case kQmdeNodeModellingClassId:
    case kQmdeNodeCashClassId:
    case kQmdeNodeStockClassId:
    case kQmdeNodeTradingClassId:
        return false;
    default:
        break;
    }
    if (mode == kModeInto)
        return Admits(place, node);
    if (mode != kModeAfter && mode != kModeBefore) {
        ZOR_TRACE();
        return false;
    }
    // Nothing may be placed beside the project node.
    if (place.classId == kQmdeNodeProjectClassId)
        return false;
    NodeInfo parent;
    // Placing beside a node asks whether that node's parent admits the one being placed. For
    // example, putting a source after a model that sits in the modelling node fails, because
    // modelling admits only models and models folders.
    if (!Read(ParentOf(place).Get(), parent)) {
        ZOR_TRACE();
        return false;
    }
    return Admits(parent, node);
}

bool CQmdeProjectCallback::CanMove(IZorStnKey* key, uint64_t mode, IZorStnKey* target)
{
    // A move must pass both the delete rules and the place rules.
    if (!CanDelete(key) || !CanPlace(key, mode, target))
        return false;
    NodeInfo node;
    NodeInfo place;
    if (!Read(key, node) || !Read(target, place))
        return false;
    // Moves with no effect are refused: onto the node itself, before the node that follows it, or
    // after the node that precedes it.
    if (SameKey(key, target))
        return false;
    CZorPtr<IZorStnKey> neighbour;
    if (mode == kModeBefore)
        place.tree->GetPreviousKey(neighbour);
    else if (mode == kModeAfter)
        place.tree->GetNextKey(neighbour);
    if (neighbour && SameKey(neighbour.Get(), key))
        return false;
    // Last, IsInSubtree of target and key must be false, which keeps a node from being moved
    // within its own subtree.
    return !XZorUiExpTreeControl::IsInSubtree(target, key);
}

bool CQmdeProjectCallback::CanLink(IZorStnKey* key, uint64_t mode, IZorStnKey* target)
{
    NodeInfo linked;
    if (!Read(key, linked))
        return false;
    CZorPtr<IZorStnKey> linkedKey(key);
    // Linking a link links its target instead, so a new link never points at another link. A link
    // with no target cannot be linked.
    if (const auto link = CZorPtr<IQmdeNodeLink>::Query(linked.object)) {
        link->GetTarget(linkedKey);
        if (!linkedKey)
            return false;
        // This is cleared before the second Read because Read sets folderKind only for folders and
        // would otherwise keep the link's old values.
        linked = NodeInfo();
        if (!Read(linkedKey.Get(), linked))
            return false;
    }
    // The linked node must be placeable at the target, and models folders and the modelling node
    // are never linked.
    if (!CanPlace(linkedKey.Get(), mode, target) || RefusesLinks(linked))
        return false;
    NodeInfo place;
    if (!Read(target, place))
        return false;
    if (mode == kModeInto) {
        // Into also refuses targets that take no links, and refuses linking a node into itself.
        if (RefusesLinks(place) || SameKey(target, linkedKey.Get()))
            return false;
    } else {
        const CZorPtr<IZorStnKey> parent = ParentOf(place);
        // Before and After are decided as Into on the target's parent, using the same rules. The
        // recursion goes only one level, because the inner call uses Into.
        if (!parent || !CanLink(linkedKey.Get(), kModeInto, parent.Get()))
            return false;
    }
    return !XZorUiExpTreeControl::IsInSubtree(target, linkedKey.Get());
}

void CQmdeProjectCallback::CreateLink(CZorPtr<IZorUiExpTreeNode>& out, IZorStnKey* target)
{
    // The first argument is left null, as it is for the other new nodes these files create.
    const auto link = ZorNew<CQmdeNodeLink>(nullptr, target);
    out.Assign(static_cast<IZorUiExpTreeNode*>(link.Get()));
}

uint64_t CQmdeProjectCallback::GetContextMenu(IZorStnKey* key)
{
    NodeInfo node;
    // A result of 0 means no context menu: unreadable nodes, folders of other kinds and cash nodes
    // get none.
    if (!Read(key, node))
        return 0;
    switch (node.classId) {
    case kQmdeNodeFolderClassId:
        if (node.folderKind == kQmdeFolderKindSource)
            return kQmdeMenuSourceFolder;
        if (node.folderKind == kQmdeFolderKindModels)
            return kQmdeMenuModelsFolder;
        ZOR_TRACE();
        return 0;
    case kQmdeNodeSourceClassId:
        return kQmdeMenuSource;
    case kQmdeNodeProjectClassId:
        return kQmdeMenuProject;
    case kQmdeNodeLinkClassId:
        return kQmdeMenuLink;
    case kQmdeNodeManualInstructionClassId:
        return kQmdeMenuManualInstruction;
    case kQmdeNodeBrokerClassId:
        return kQmdeMenuBroker;
    case kQmdeNodeSpecialClassId:
        return kQmdeMenuSpecial;
    case kQmdeNodeModelClassId:
        return kQmdeMenuModel;
    case kQmdeNodeModellingClassId:
        return kQmdeMenuModelling;
    case kQmdeNodeTradingClassId:
        return kQmdeMenuTrading;
    case kQmdeNodePortClassId:
        return kQmdeMenuPort;
    case kQmdeNodeStockClassId:
        return kQmdeMenuStock;
    default:
        return 0;
    }
}

bool CQmdeProjectCallback::OnContextCommand(IZorStnKey* key, uint64_t command)
{
    // Self keeps a reference to this callback for the whole call, while the commands run.
    const CZorPtr<CQmdeProjectCallback> self(this);
    switch (command) {
    case kQmdeCmdInstructionDone:
    case kQmdeCmdDeleteResults:
    case kQmdeCmdCalculateInstructions:
        // The same work as from the main menu, on the node the menu was opened on.
        OnCommand(command, key);
        return true;
    case kQmdeCmdInsertFolder:
        return InsertFolder(key);
    case kQmdeCmdInsertSource:
        return InsertSource(key);
    case kQmdeCmdInsertModel:
        return InsertModel(key);
    case kQmdeCmdInsertStock:
        return InsertStock(key);
    default:
        // Special insert commands form a range, so they are matched here after the fixed cases.
        if (command >= kQmdeCmdInsertSpecialFirst && command <= kQmdeCmdInsertSpecialLast)
            return InsertSpecial(key, command);
        return false;
    }
}

bool CQmdeProjectCallback::GetHelpTopic(IZorUiHelp* help, IZorStnKey* key)
{
    NodeInfo node;
    if (!help || !Read(key, node))
        return false;
    const char16_t* topic = nullptr;
    // Folders, sources, links and special sources have no topic, so they return false and no help
    // is shown.
    switch (node.classId) {
    case kQmdeNodeProjectClassId:
        topic = u"home.htm";
        break;
    case kQmdeNodeModellingClassId:
        topic = u"Node.Modelling.htm";
        break;
    case kQmdeNodeModelClassId:
        topic = u"Node.Model.htm";
        break;
    case kQmdeNodeTradingClassId:
    case kQmdeNodePortClassId:
    case kQmdeNodeStockClassId:
    case kQmdeNodeCashClassId:
        topic = u"Node.Trading.htm";
        break;
    case kQmdeNodeBrokerClassId:
    case kQmdeNodeManualInstructionClassId:
        topic = u"Node.Broker.htm";
        break;
    default:
        return false;
    }
    help->ShowTopic(topic);
    return true;
}

void CQmdeProjectCallback::OnNodeChanged(IZorStnKey* key)
{
    if (!control_ || !key)
        return;
    CZorPtr<IZorStnKey> top;
    GetTopNodeKey(top);
    if (!top)
        return;
    // Each link whose target is the changed node is refreshed, so links show the node's new state.
    LinksTo links(key);
    links.WithSiblings = false;
    links.Enumerate(top.Get());
    for (const CZorPtr<IZorStnKey>& link : links.found) {
        NodeInfo node;
        // The class is read again, and anything that is not exactly the link class, or can no
        // longer be read, is skipped.
        if (!Read(link.Get(), node) || node.classId != kQmdeNodeLinkClassId)
            continue;
        control_->RefreshNode(link.Get(), true);
    }
}

bool CQmdeProjectCallback::OnNodeAdded(IZorStnKey* key)
{
    CZorPtr<IZorBase> node;
    // Every path returns true, even when the key or its node cannot be read.
    if (!key || key->GetObject(node) || !node)
        return true;
    // Every added node that carries an id is given a new one through NewNodeId.
    if (const auto id = CZorPtr<IQmdeNodeId>::Query(node))
        id->NewNodeId();
    return true;
}
