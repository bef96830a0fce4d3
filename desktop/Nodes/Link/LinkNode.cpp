#include "desktop/Nodes/Link/LinkNode.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Values/String.h"
#include "desktop/Nodes/Link/LinkProperty.h"
#include "desktop/Nodes/TreeNodeControl/TreeNodeControl.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"

CQmdeNodeLink::CQmdeNodeLink(IZorBase* nodeId, IZorBase* target) : CZorBaseImpl(nodeId, nullptr, kQmdeLinkImage)
{
    target_.QueryFrom(target);
}

void CQmdeNodeLink::GetText(CZorPtr<IZorString>& out)
{
    out.Reset();
    if (target_ && !target_->IsDetached()) {
        if (CZorPtr<IZorUiExpTreeNode> node = ZorUiExpNodeOf(target_.Get())) {
            node->GetText(out);
            return;
        }
    }
    out = XZorString::Of(u"(Empty Link)");
}

void CQmdeNodeLink::SetText(const char16_t*)
{
    ZOR_TRACE();
}

void CQmdeNodeLink::CreateProperty(CZorPtr<IZorUiExpProperty>& out)
{
    out = CQmdeNodeLinkProperty::Create(this);
}

void CQmdeNodeLink::GetSourceText(CZorPtr<IZorString>& out)
{
    out.Reset();
    if (!target_ || target_->IsDetached())
        return;
    CZorPtr<IZorString> text;
    if (XQmdeTreeNodeControl::ComposeSourceText(target_.Get(), text, false))
        out = std::move(text);
}

CZorPtr<IZorRc> CQmdeNodeLink::Serialize(IZorDataStreamO& out)
{
    if (auto rc = WriteBase(out))
        return ZorRcStack(ZOR_SITE("LinkNode.cpp:WriteBase"), rc);
    if (auto rc = out.WriteObject(target_.Get()))
        return ZorRcStack(ZOR_SITE("LinkNode.cpp:WriteTarget"), rc);
    if (auto rc = QmdeWriteEmptyBag(out))
        return ZorRcStack(ZOR_SITE("LinkNode.cpp:WriteBag"), rc);
    return nullptr;
}

CZorPtr<IZorRc> CQmdeNodeLink::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    const auto node = ZorNew<CQmdeNodeLink>(QmdeNodeForLoading{});
    if (auto rc = node->ReadBase(in, registry))
        return ZorRcStack(ZOR_SITE("LinkNode.cpp:ReadBase"), rc);
    CZorPtr<IZorBase> target;
    if (auto rc = in.ReadObject(registry, target))
        return rc;
    node->target_.QueryFrom(target);
    if (target && !node->target_) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("LinkNode.cpp:ReadTarget"), ZorErrBadData, 0);
    }
    if (auto rc = QmdeSkipBag(in, registry))
        return ZorRcStack(ZOR_SITE("LinkNode.cpp:ReadBag"), rc);
    out.Assign(static_cast<IZorUiExpTreeNode*>(node.Get()));
    return nullptr;
}
