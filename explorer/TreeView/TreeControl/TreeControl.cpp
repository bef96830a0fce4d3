/*
 * Lookups and structural edits over the stored tree, following each node's parent, previous, next
 * and first-child keys. Each key is resolved to its node through ZorUiExpNodeOf at every step, and
 * a key without a node object ends the chain it is on. Walks are loops, with explicit vectors
 * where a level must be resumed, and results are gathered in an XZorUiExpObjectList and frozen
 * into an array. Unlink patches the neighbours around a removed node. CloneSubtree writes a
 * subtree into an in-memory buffer with XZorUiExpNodeIo and reads it back into storage under new
 * keys.
 */
#include "explorer/TreeView/TreeControl/TreeControl.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Serialization/Media/BufferStream.h"
#include "core/common/Serialization/Stream/DataStream/BinStdToData.h"
#include "core/common/Values/Buffers/BufferV.h"
#include "core/common/Values/String.h"
#include "explorer/TreeView/NodeIo/NodeIo.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "explorer/TreeView/TreeControl/TreeControlEnum.h"
#include "project/storage/Key/KeyCollector.h"
#include "project/storage/Storage/Storage.h"

#include <vector>

namespace {

// 0 when the node has no class id interface. Callers read a classId of 0 as every class, so such a
// node matches only a request for all classes.
uint64_t ClassIdOf(IZorUiExpTreeNode* node)
{
    CZorPtr<IZorClassId> classId = CZorPtr<IZorClassId>::Query(node);
    return classId ? classId->GetClassId() : 0;
}

// Only A to Z are lowered, so u'Q' becomes u'q'; every other character, including non-ASCII
// letters, compares as it is.
char16_t FoldAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// A null string is compared as the empty label.
bool SameLabel(const char16_t* a, const char16_t* b)
{
    a = a ? a : u"";
    b = b ? b : u"";
    // The loop stops at the end of a or at the first difference; the last check is true only when
    // both strings end together. For "Ab" and "aB" both reach the terminator, so the result is
    // true. For "Ab" and "Abc" it compares 0 with 'c', so the result is false.
    for (; *a && FoldAscii(*a) == FoldAscii(*b); ++a, ++b) {
    }
    return FoldAscii(*a) == FoldAscii(*b);
}

// Whether the neighbour's link back (read by backLink) names a key whose
// node is the given node; that key, or null (traced).
template <class BackLink>
CZorPtr<IZorStnKey> KeyThroughNeighbour(IZorStnKey* neighbour, IZorBase* node, BackLink backLink)
{
    CZorPtr<IZorUiExpTreeNode> neighbourNode = ZorUiExpNodeOf(neighbour);
    if (!neighbourNode) {
        ZOR_TRACE();
        return nullptr;
    }
    CZorPtr<IZorStnKey> back = backLink(neighbourNode.Get());
    // The back link is accepted only when it resolves to the very same node object; a neighbour
    // whose link names another node gives null.
    if (back && ZorComparable::IsSame(ZorUiExpNodeOf(back.Get()).Get(), node))
        return back;
    ZOR_TRACE();
    return nullptr;
}

} // namespace

// The three links are read before they are cleared, because clearing them first would lose the
// neighbours to be joined. The first-child link is left as it is, so the subtree stays attached
// below the node.
bool XZorUiExpTreeControl::Unlink(IZorStnKey* key, bool collect, CZorPtr<IZorArray>& outKeys)
{
    CZorPtr<IZorUiExpTreeNode> node = ZorUiExpNodeOf(key);
    if (!node) {
        ZOR_TRACE();
        return false;
    }
    CZorPtr<IZorStnKey> parent = ZorUiExpParentKey(node.Get());
    CZorPtr<IZorStnKey> previous = ZorUiExpPreviousKey(node.Get());
    CZorPtr<IZorStnKey> next = ZorUiExpNextKey(node.Get());
    node->SetPreviousKey(nullptr);
    node->SetNextKey(nullptr);
    node->SetParentKey(nullptr);
    // The parent moves its first-child link on only when the node was its first child. With
    // children A, B, C, unlinking A makes B first, while unlinking B leaves A first.
    if (CZorPtr<IZorUiExpTreeNode> parentNode = ZorUiExpNodeOf(parent.Get())) {
        if (ZorComparable::IsSame(ZorUiExpFirstChildKey(parentNode.Get()).Get(), key))
            parentNode->SetFirstChildKey(next.Get());
    }
    // Previous and next are joined to each other; either may be null at the ends of the chain.
    if (CZorPtr<IZorUiExpTreeNode> previousNode = ZorUiExpNodeOf(previous.Get()))
        previousNode->SetNextKey(next.Get());
    if (CZorPtr<IZorUiExpTreeNode> nextNode = ZorUiExpNodeOf(next.Get()))
        nextNode->SetPreviousKey(previous.Get());
    // Collection runs after unlinking, when the node's next link is already cleared, so the walk
    // cannot run on into its former siblings.
    if (collect)
        outKeys = CollectSubtreeKeys(key);
    return true;
}

