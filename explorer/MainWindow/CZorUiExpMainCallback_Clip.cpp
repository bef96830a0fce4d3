// The main callback's clipboard commands: a node's subtree travels as its
// subtree record under the explorer's clipboard format, and the copied key
// stays with the UI session for Paste Link. Whatever a paste brings into the
// storage is provisional until its insert command has run: a key collector
// holds it and, released, removes it again.
#include "core/common/Object/Tracer.h"
#include "core/common/Serialization/Media/BufferStream.h"
#include "core/common/Serialization/Stream/DataStream/BinStdToData.h"
#include "core/common/Values/Buffers/BufferV.h"
#include "explorer/Commands/ProvisionalInsert.h"
#include "explorer/MainWindow/CZorUiExpMainCallback.h"
#include "explorer/TreeView/NodeIo/NodeIo.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "explorer/TreeView/TreeControl/TreeControlEnum.h"
#include "project/storage/Key/KeyCollector.h"
#include "ui/Clipboard/Clipboard.h"

namespace {

// Placement modes of the tree rules and the insert.
constexpr uint64_t kBefore = 2;
constexpr uint64_t kInto = 4;

// A node about to be placed carries none of its old neighbours.
void ClearPlacement(IZorStnKey* key)
{
    if (const CZorPtr<IZorUiExpTreeNode> node = ZorUiExpNodeOf(key)) {
        node->SetParentKey(nullptr);
        node->SetNextKey(nullptr);
        node->SetPreviousKey(nullptr);
    }
}

// Where a node goes for a target: into it as its last child, else right
// before it. False when the rule allows neither.
struct XPlace {
    CZorPtr<IZorStnKey> parent;
    CZorPtr<IZorStnKey> after;
    CZorPtr<IZorStnKey> before;
};

template <typename Allows>
bool FindPlace(IZorStnKey* target, Allows allows, XPlace& out)
{
    if (allows(kInto)) {
        out.parent.Assign(target);
        out.after = XZorUiExpTreeControl::GetLastChild(target);
        return true;
    }
    if (allows(kBefore)) {
        const CZorPtr<IZorUiExpTreeNode> node = ZorUiExpNodeOf(target);
        if (node) {
            out.parent = ZorUiExpParentKey(node.Get());
            out.after = ZorUiExpPreviousKey(node.Get());
        }
        out.before.Assign(target);
        return true;
    }
    return false;
}

// The held object of the UI session, as a key.
CZorPtr<IZorStnKey> HeldKey()
{
    CZorPtr<IZorUiClipboardRead> reader;
    ZorUiCreateClipboardReader(reader);
    CZorPtr<IZorBase> held;
    if (!reader || !reader->GetHeldObject(&held))
        return nullptr;
    return CZorPtr<IZorStnKey>::Query(held);
}

} // namespace

void CZorUiExpMainCallback::Copy(IZorStnKey* key)
{
    if (!key)
        return;
    const auto buffer = ZorNew<CZorBufferV>();
    {
        const auto bytes = ZorNew<CZorBufferStreamO>(static_cast<IZorBufferV*>(buffer.Get()));
        const auto out = ZorNew<CZorBinStdToDataOConverter>(static_cast<IZorBinaryStreamO*>(bytes.Get()));
        // A failed write still leaves what was written on the clipboard; no
        // message for a clipboard command.
        if (CZorPtr<IZorRc> rc = XZorUiExpNodeIo::WriteSubtree(key, storage_.Get(), *out))
            ZOR_TRACE();
    }
    CZorPtr<IZorInteger> format;
    ZorUiRegisterExplorerClipboardFormat(format);
    CZorPtr<IZorUiClipboardWrite> writer;
    ZorUiCreateClipboardWriter(writer);
    if (!writer)
        return;
    // A clipboard that refuses the subtree leaves Paste grey; nothing else relies on it.
    (void)writer->SetData(format.Get(), buffer->GetData(), buffer->GetSize());
    (void)writer->SetHeldObject(key);
    writer->Close();
}

