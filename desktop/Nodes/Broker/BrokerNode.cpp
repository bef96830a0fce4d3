#include "desktop/Nodes/Broker/BrokerNode.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Values/String.h"
#include "desktop/Nodes/Broker/BrokerProperty.h"
#include "platform/ui/Resource.h"

#include <memory>

namespace pui = zor::platform::ui;

static_assert(CZorClassLoader<CQmdeNodeBroker>::kClassId == kQmdeNodeBrokerLoaderId);

CQmdeNodeBroker::CQmdeNodeBroker(IZorBase* nodeId, double maximumCost, IZorBase* params)
    : CZorBaseImpl(nodeId, XZorString::Of(u"Broker").Get(), kImage), maximumCost_(maximumCost)
{
    params_.QueryFrom(params);
    // Written so that NaN is replaced as well: a node never holds a limit
    // that no cost can be compared with.
    if (!(maximumCost_ > 0.0)) {
        ZOR_TRACE();
        maximumCost_ = kDefaultMaximumCost;
    }
}

void CQmdeNodeBroker::AddResources(pui::HINSTANCE instance)
{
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
    return QmdeExpandableImage(stateWord, kExpandedImage, kImage);
}

void CQmdeNodeBroker::CreateProperty(CZorPtr<IZorUiExpProperty>& out)
{
    out = CQmdeNodeBrokerProperty::Create(this);
}

CZorPtr<IZorRc> CQmdeNodeBroker::Serialize(IZorDataStreamO& out)
{
    if (auto rc = WriteBase(out))
        return ZorRcStack(ZOR_SITE("BrokerNode.cpp:WriteBase"), rc);
    if (auto rc = out.WriteObject(params_.Get()))
        return ZorRcStack(ZOR_SITE("BrokerNode.cpp:WriteParams"), rc);
    if (auto rc = out.WriteReal(maximumCost_))
        return ZorRcStack(ZOR_SITE("BrokerNode.cpp:WriteMaximumCost"), rc);
    if (auto rc = QmdeWriteEmptyBag(out))
        return ZorRcStack(ZOR_SITE("BrokerNode.cpp:WriteBag"), rc);
    return nullptr;
}

CZorPtr<IZorRc> CQmdeNodeBroker::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    const auto node = ZorNew<CQmdeNodeBroker>(QmdeNodeForLoading{});
    if (auto rc = node->ReadBase(in, registry))
        return ZorRcStack(ZOR_SITE("BrokerNode.cpp:ReadBase"), rc);
    CZorPtr<IZorBase> params;
    if (auto rc = in.ReadObject(registry, params))
        return ZorRcStack(ZOR_SITE("BrokerNode.cpp:ReadParams"), rc);
    node->params_.QueryFrom(params);
    if (!node->params_) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("BrokerNode.cpp:NoParams"), 0);
    }
    if (auto rc = in.ReadReal(node->maximumCost_))
        return ZorRcStack(ZOR_SITE("BrokerNode.cpp:ReadMaximumCost"), rc);
    if (auto rc = QmdeSkipBag(in, registry))
        return ZorRcStack(ZOR_SITE("BrokerNode.cpp:ReadBag"), rc);
    out.Assign(static_cast<IQmdeNodeBroker*>(node.Get()));
    return nullptr;
}