// The gathering visitor has WithSiblings off, so EnumerateDescendants stops once it has visited
// key itself, which comes last in post-order.
CZorPtr<IZorArray> XZorUiExpTreeControl::CollectSubtreeKeys(IZorStnKey* key)
{
    XZorUiExpTreeControlDelete_Tavo visitor;
    XZorUiExpTreeControlEnum::EnumerateDescendants(visitor, key);
    CZorPtr<IZorArray> keys;
    visitor.Freeze(keys);
    return keys;
}

// Follows next links from the first child until a key has no next. A key without a node object
// also stops the walk and is returned as the last child.
CZorPtr<IZorStnKey> XZorUiExpTreeControl::GetLastChild(IZorStnKey* key)
{
    if (!key) {
        ZOR_TRACE();
        return nullptr;
    }
    CZorPtr<IZorUiExpTreeNode> node = ZorUiExpNodeOf(key);
    CZorPtr<IZorStnKey> last = node ? ZorUiExpFirstChildKey(node.Get()) : nullptr;
    while (last) {
        CZorPtr<IZorUiExpTreeNode> child = ZorUiExpNodeOf(last.Get());
        CZorPtr<IZorStnKey> next = child ? ZorUiExpNextKey(child.Get()) : nullptr;
        if (!next)
            break;
        last = std::move(next);
    }
    return last;
}

// A null parent, or a parent without a node object, gives an empty array.
void XZorUiExpTreeControl::GetChildren(uint64_t classId, IZorStnKey* parent, CZorPtr<IZorArray>& out)
{
    XZorUiExpObjectList children;
    CZorPtr<IZorUiExpTreeNode> parentNode = ZorUiExpNodeOf(parent);
    CZorPtr<IZorStnKey> child = parentNode ? ZorUiExpFirstChildKey(parentNode.Get()) : nullptr;
    while (child) {
        CZorPtr<IZorUiExpTreeNode> node = ZorUiExpNodeOf(child.Get());
        // A key without a node has no next link, so the chain ends here. It is kept only for
        // classId 0, since it has no class id to match.
        if (!node) {
            if (classId == 0)
                children.Append(child.Get());
            break;
        }
        if (classId == 0 || ClassIdOf(node.Get()) == classId)
            children.Append(child.Get());
        child = ZorUiExpNextKey(node.Get());
    }
    children.Freeze(out);
}

