#include "desktop/Nodes/Trading/TradingNode.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Values/String.h"
#include "desktop/Nodes/Trading/TradingProperty.h"

static_assert(CZorClassLoader<CQmdeNodeTrading>::kClassId == kQmdeNodeTradingLoaderId);
static_assert(CZorClassLoader<CQmdeNodePort>::kClassId == kQmdeNodePortLoaderId);

namespace {

// The state word's bit for an expanded row.
constexpr uint64_t kExpandedState = 2;

} // namespace

CQmdeNodeTrading::CQmdeNodeTrading(IZorBase* nodeId)
    : CZorBaseImpl(nodeId, XZorString::Of(u"Realtime Trading").Get(), kQmdeTradingExpandedImage)
{
}

uint64_t CQmdeNodeTrading::GetImage(uint64_t stateWord)
{
    return (stateWord & kExpandedState) != 0 ? kQmdeTradingExpandedImage : kQmdeTradingImage;
}

void CQmdeNodeTrading::CreateProperty(CZorPtr<IZorUiExpProperty>& out)
{
    out = CQmdeNodeTradingProperty::Create(this);
}

CZorPtr<IZorRc> CQmdeNodeTrading::Serialize(IZorDataStreamO& out)
{
    if (auto rc = WriteBase(out))
        return ZorRcStack(ZOR_SITE("TradingNode.cpp:Trading:WriteBase"), rc);
    if (auto rc = QmdeWriteEmptyBag(out))
        return ZorRcStack(ZOR_SITE("TradingNode.cpp:Trading:WriteBag"), rc);
    return nullptr;
}

CZorPtr<IZorRc> CQmdeNodeTrading::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    out.Reset();
    const auto node = ZorNew<CQmdeNodeTrading>(QmdeNodeForLoading{});
    if (auto rc = node->ReadBase(in, registry))
        return ZorRcStack(ZOR_SITE("TradingNode.cpp:Trading:ReadBase"), rc);
    if (auto rc = QmdeSkipBag(in, registry))
        return ZorRcStack(ZOR_SITE("TradingNode.cpp:Trading:ReadBag"), rc);
    out.Assign(static_cast<IZorUiExpTreeNode*>(node.Get()));
    return nullptr;
}

CQmdeNodePort::CQmdeNodePort(IZorBase* nodeId)
    : CZorBaseImpl(nodeId, XZorString::Of(u"Portfolio").Get(), kQmdePortExpandedImage)
{
}

uint64_t CQmdeNodePort::GetImage(uint64_t stateWord)
{
    return (stateWord & kExpandedState) != 0 ? kQmdePortExpandedImage : kQmdePortImage;
}

void CQmdeNodePort::CreateProperty(CZorPtr<IZorUiExpProperty>& out)
{
    out = CQmdeNodePortProperty::Create(this);
}

CZorPtr<IZorRc> CQmdeNodePort::Serialize(IZorDataStreamO& out)
{
    if (auto rc = WriteBase(out))
        return ZorRcStack(ZOR_SITE("TradingNode.cpp:Port:WriteBase"), rc);
    if (auto rc = QmdeWriteEmptyBag(out))
        return ZorRcStack(ZOR_SITE("TradingNode.cpp:Port:WriteBag"), rc);
    return nullptr;
}

CZorPtr<IZorRc> CQmdeNodePort::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    out.Reset();
    const auto node = ZorNew<CQmdeNodePort>(QmdeNodeForLoading{});
    if (auto rc = node->ReadBase(in, registry))
        return ZorRcStack(ZOR_SITE("TradingNode.cpp:Port:ReadBase"), rc);
    if (auto rc = QmdeSkipBag(in, registry))
        return ZorRcStack(ZOR_SITE("TradingNode.cpp:Port:ReadBag"), rc);
    out.Assign(static_cast<IZorUiExpTreeNode*>(node.Get()));
    return nullptr;
}
