/*
 * Gives the fake node its text, property and stream record. Serialize writes the label, then the
 * parent, previous, next and first-child keys in that order, and Load reads them back in the same
 * order into a new node, so the two must change together.
 */
#include "testing/explorer/FakeNode.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Values/String.h"

void CFakeNode::GetText(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(label_);
}

void CFakeNode::CreateProperty(CZorPtr<IZorUiExpProperty>& out)
{
    // Cleared first, so a node without makeProperty, or one whose makeProperty leaves it
    // untouched, shows no property.
    out = nullptr;
    if (makeProperty)
        makeProperty(out);
}

CZorPtr<IZorRc> CFakeNode::Serialize(IZorDataStreamO& out)
{
    // An unwritable node fails before anything is written, so the stream gets no partial record.
    if (unwritable_)
        return ZorRcNew(kUnwritableSite, ZorErrBadData);
    if (auto rc = out.WriteString(label_.size(), label_.data()))
        return rc;
    // The held key and the unwritable flag are not written, so a loaded node has neither.
    for (IZorStnKey* link : {parent_.Get(), previous_.Get(), next_.Get(), firstChild_.Get()})
        if (auto rc = out.WriteObject(link))
            return rc;
    return nullptr;
}

CZorPtr<IZorRc> CFakeNode::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    CZorPtr<IZorString> label;
    if (auto rc = in.ReadString(label))
        return rc;
    auto node = ZorNew<CFakeNode>(std::u16string(XZorString::View(label)));
    for (CZorPtr<IZorStnKey>* link : {&node->parent_, &node->previous_, &node->next_, &node->firstChild_}) {
        CZorPtr<IZorBase> object;
        if (auto rc = in.ReadObject(registry, object))
            return rc;
        *link = CZorPtr<IZorStnKey>::Query(object);
    }
    out = CZorPtr<IZorBase>(static_cast<IZorUiExpTreeNode*>(node.Get()));
    return nullptr;
}