// Gathers keys in pre-order with an explicit vector in place of recursion.
void XZorUiExpTreeControl::FindChildrenByClass(uint64_t classId, bool withSiblings, IZorStnKey* key,
                                               CZorPtr<IZorArray>& out)
{
    out = nullptr;
    XZorUiExpObjectList found;
    // Where each level goes on once a node's children are done (null: it
    // ends there), so a deep tree does not use the thread's stack.
    std::vector<CZorPtr<IZorStnKey>> resume;
    CZorPtr<IZorStnKey> current(key);
    bool siblings = withSiblings;
    for (;;) {
        while (current) {
            // For classId 0 the key is added before its node is resolved, so a key without a node
            // object is still listed before it ends its level.
            if (classId == 0)
                found.Append(current.Get());
            CZorPtr<IZorUiExpTreeNode> node = ZorUiExpNodeOf(current.Get());
            if (!node)
                break; // ends this level
            if (classId != 0 && ClassIdOf(node.Get()) == classId)
                found.Append(current.Get());
            // At the start level without withSiblings, next is null, so the entry saved for that
            // level ends the walk after start's subtree.
            CZorPtr<IZorStnKey> next = siblings ? ZorUiExpNextKey(node.Get()) : nullptr;
            if (CZorPtr<IZorStnKey> child = ZorUiExpFirstChildKey(node.Get())) {
                // A null next is pushed too: popping it resumes nothing at that level, and the
                // walk pops further. For S with children A and B, where A has child C, the order
                // is S, A, C, B.
                resume.push_back(std::move(next));
                current = std::move(child);
                siblings = true; // below the start every level goes through its siblings
            } else {
                current = std::move(next);
            }
        }
        if (resume.empty())
            break;
        current = std::move(resume.back());
        resume.pop_back();
    }
    found.Freeze(out);
}

// Collects the ancestors from the parent upward, then reverses them. For K under P under R, upward
// holds P, R and the output is R, P.
void XZorUiExpTreeControl::GetAncestors(IZorStnKey* key, CZorPtr<IZorArray>& out)
{
    std::vector<CZorPtr<IZorStnKey>> upward;
    CZorPtr<IZorUiExpTreeNode> node = ZorUiExpNodeOf(key);
    CZorPtr<IZorStnKey> parent = node ? ZorUiExpParentKey(node.Get()) : nullptr;
    while (parent) {
        node = ZorUiExpNodeOf(parent.Get());
        // A parent key without a node object stops the walk and is not listed.
        if (!node)
            break;
        CZorPtr<IZorStnKey> above = ZorUiExpParentKey(node.Get());
        upward.push_back(std::move(parent));
        parent = std::move(above);
    }
    XZorUiExpObjectList ancestors;
    for (auto it = upward.rbegin(); it != upward.rend(); ++it)
        ancestors.Append(it->Get());
    ancestors.Freeze(out);
}

// Tries three neighbours whose links should point back to the node: the first child's parent, the
// previous sibling's next, and the next sibling's previous. It then falls back to scanning the
// parent's children for the same object.
CZorPtr<IZorStnKey> XZorUiExpTreeControl::FindNodeKey(IZorBase* object)
{
    CZorPtr<IZorUiExpTreeNode> node = CZorPtr<IZorUiExpTreeNode>::Query(object);
    if (!node) {
        ZOR_TRACE();
        return nullptr;
    }
    // All matches below are by object identity through IsSame.
    IZorBase* self = node.Get();
    if (CZorPtr<IZorStnKey> child = ZorUiExpFirstChildKey(node.Get())) {
        if (auto key = KeyThroughNeighbour(child.Get(), self, ZorUiExpParentKey))
            return key;
    }
    if (CZorPtr<IZorStnKey> previous = ZorUiExpPreviousKey(node.Get())) {
        if (auto key = KeyThroughNeighbour(previous.Get(), self, ZorUiExpNextKey))
            return key;
    }
    if (CZorPtr<IZorStnKey> next = ZorUiExpNextKey(node.Get())) {
        if (auto key = KeyThroughNeighbour(next.Get(), self, ZorUiExpPreviousKey))
            return key;
    }
    CZorPtr<IZorStnKey> parent = ZorUiExpParentKey(node.Get());
    CZorPtr<IZorUiExpTreeNode> parentNode = ZorUiExpNodeOf(parent.Get());
    // A node with no usable neighbours and no parent node cannot be located, so the result is
    // null.
    if (!parentNode) {
        ZOR_TRACE();
        return nullptr;
    }
    CZorPtr<IZorStnKey> child = ZorUiExpFirstChildKey(parentNode.Get());
    while (child) {
        CZorPtr<IZorUiExpTreeNode> childNode = ZorUiExpNodeOf(child.Get());
        if (!childNode)
            break;
        if (ZorComparable::IsSame(childNode.Get(), self))
            return child;
        child = ZorUiExpNextKey(childNode.Get());
    }
    ZOR_TRACE();
    return nullptr;
}

