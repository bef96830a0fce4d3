/*
 * Builds, displays and stores the broker node. The full constructor takes the parameters by
 * interface query and repairs a bad cost. The loading constructor leaves both fields for Load to
 * fill. StoredFields fixes the record's order once, and both Serialize and Load walk that list.
 */
#include "desktop/Nodes/Broker/BrokerNode.h"

#include "client/runtime/Input/RecordFields.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Serialization/StoredFields.h"
#include "core/common/Values/String.h"
#include "desktop/Nodes/Broker/BrokerProperty.h"
#include "desktop/Nodes/TreeViewNode/NodeFields.h"
#include "platform/ui/Resource.h"

#include <memory>
#include <tuple>

namespace pui = zor::platform::ui;

// Ties the loader's class id to kQmdeNodeBrokerLoaderId at compile time.
static_assert(CZorClassLoader<CQmdeNodeBroker>::kClassId == kQmdeNodeBrokerLoaderId);

namespace {

// Missing or foreign parameters have always been refused without an error
// id, and stored projects' readers see that code.
constexpr uint64_t kParamsRefusedErrorId = 0;

} // namespace

CQmdeNodeBroker::CQmdeNodeBroker(IZorBase* nodeId, double maximumCost, IZorBase* params)
    : CZorBaseImpl(nodeId, XZorString::Of(u"Broker").Get(), kImage), maximumCost_(maximumCost)
{
    // params_ keeps params only as IQmdeBrokerParams; anything else leaves it null.
    params_.QueryFrom(params);
    // Written so that NaN is replaced as well: a node never holds a limit
    // that no cost can be compared with.
    if (!(maximumCost_ > 0.0)) {
        // For example, -0.5, 0 and NaN all become 0.1, while 0.0001 is kept.
        ZOR_TRACE();
        maximumCost_ = kDefaultMaximumCost;
    }
}

void CQmdeNodeBroker::AddResources(pui::HINSTANCE instance)
{
    // A menu already present under this id is kept, so repeated calls add it only once.
    if (pui::FindResourceData(instance, pui::ResourceKind::Menu, kQmdeBrokerMenu))
        return;
    auto menu = std::make_shared<pui::MenuResource>();
    pui::MenuTemplateItem popup;
    popup.text = u"Broker";
    popup.items = {{u"Claculate &Instructions", static_cast<pui::UINT>(kQmdeCmdCalculateInstructions), 0, {}}};
    menu->items.push_back(std::move(popup));
    if (!pui::AddResource(instance, pui::ResourceKind::Menu, kQmdeBrokerMenu, std::move(menu)))
        ZOR_TRACE();
}

uint64_t CQmdeNodeBroker::GetImage(uint64_t stateWord)
{
    // Picks kExpandedImage or kImage from the state word.
    return QmdeExpandableImage(stateWord, kExpandedImage, kImage);
}

void CQmdeNodeBroker::CreateProperty(CZorPtr<IZorUiExpProperty>& out)
{
    out = CQmdeNodeBrokerProperty::Create(this);
}

auto CQmdeNodeBroker::StoredFields() noexcept
{
    // The record order is: base node fields, the parameters object (which must be present, else
    // error id 0), the maximum cost, then the record end. Reordering these entries changes the
    // stream format.
    return std::tuple{
        QmdeNodeBaseField{*this, ZorWriteSite{ZOR_SITE("BrokerNode.cpp:WriteBase")},
                          ZorReadSite{ZOR_SITE("BrokerNode.cpp:ReadBase")}},
        ZorObjectField{params_, ZorWriteSite{ZOR_SITE("BrokerNode.cpp:WriteParams")},
                       ZorReadSite{ZOR_SITE("BrokerNode.cpp:ReadParams")},
                       ZorRequired::OneSite(ZOR_SITE("BrokerNode.cpp:NoParams"), kParamsRefusedErrorId)},
        ZorValueField{maximumCost_, ZorWriteSite{ZOR_SITE("BrokerNode.cpp:WriteMaximumCost")},
                      ZorReadSite{ZOR_SITE("BrokerNode.cpp:ReadMaximumCost")}},
        QmrtRecordEndField{ZorWriteSite{ZOR_SITE("BrokerNode.cpp:WriteBag")},
                           ZorReadSite{ZOR_SITE("BrokerNode.cpp:ReadBag")}},
    };
}

CZorPtr<IZorRc> CQmdeNodeBroker::Serialize(IZorDataStreamO& out)
{
    return ZorWriteFields(out, StoredFields());
}

CZorPtr<IZorRc> CQmdeNodeBroker::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    const auto node = ZorNew<CQmdeNodeBroker>(QmdeNodeForLoading{});
    return ZorLoadFields(in, registry, node->StoredFields(), node, out);
}
