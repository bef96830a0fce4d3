/*
 * Implements the skeleton that all node kinds share: a label, a node id and link keys, held as
 * interface pointers and handed out by plain getters and setters. WriteBase and ReadBase must
 * agree on the order: the label unless the node is a link node, then the node id, then the
 * next-sibling key, with the Ex class adding the first-child key last. The parent key, the
 * previous key and the second text are never stored.
 */
#include "desktop/Nodes/TreeViewNode/TreeViewNode.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"

namespace {

// A stored link: a key, or null for none; anything else is damage.
[[nodiscard]] CZorPtr<IZorRc> ReadKey(IZorDataStreamI& in, IZorIntegerMap* registry, uint64_t site,
                                      CZorPtr<IZorStnKey>& out)
{
    // A stored null clears out, so a node loaded without a link drops any key it held. A failing
    // stream leaves out untouched.
    CZorPtr<IZorBase> object;
    if (auto rc = in.ReadObject(registry, object))
        return rc;
    auto key = CZorPtr<IZorStnKey>::Query(object);
    // An object that is not a key fails under the caller's site and leaves out unchanged.
    if (object && !key) {
        ZOR_TRACE();
        return ZorRcNew(site, ZorErrBadData, 0);
    }
    out = std::move(key);
    return nullptr;
}

} // namespace

CQmdeTreeViewNode::CQmdeTreeViewNode(IZorBase* nodeId, IZorString* label, uint64_t defaultImage)
    : defaultImage_(defaultImage)
{
    // An id that is null or answers no IZorBlockInteger is replaced here, before the label below
    // is assigned.
    nodeId_.QueryFrom(nodeId);
    if (!nodeId_)
        NewNodeId();
    label_.Assign(label);
}

uint64_t CQmdeTreeViewNode::GetImage(uint64_t)
{
    return defaultImage_;
}

uint64_t CQmdeTreeViewNode::GetOverlayImage(uint64_t)
{
    return 0;
}

bool CQmdeTreeViewNode::HasChildren()
{
    return false;
}

void CQmdeTreeViewNode::GetText(CZorPtr<IZorString>& out)
{
    out = label_;
}

void CQmdeTreeViewNode::GetSecondText(CZorPtr<IZorString>& out)
{
    out = secondText_;
}

void CQmdeTreeViewNode::GetParentKey(CZorPtr<IZorStnKey>& out)
{
    out = parentKey_;
}

void CQmdeTreeViewNode::SetParentKey(IZorStnKey* key)
{
    parentKey_.QueryFrom(key);
}

void CQmdeTreeViewNode::GetPreviousKey(CZorPtr<IZorStnKey>& out)
{
    out = previousKey_;
}

void CQmdeTreeViewNode::SetPreviousKey(IZorStnKey* key)
{
    previousKey_.QueryFrom(key);
}

void CQmdeTreeViewNode::GetNextKey(CZorPtr<IZorStnKey>& out)
{
    out = nextKey_;
}

void CQmdeTreeViewNode::SetNextKey(IZorStnKey* key)
{
    nextKey_.QueryFrom(key);
}

void CQmdeTreeViewNode::GetFirstChildKey(CZorPtr<IZorStnKey>& out)
{
    // The base node always reports no first child, whatever SetFirstChildKey was given.
    out.Reset();
}

void CQmdeTreeViewNode::SetFirstChildKey(IZorStnKey* key)
{
    if (key)
        ZOR_TRACE();
}

void CQmdeTreeViewNode::SetText(const char16_t* text)
{
    if (!text) {
        label_.Reset();
        return;
    }
    // The pointer is replaced and the old string is not changed, so other holders of it keep the
    // old text.
    label_ = XZorString::Of(text);
}

void CQmdeTreeViewNode::CreateProperty(CZorPtr<IZorUiExpProperty>& out)
{
    out.Reset();
}

