/*
 * Implements the project's top tree node: its image, which depends on whether the node is
 * expanded, its property pane, and its storage. Serialize and Load share one StoredFields list, so
 * writing and reading walk the same fields in the same order: the node base, a reserved word, the
 * description, and an end-of-record field. Load builds an empty node and reads into it through
 * that same list.
 */
#include "desktop/Nodes/Project/ProjectNode.h"

#include "client/runtime/Input/RecordFields.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Serialization/StoredFields.h"
#include "desktop/Nodes/Project/ProjectProperty.h"
#include "desktop/Nodes/TreeViewNode/NodeFields.h"

#include <tuple>

// The build fails unless the loader id declared in NodeProject.h matches this class's loader.
static_assert(CZorClassLoader<CQmdeNodeProject>::kClassId == kQmdeNodeProjectLoaderId);

CQmdeNodeProject::CQmdeNodeProject(IZorBase* nodeId, IZorString* label, IZorString* description)
    : CZorBaseImpl(nodeId, label, kExpandedImage)
{
    description_.Assign(description);
}

uint64_t CQmdeNodeProject::GetImage(uint64_t stateWord)
{
    // The state word chooses between the expanded and the collapsed image.
    return QmdeExpandableImage(stateWord, kExpandedImage, kCollapsedImage);
}

void CQmdeNodeProject::CreateProperty(CZorPtr<IZorUiExpProperty>& out)
{
    auto property = ZorNew<CQmdeNodeProjectProperty>(this);
    out.Assign(static_cast<IZorUiExpProperty*>(property.Get()));
}

// The tuple holds references into this node, so it must not outlive the node; Load calls it on the
// new node it fills.
auto CQmdeNodeProject::StoredFields() noexcept
{
    return std::tuple{
        QmdeNodeBaseField{*this, ZorWriteSite{ZOR_SITE("ProjectNode.cpp:WriteBase")},
                          ZorReadSite{ZOR_SITE("ProjectNode.cpp:ReadBase")}},
        ZorValueField{reservedWord_, ZorWriteSite{ZOR_SITE("ProjectNode.cpp:WriteReserved")},
                      ZorReadSite{ZOR_SITE("ProjectNode.cpp:ReadReserved")}},
        // Anything but a string leaves the project without a description.
        ZorObjectField{description_, ZorWriteSite{ZOR_SITE("ProjectNode.cpp:WriteDescription")},
                       ZorReadSite{ZOR_SITE("ProjectNode.cpp:ReadDescription")}, ZorLenient{}},
        QmrtRecordEndField{ZorWriteSite{ZOR_SITE("ProjectNode.cpp:WriteBag")},
                           ZorReadSite{ZOR_SITE("ProjectNode.cpp:ReadBag")}},
    };
}

CZorPtr<IZorRc> CQmdeNodeProject::Serialize(IZorDataStreamO& out)
{
    return ZorWriteFields(out, StoredFields());
}

CZorPtr<IZorRc> CQmdeNodeProject::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    // The node is built empty, and the stored fields fill it.
    const auto node = ZorNew<CQmdeNodeProject>(QmdeNodeForLoading{});
    return ZorLoadFields(in, registry, node->StoredFields(), node, out);
}