void CZorUiExpMainCallback::Cut(IZorStnKey* key)
{
    if (!key)
        return;
    Copy(key);
    DeleteNode(key);
}

void CZorUiExpMainCallback::ReadClipboardSubtree(CZorPtr<IZorStnKey>& outRoot,
                                                 CZorPtr<IZorStxKeyCollector>& outCollector)
{
    outRoot.Reset();
    outCollector.Reset();
    if (!storage_)
        return;
    CZorPtr<IZorBuffer> block;
    {
        CZorPtr<IZorInteger> format;
        ZorUiRegisterExplorerClipboardFormat(format);
        CZorPtr<IZorUiClipboardRead> reader;
        ZorUiCreateClipboardReader(reader);
        if (!reader || !reader->GetData(format.Get(), &block))
            return;
    }
    const auto bytes = ZorNew<CZorBufferStreamI>(block.Get());
    const auto in = ZorNew<CZorBinStdToDataIConverter>(static_cast<IZorBinaryStreamI*>(bytes.Get()));
    // A block that does not read pastes nothing; its keys are gone again.
    (void)XZorUiExpNodeIo::ReadSubtree(*in, classFactory_.Get(), storage_.Get(), outRoot, outCollector);
}

void CZorUiExpMainCallback::InsertProvisional(IZorStnKey* root, IZorStnKey* parent, IZorStnKey* after,
                                              IZorStnKey* before, IZorStxKeyCollector* collector)
{
    ZorUiExpInsertProvisional(commands_.Get(), projectCallback_.Get(), projectControl_.Get(), storage_.Get(), root,
                              parent, after, before, collector);
}

void CZorUiExpMainCallback::Paste(IZorStnKey* key)
{
    if (!key || !treeRules_)
        return;
    CZorPtr<IZorStnKey> root;
    CZorPtr<IZorStxKeyCollector> collector;
    ReadClipboardSubtree(root, collector);
    if (!root)
        return;
    ClearPlacement(root.Get());
    XPlace place;
    if (!FindPlace(key, [&](uint64_t mode) { return treeRules_->CanPlace(root.Get(), mode, key); }, place))
        return;
    InsertProvisional(root.Get(), place.parent.Get(), place.after.Get(), place.before.Get(), collector.Get());
}

void CZorUiExpMainCallback::PasteLink(IZorStnKey* key)
{
    if (!key || !treeRules_ || !storage_)
        return;
    const CZorPtr<IZorStnKey> target = HeldKey();
    if (!target)
        return;
    CZorPtr<IZorStnKey> linkKey;
    CZorPtr<IZorStxKeyCollector> collector;
    if (!ZorUiExpStoreNewLink(treeRules_.Get(), storage_.Get(), target.Get(), linkKey, collector))
        return;
    ClearPlacement(linkKey.Get());
    XPlace place;
    if (!FindPlace(key, [&](uint64_t mode) { return treeRules_->CanLink(linkKey.Get(), mode, key); }, place))
        return;
    InsertProvisional(linkKey.Get(), place.parent.Get(), place.after.Get(), place.before.Get(), collector.Get());
}

bool CZorUiExpMainCallback::CanPaste(IZorStnKey* key)
{
    if (!key)
        return false;
    CZorPtr<IZorStnKey> root;
    CZorPtr<IZorStxKeyCollector> collector;
    ReadClipboardSubtree(root, collector);
    if (!root)
        return false;
    if (!treeRules_) {
        ZOR_TRACE();
        return false;
    }
    // Only into: the state stays off where Paste would fall back to before.
    return treeRules_->CanPlace(root.Get(), kInto, key);
}

bool CZorUiExpMainCallback::CanPasteLink(IZorStnKey* key)
{
    if (!key)
        return false;
    const CZorPtr<IZorStnKey> target = HeldKey();
    if (!target)
        return false;
    // No link inside the subtree of the node it points to.
    if (XZorUiExpTreeControl::IsInSubtree(key, target.Get()))
        return false;
    if (!treeRules_) {
        ZOR_TRACE();
        return false;
    }
    return treeRules_->CanLink(target.Get(), kInto, key);
}