bool XZorUiExpTreeControl::ChildLabelExists(IZorStnKey* parent, const char16_t* text)
{
    if (!parent) {
        ZOR_TRACE();
        return false;
    }
    CZorPtr<IZorUiExpTreeNode> parentNode = ZorUiExpNodeOf(parent);
    // A null or node-less parent gives false. A null label object compares as the empty label.
    CZorPtr<IZorStnKey> child = parentNode ? ZorUiExpFirstChildKey(parentNode.Get()) : nullptr;
    while (child) {
        CZorPtr<IZorUiExpTreeNode> node = ZorUiExpNodeOf(child.Get());
        if (!node)
            break;
        CZorPtr<IZorString> label;
        node->GetText(label);
        if (SameLabel(label ? label->GetText() : nullptr, text))
            return true;
        child = ZorUiExpNextKey(node.Get());
    }
    return false;
}

// The walk starts at key's parent, so key itself never counts. It ends with false at the top of
// the tree or at a key without a node object.
bool XZorUiExpTreeControl::IsInSubtree(IZorStnKey* key, IZorStnKey* other)
{
    CZorPtr<IZorUiExpTreeNode> node = ZorUiExpNodeOf(key);
    CZorPtr<IZorStnKey> ancestor = node ? ZorUiExpParentKey(node.Get()) : nullptr;
    while (ancestor) {
        // A Compare result of 0 counts as the same key.
        if (ZorComparable::Compare(ancestor.Get(), other) == 0)
            return true;
        node = ZorUiExpNodeOf(ancestor.Get());
        if (!node)
            return false;
        ancestor = ZorUiExpParentKey(node.Get());
    }
    return false;
}

namespace {

// The storage a clone's record is written as coming from. A record names its
// source so that references out of the subtree keep their live target only
// there; a key that is not storage's own comes from another project, and a
// throwaway storage's identity makes those references read as none instead
// of as whatever storage holds under the same ids.
CZorPtr<IZorStnStorage> CloneSource(IZorStnKey* key, IZorStnStorage* storage)
{
    CZorPtr<IZorStnKey> live;
    // The key is storage's own only when the lookup by its id yields the very same key object, not
    // merely a key with an equal id.
    storage->FindKey(live, key->GetId());
    if (ZorComparable::IsSame(live.Get(), key))
        return CZorPtr<IZorStnStorage>(storage);
    CZorPtr<IZorStnStorage> other;
    // The fresh storage only lends the record a foreign identity; nothing is stored in it here.
    ZorStnCreateStorage(other);
    return other;
}

} // namespace

void XZorUiExpTreeControl::CloneSubtree(CZorPtr<IZorStnKey>& outRoot, IZorStnKey* key, IZorIntegerMap* registry,
                                        IZorStnStorage* storage, CZorPtr<IZorStxKeyCollector>& outCollector)
{
    // Both outs are reset first, so every early return below leaves them empty.
    outRoot.Reset();
    outCollector.Reset();
    if (!key)
        return;
    if (!storage) {
        ZOR_TRACE();
        return;
    }
    // The same buffer is written and then read back; no stream outside this call sees the record.
    const auto buffer = ZorNew<CZorBufferV>();
    {
        // The writing streams live only in this block, so they are done with the buffer before it
        // is reopened for reading.
        const auto bytes = ZorNew<CZorBufferStreamO>(static_cast<IZorBufferV*>(buffer.Get()));
        const auto out = ZorNew<CZorBinStdToDataOConverter>(static_cast<IZorBinaryStreamO*>(bytes.Get()));
        // A non-null return code means the write failed; the outs stay empty.
        if (XZorUiExpNodeIo::WriteSubtree(key, CloneSource(key, storage).Get(), *out))
            return;
    }
    const auto bytes = ZorNew<CZorBufferStreamI>(static_cast<IZorBufferV*>(buffer.Get()));
    const auto in = ZorNew<CZorBinStdToDataIConverter>(static_cast<IZorBinaryStreamI*>(bytes.Get()));
    // A failed read leaves both outs empty: no copy.
    (void)XZorUiExpNodeIo::ReadSubtree(*in, registry, storage, outRoot, outCollector);
}
