/*
 * Implements the folder node. Its kind picks its image for each expansion state, and its property
 * is built over the folder's storage key rather than over the node. Its children are gathered by
 * walking sibling keys in the tree. Serialize and Load share one field list: the node base record,
 * the kind, then a record end.
 */
#include "desktop/Nodes/Folder/FolderNode.h"

#include "client/runtime/Input/RecordFields.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Serialization/StoredFields.h"
#include "desktop/Nodes/Folder/FolderProperty.h"
#include "desktop/Nodes/TreeViewNode/NodeFields.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"

#include <tuple>

// Whatever the kind, the base receives the source folder's expanded image; what the tree shows
// comes from GetImage.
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
    // For example, a models folder whose state word carries kQmdeExpandedState shows
    // kQmdeModelsFolderExpandedImage, and without that bit it shows kQmdeModelsFolderImage.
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
        // The key is appended before its node is looked up, so a key without a node still ends up
        // last in the list.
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

auto CQmdeNodeFolder::StoredFields() noexcept
{
    // Load reads this same sequence, so the stored kind replaces the 0 that the loading
    // constructor leaves.
    return std::tuple{
        QmdeNodeBaseField{*this, ZorWriteSite{ZOR_SITE("FolderNode.cpp:WriteBase")},
                          ZorReadSite{ZOR_SITE("FolderNode.cpp:ReadBase")}},
        ZorValueField{kind_, ZorWriteSite{ZOR_SITE("FolderNode.cpp:WriteKind")},
                      ZorReadSite{ZOR_SITE("FolderNode.cpp:ReadKind")}},
        QmrtRecordEndField{ZorWriteSite{ZOR_SITE("FolderNode.cpp:WriteBag")},
                           ZorReadSite{ZOR_SITE("FolderNode.cpp:ReadBag")}},
    };
}

CZorPtr<IZorRc> CQmdeNodeFolder::Serialize(IZorDataStreamO& out)
{
    return ZorWriteFields(out, StoredFields());
}

CZorPtr<IZorRc> CQmdeNodeFolder::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    const auto node = ZorNew<CQmdeNodeFolder>(QmdeNodeForLoading{});
    return ZorLoadFields(in, registry, node->StoredFields(), node, out);
}
