/*
 * Implements the link leaf, which holds its target only as a storage key and reaches the target's
 * label and source text through that key, and only while the target is not detached. The label
 * can't be edited; the property object comes from CQmdeNodeLinkProperty. Serialize and Load walk
 * the same StoredFields tuple, so the written and read field orders can't drift apart.
 */
#include "desktop/Nodes/Link/LinkNode.h"

#include "client/runtime/Input/RecordFields.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Serialization/StoredFields.h"
#include "core/common/Values/String.h"
#include "desktop/Nodes/Link/LinkProperty.h"
#include "desktop/Nodes/TreeNodeControl/TreeNodeControl.h"
#include "desktop/Nodes/TreeViewNode/NodeFields.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"

#include <tuple>

CQmdeNodeLink::CQmdeNodeLink(IZorBase* nodeId, IZorBase* target) : CZorBaseImpl(nodeId, nullptr, kQmdeLinkImage)
{
    // QueryFrom leaves target_ null when the object doesn't answer IZorStnKey, and the getters
    // below treat that as a link without target.
    target_.QueryFrom(target);
}

void CQmdeNodeLink::GetText(CZorPtr<IZorString>& out)
{
    out.Reset();
    // A detached target, or a key whose object is no tree node, falls through to the placeholder
    // label.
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
    // Null is the answer both without a live target and when composition fails, because the output
    // is only replaced on success.
    out.Reset();
    if (!target_ || target_->IsDetached())
        return;
    CZorPtr<IZorString> text;
    if (XQmdeTreeNodeControl::ComposeSourceText(target_.Get(), text, false))
        out = std::move(text);
}

// A failed read of the target is passed on as the stream gave it.
auto CQmdeNodeLink::StoredFields() noexcept
{
    // The tuple order is the stored order: base record, target key, then the closing bag.
    return std::tuple{
        QmdeNodeBaseField{*this, ZorWriteSite{ZOR_SITE("LinkNode.cpp:WriteBase")},
                          ZorReadSite{ZOR_SITE("LinkNode.cpp:ReadBase")}},
        ZorObjectField{target_, ZorWriteSite{ZOR_SITE("LinkNode.cpp:WriteTarget")}, ZorPassedOn{},
                       ZorKindSite{ZOR_SITE("LinkNode.cpp:ReadTarget")}},
        QmrtRecordEndField{ZorWriteSite{ZOR_SITE("LinkNode.cpp:WriteBag")},
                           ZorReadSite{ZOR_SITE("LinkNode.cpp:ReadBag")}},
    };
}

CZorPtr<IZorRc> CQmdeNodeLink::Serialize(IZorDataStreamO& out)
{
    return ZorWriteFields(out, StoredFields());
}

CZorPtr<IZorRc> CQmdeNodeLink::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    // The node is built empty through the loading tag and its fields are filled in place by
    // reading the same tuple that Serialize writes.
    const auto node = ZorNew<CQmdeNodeLink>(QmdeNodeForLoading{});
    return ZorLoadFields(in, registry, node->StoredFields(), node, out);
}
