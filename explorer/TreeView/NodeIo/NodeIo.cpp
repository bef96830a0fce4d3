#include "explorer/TreeView/NodeIo/NodeIo.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Sets/Map/IntegerMapInterfaces.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "explorer/TreeView/TreeControl/TreeControlEnum.h"
#include "explorer/TreeView/TreeControl/TreeControlInit.h"
#include "project/storage/Storage/StorageInterfaces.h"

#include <vector>

namespace {

// Clears the root's next-sibling link for the time of a write, so that the
// pre-order walk stops at the end of the root's own subtree, and puts it
// back however the write ends.
class XDetachedNext {
public:
    explicit XDetachedNext(IZorStnKey* root) : node_(ZorUiExpNodeOf(root))
    {
        if (node_) {
            next_ = ZorUiExpNextKey(node_.Get());
            node_->SetNextKey(nullptr);
        }
    }
    ~XDetachedNext()
    {
        if (node_)
            node_->SetNextKey(next_.Get());
    }
    XDetachedNext(const XDetachedNext&) = delete;
    XDetachedNext& operator=(const XDetachedNext&) = delete;

private:
    CZorPtr<IZorUiExpTreeNode> node_;
    CZorPtr<IZorStnKey> next_;
};

// The read nodes side by side with their new keys; an element that is no
// tree node counts as a node without links.
struct XReadSubtree {
    CZorPtr<IZorArray> keys;
    std::vector<CZorPtr<IZorUiExpTreeNode>> nodes;
};

// Whether the links of the read nodes form exactly the recorded subtree: a
// pre-order walk from the root (its next sibling ignored) over first-child
// and next-sibling links meets recorded key i as its i-th node, for every i
// and nothing more. A link to a key outside the record, a loop, a key
// reached twice or a key never reached all break this. The walk is iterative
// and stops once it would pass the record's count, so a hostile record can
// neither loop nor exhaust the stack. failedAt: how many keys the walk met
// in the recorded order.
bool WalkMatchesRecord(const XReadSubtree& read, uint64_t& failedAt)
{
    const uint64_t count = read.nodes.size();
    std::vector<CZorPtr<IZorStnKey>> pendingNext; // next siblings of the nodes whose children are walked
    CZorPtr<IZorStnKey> current = ZorArrayGetAs<IZorStnKey>(read.keys.Get(), 0);
    uint64_t position = 0;
    bool atRoot = true;
    for (;;) {
        if (!current) {
            if (pendingNext.empty())
                break;
            current = std::move(pendingNext.back());
            pendingNext.pop_back();
            continue;
        }
        if (position >= count ||
            !ZorComparable::IsSame(current.Get(), ZorArrayGetAs<IZorStnKey>(read.keys.Get(), position).Get())) {
            failedAt = position;
            return false;
        }
        IZorUiExpTreeNode* node = read.nodes[position].Get();
        ++position;
        CZorPtr<IZorStnKey> next = node && !atRoot ? ZorUiExpNextKey(node) : nullptr;
        atRoot = false;
        CZorPtr<IZorStnKey> child = node ? ZorUiExpFirstChildKey(node) : nullptr;
        if (child) {
            pendingNext.push_back(std::move(next));
            current = std::move(child);
        } else {
            current = std::move(next);
        }
    }
    failedAt = position;
    return position == count;
}

} // namespace

CZorPtr<IZorRc> XZorUiExpNodeIo::WriteSubtree(IZorStnKey* key, IZorStnStorage* storage, IZorDataStreamO& out)
{
    if (!key) {
        if (auto rc = out.WriteUInteger(0))
            return ZorRcStack(ZOR_SITE("NodeIo.cpp:WriteEmpty"), rc);
        return nullptr;
    }
    if (!storage) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("NodeIo.cpp:WriteNoStorage"), ZorErrInvalidCall);
    }
    // The root's next sibling stays detached until the nodes are written: the
    // root node writes its links, and the record holds this subtree alone.
    XDetachedNext detached(key);
    CZorPtr<IZorArray> keys;
    CZorPtr<IZorArray> nodes;
    XZorUiExpKeyAcc visitor;
    visitor.Enumerate(key);
    visitor.Freeze(keys, nodes);
    if (auto rc = storage->WriteKeyList(keys.Get(), out))
        return ZorRcStack(ZOR_SITE("NodeIo.cpp:WriteKeys"), rc);
    if (auto rc = out.WriteObject(nodes.Get()))
        return ZorRcStack(ZOR_SITE("NodeIo.cpp:WriteNodes"), rc);
    return nullptr;
}

CZorPtr<IZorRc> XZorUiExpNodeIo::ReadSubtree(IZorDataStreamI& in, IZorIntegerMap* registry, IZorStnStorage* storage,
                                            CZorPtr<IZorStnKey>& outRoot, CZorPtr<IZorStxKeyCollector>& outCollector)
{
    outRoot.Reset();
    outCollector.Reset();
    if (!storage) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("NodeIo.cpp:ReadNoStorage"), ZorErrInvalidCall);
    }
    // Every return before the hand-out releases the collector, which removes
    // the keys made so far.
    CZorPtr<IZorStxKeyCollector> collector;
    CZorPtr<IZorIntegerMap> loaders;
    XReadSubtree read;
    if (auto rc = storage->ReadKeyList(in, registry, loaders, &read.keys, collector, nullptr))
        return ZorRcStack(ZOR_SITE("NodeIo.cpp:ReadKeys"), rc);
    const uint64_t count = read.keys ? read.keys->GetCount() : 0;

    CZorPtr<IZorBase> object;
    if (auto rc = in.ReadObject(loaders.Get(), object))
        return ZorRcStack(ZOR_SITE("NodeIo.cpp:ReadNodes"), rc);
    if (!object)
        return ZorRcNew(ZOR_SITE("NodeIo.cpp:NodesAbsent"), ZorErrBadData);
    const auto array = CZorPtr<IZorArray>::Query(object);
    if (!array) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("NodeIo.cpp:NodesNoArray"), ZorErrBadData);
    }
    if (array->GetCount() != count) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("NodeIo.cpp:NodesCount"), ZorErrBadData, count);
    }
    read.nodes.reserve(count);
    for (uint64_t i = 0; i < count; ++i)
        read.nodes.push_back(ZorArrayGetAs<IZorUiExpTreeNode>(array.Get(), i));

    if (count != 0) {
        uint64_t failedAt = 0;
        if (!WalkMatchesRecord(read, failedAt))
            return ZorRcNew(ZOR_SITE("NodeIo.cpp:LinksNotTheSubtree"), ZorErrBadData, failedAt);
    }

    for (uint64_t i = 0; i < count; ++i) {
        const auto key = ZorArrayGetAs<IZorStnKey>(read.keys.Get(), i);
        // Storing in a key only swaps a reference; it never fails.
        (void)key->SetObject(read.nodes[i].Get());
    }
    CZorPtr<IZorStnKey> root;
    if (count != 0) {
        root = ZorArrayGetAs<IZorStnKey>(read.keys.Get(), 0);
        if (IZorUiExpTreeNode* node = read.nodes[0].Get()) {
            node->SetNextKey(nullptr);
            node->SetPreviousKey(nullptr);
            node->SetParentKey(nullptr);
        }
        // The walk above has vouched for the links; a root that is no tree
        // node is traced here and read all the same, as it was written.
        XZorUiExpTreeControlInit::LinkSubtree(root.Get(), nullptr, nullptr);
    }
    outRoot = std::move(root);
    outCollector = std::move(collector);
    return nullptr;
}
