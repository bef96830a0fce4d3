#include "desktop/Nodes/Project/ProjectNode.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Serialization/ClassLoader.h"
#include "desktop/Nodes/Project/ProjectProperty.h"

static_assert(CZorClassLoader<CQmdeNodeProject>::kClassId == kQmdeNodeProjectLoaderId);

CQmdeNodeProject::CQmdeNodeProject(IZorBase* nodeId, IZorString* label, IZorString* description)
    : CZorBaseImpl(nodeId, label, kExpandedImage)
{
    description_.Assign(description);
}

uint64_t CQmdeNodeProject::GetImage(uint64_t stateWord)
{
    return QmdeExpandableImage(stateWord, kExpandedImage, kCollapsedImage);
}

void CQmdeNodeProject::CreateProperty(CZorPtr<IZorUiExpProperty>& out)
{
    auto property = ZorNew<CQmdeNodeProjectProperty>(this);
    out.Assign(static_cast<IZorUiExpProperty*>(property.Get()));
}

CZorPtr<IZorRc> CQmdeNodeProject::Serialize(IZorDataStreamO& out)
{
    if (auto rc = WriteBase(out))
        return ZorRcStack(ZOR_SITE("ProjectNode.cpp:WriteBase"), rc);
    if (auto rc = out.WriteUInteger(reservedWord_))
        return ZorRcStack(ZOR_SITE("ProjectNode.cpp:WriteReserved"), rc);
    if (auto rc = out.WriteObject(description_.Get()))
        return ZorRcStack(ZOR_SITE("ProjectNode.cpp:WriteDescription"), rc);
    if (auto rc = QmdeWriteEmptyBag(out))
        return ZorRcStack(ZOR_SITE("ProjectNode.cpp:WriteBag"), rc);
    return nullptr;
}

CZorPtr<IZorRc> CQmdeNodeProject::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    const auto node = ZorNew<CQmdeNodeProject>(QmdeNodeForLoading{});
    if (auto rc = node->ReadBase(in, registry))
        return ZorRcStack(ZOR_SITE("ProjectNode.cpp:ReadBase"), rc);
    if (auto rc = in.ReadUInteger(node->reservedWord_))
        return ZorRcStack(ZOR_SITE("ProjectNode.cpp:ReadReserved"), rc);
    CZorPtr<IZorBase> description;
    if (auto rc = in.ReadObject(registry, description))
        return ZorRcStack(ZOR_SITE("ProjectNode.cpp:ReadDescription"), rc);
    // Anything but a string leaves the project without a description.
    node->description_.QueryFrom(description);
    if (auto rc = QmdeSkipBag(in, registry))
        return ZorRcStack(ZOR_SITE("ProjectNode.cpp:ReadBag"), rc);
    out.Assign(static_cast<IQmdeNodeProject*>(node.Get()));
    return nullptr;
}