void CQmdeTreeViewNode::NewNodeId()
{
    QmdeNewNodeId(label_.Get(), nodeId_);
}

CZorPtr<IZorRc> CQmdeTreeViewNode::WriteBase(IZorDataStreamO& out)
{
    // ReadBase makes the same class test, so a node's class id must be the same when it writes and
    // when it reads, or the fields shift.
    if (GetClassId() != kQmdeLinkNodeClassId) {
        // Each write failure is stacked with a site that names the element, for example
        // WriteLabel.
        if (auto rc = out.WriteObject(label_.Get()))
            return ZorRcStack(ZOR_SITE("TreeViewNode.cpp:WriteLabel"), rc);
    }
    if (auto rc = out.WriteObject(nodeId_.Get()))
        return ZorRcStack(ZOR_SITE("TreeViewNode.cpp:WriteNodeId"), rc);
    if (auto rc = out.WriteObject(nextKey_.Get()))
        return ZorRcStack(ZOR_SITE("TreeViewNode.cpp:WriteNextKey"), rc);
    return nullptr;
}

CZorPtr<IZorRc> CQmdeTreeViewNode::ReadBase(IZorDataStreamI& in, IZorIntegerMap* registry)
{
    if (GetClassId() != kQmdeLinkNodeClassId) {
        CZorPtr<IZorBase> object;
        // Read failures pass the stream's code on unstacked, unlike the write side.
        if (auto rc = in.ReadObject(registry, object))
            return rc;
        label_.QueryFrom(object);
        // A stored null label is traced and accepted, and leaves the label null. Any non-string
        // object is damage.
        if (!object) {
            ZOR_TRACE();
        } else if (!label_) {
            ZOR_TRACE();
            return ZorRcNew(ZOR_SITE("TreeViewNode.cpp:ReadLabel"), ZorErrBadData, 0);
        }
    }
    CZorPtr<IZorBase> object;
    if (auto rc = in.ReadObject(registry, object))
        return rc;
    nodeId_.QueryFrom(object);
    // The node id is mandatory: a null or non-integer object fails with ZorErrBadData.
    if (!nodeId_) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("TreeViewNode.cpp:ReadNodeId"), ZorErrBadData, 0);
    }
    return ReadKey(in, registry, ZOR_SITE("TreeViewNode.cpp:ReadNextKey"), nextKey_);
}

CZorPtr<IZorRc> CQmdeTreeViewNodeEx::WriteBase(IZorDataStreamO& out)
{
    if (auto rc = CQmdeTreeViewNode::WriteBase(out))
        return rc;
    if (auto rc = out.WriteObject(firstChildKey_.Get()))
        return ZorRcStack(ZOR_SITE("TreeViewNode.cpp:WriteFirstChild"), rc);
    return nullptr;
}

CZorPtr<IZorRc> CQmdeTreeViewNodeEx::ReadBase(IZorDataStreamI& in, IZorIntegerMap* registry)
{
    // A base failure is stacked under ReadExBase before being returned; the first-child key is
    // read only after the base succeeds.
    if (auto rc = CQmdeTreeViewNode::ReadBase(in, registry))
        return ZorRcStack(ZOR_SITE("TreeViewNode.cpp:ReadExBase"), rc);
    return ReadKey(in, registry, ZOR_SITE("TreeViewNode.cpp:ReadFirstChild"), firstChildKey_);
}

CZorPtr<IZorRc> QmdeWriteEmptyBag(IZorDataStreamO& out)
{
    // A default-built bag with nothing in it, so every record keeps the same tail layout.
    XZorCompatibleParams bag;
    return bag.Write(out);
}

CZorPtr<IZorRc> QmdeSkipBag(IZorDataStreamI& in, IZorIntegerMap* registry)
{
    // The object is read into a local and dropped; only the stream's code matters.
    CZorPtr<IZorBase> bag;
    return in.ReadObject(registry, bag);
}
