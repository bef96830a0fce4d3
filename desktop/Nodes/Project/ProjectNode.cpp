#include "desktop/Nodes/Project/ProjectNode.h"

#include "client/runtime/Input/StoredFields.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Serialization/ClassLoader.h"
#include "desktop/Nodes/Project/ProjectProperty.h"
#include "desktop/Nodes/TreeViewNode/NodeFields.h"

#include <tuple>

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

auto CQmdeNodeProject::StoredFields() noexcept
{
    return std::tuple{
        QmdeNodeBaseField{*this, ZOR_SITE("ProjectNode.cpp:WriteBase"), ZOR_SITE("ProjectNode.cpp:ReadBase")},
        QmrtValueField{reservedWord_, ZOR_SITE("ProjectNode.cpp:WriteReserved"),
                       ZOR_SITE("ProjectNode.cpp:ReadReserved")},
        // Anything but a string leaves the project without a description.
        QmrtLenientObjectField{description_, ZOR_SITE("ProjectNode.cpp:WriteDescription"),
                               ZOR_SITE("ProjectNode.cpp:ReadDescription")},
        QmdeEmptyBagField{ZOR_SITE("ProjectNode.cpp:WriteBag"), ZOR_SITE("ProjectNode.cpp:ReadBag")},
    };
}

CZorPtr<IZorRc> CQmdeNodeProject::Serialize(IZorDataStreamO& out)
{
    return QmrtWriteFields(out, StoredFields());
}

CZorPtr<IZorRc> CQmdeNodeProject::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    const auto node = ZorNew<CQmdeNodeProject>(QmdeNodeForLoading{});
    return QmrtLoadFields(in, registry, node->StoredFields(), static_cast<IQmdeNodeProject*>(node.Get()), out);
}
