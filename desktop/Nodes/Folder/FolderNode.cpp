#include "desktop/Nodes/Folder/FolderNode.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "desktop/Nodes/Folder/FolderProperty.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"

CQmdeNodeFolder::CQmdeNodeFolder(IZorString* label, uint32_t kind)
    : CZorBaseImpl(nullptr, nullptr, kQmdeSourceFolderExpandedImage), kind_(kind)
{
    label_.Assign(label);
}

CQmdeNodeFolder::CQmdeNodeFolder(QmdeNodeForLoading tag) noexcept
    : CZorBaseImpl(tag, kQmdeSourceFolderExpandedImage)
{
}

uint64_t CQmdeNodeFolder::GetImage(uint64_t stateWord)
{
    const bool expanded = (stateWord & kQmdeExpandedState) != 0;
    if (kind_ == kQmdeFolderKindModels)
        return expanded ? kQmdeModelsFolderExpandedImage : kQmdeModelsFolderImage;
    return expanded ? kQmdeSourceFolderExpandedImage : kQmdeSourceFolderImage;
}

void CQmdeNodeFolder::CreateProperty(CZorPtr<IZorUiExpProperty>& out)
{
    CZorPtr<IZorStnKey> key = XZorUiExpTreeControl::FindNodeKey(static_cast<IZorUiExpTreeNode*>(this));
    out = CQmdeNodeFolderProperty::Create(key.Get());
}

void CQmdeNodeFolder::GetChildren(CZorPtr<IZorArray>& out)
{
    XZorUiExpObjectList children;
    CZorPtr<IZorStnKey> child = ZorUiExpFirstChildKey(this);
    while (child) {
        children.Append(child.Get());
        CZorPtr<IZorUiExpTreeNode> node = ZorUiExpNodeOf(child.Get());
        if (!node) {
            ZOR_TRACE();
            break;
        }
        child = ZorUiExpNextKey(node.Get());
    }
    children.Freeze(out);
}

CZorPtr<IZorRc> CQmdeNodeFolder::Serialize(IZorDataStreamO& out)
{
    if (auto rc = WriteBase(out))
        return ZorRcStack(ZOR_SITE("FolderNode.cpp:WriteBase"), rc);
    if (auto rc = out.WriteUInteger(kind_))
        return ZorRcStack(ZOR_SITE("FolderNode.cpp:WriteKind"), rc);
    if (auto rc = QmdeWriteEmptyBag(out))
        return ZorRcStack(ZOR_SITE("FolderNode.cpp:WriteBag"), rc);
    return nullptr;
}

CZorPtr<IZorRc> CQmdeNodeFolder::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    const auto node = ZorNew<CQmdeNodeFolder>(QmdeNodeForLoading{});
    if (auto rc = node->ReadBase(in, registry))
        return ZorRcStack(ZOR_SITE("FolderNode.cpp:ReadBase"), rc);
    uint64_t kind = 0;
    if (auto rc = in.ReadUInteger(kind))
        return ZorRcStack(ZOR_SITE("FolderNode.cpp:ReadKind"), rc);
    node->kind_ = static_cast<uint32_t>(kind);
    if (auto rc = QmdeSkipBag(in, registry))
        return ZorRcStack(ZOR_SITE("FolderNode.cpp:ReadBag"), rc);
    out.Assign(static_cast<IZorUiExpTreeNode*>(node.Get()));
    return nullptr;
}
