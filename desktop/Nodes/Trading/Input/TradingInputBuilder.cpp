/*
 * Assembles a trading input from a project tree by locating the trading folder, the broker and the
 * portfolio under the top key and turning their nodes into runtime objects. BuildTradingInput runs
 * the builders in order and stops at the first return code. Each builder resolves keys to tree
 * nodes through ZorUiExpNodeOf and queries them for the interface it needs. Missing keys or nodes
 * give bad-data codes, except in BuildSources, which answers success with no sources.
 */
#include "desktop/Nodes/Trading/Input/TradingInputBuilder.h"

#include "client/runtime/Port/CashSymbol.h"
#include "client/runtime/Port/SymbolPortItem.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/String.h"
#include "desktop/Nodes/Broker/NodeBroker.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "desktop/Nodes/Modelling/Input/ProjectInputBuilder.h"
#include "desktop/Nodes/Source/SourceCollection.h"
#include "desktop/Nodes/Trading/Input/TradingInput.h"
#include "desktop/Nodes/Trading/NodeStock.h"
#include "desktop/Nodes/Trading/NodeTrading.h"
#include "desktop/Nodes/TreeNodeControl/TreeNodeControl.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "math/ac/Interface/SourceFactory/StdSourceFactory/AcStdSourceFactory.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "project/storage/Key/KeyPointer.h"

namespace {

// Traces, then returns a bad-data code tagged with the caller's site, so each missing piece can be
// told apart by its site.
CZorPtr<IZorRc> BadData(uint64_t site)
{
    ZOR_TRACE();
    return ZorRcNew(site, ZorErrBadData);
}

// The keys of the parent's children of that class. The result may be null, and callers count a
// null as no children.
CZorPtr<IZorArray> ChildrenOfClass(uint64_t classId, IZorStnKey* parent)
{
    CZorPtr<IZorArray> keys;
    XZorUiExpTreeControl::GetChildren(classId, parent, keys);
    return keys;
}


// The portfolio item a cash or stock key stands for; none for anything else.
CZorPtr<IZorBase> PortItemOf(IZorBase* element)
{
    // The element must be a key whose tree node resolves; anything else is traced and yields no
    // item.
    const CZorPtr<IZorUiExpTreeNode> node = ZorUiExpNodeOf(CZorPtr<IZorStnKey>::Query(element).Get());
    if (!node) {
        ZOR_TRACE();
        return nullptr;
    }
    // Cash is checked before stock, so a node answering both becomes a cash item under the shared
    // cash symbol with its amount.
    if (const auto cash = CZorPtr<IQmdeNodeCash>::Query(node))
        return CZorPtr<IZorBase>(
            ZorNew<CQmrtSymbolPortItem>(XZorString::Of(kQmrtCashSymbol).Get(), cash->GetAmount())->AsBase());
    if (const auto stock = CZorPtr<IQmdeNodeStock>::Query(node)) {
        CZorPtr<IZorString> symbol;
        stock->GetSymbol(symbol);
        return CZorPtr<IZorBase>(ZorNew<CQmrtSymbolPortItem>(symbol.Get(), stock->GetShares())->AsBase());
    }
    return nullptr;
}

} // namespace

CZorPtr<IZorRc> XQmdeTradingInput::BuildTradingInput(IZorStnKey* top, CZorPtr<IQmrtTradingInput>& out)
{
    out = nullptr;
    CZorPtr<IQmrtProjectInput> projectInput;
    // Any failure here returns before the sources, config or items are built.
    if (auto rc = XQmdeProjectInput::BuildModellingInput(top, 0, projectInput))
        return rc;
    CZorPtr<IZorAcStdSourceFactory> sources;
    if (auto rc = BuildSources(top, sources))
        return rc;
    CZorPtr<IQmrtTradingConfig> config;
    if (auto rc = BuildTradingConfig(top, config))
        return rc;
    CZorPtr<IZorArray> items;
    if (auto rc = BuildPortItems(top, items))
        return rc;
    const auto input = ZorNew<CQmdeTradingInput>(config.Get(), projectInput.Get(), sources.Get(), items.Get());
    out.Assign(static_cast<IQmrtTradingInput*>(input.Get()));
    return nullptr;
}

CZorPtr<IZorRc> XQmdeTradingInput::BuildTradingConfig(IZorStnKey* top, CZorPtr<IQmrtTradingConfig>& out)
{
    out = nullptr;
    const CZorPtr<IZorStnKey> tradingKey = XQmdeTreeNodeControl::FindTradingKey(top);
    if (!tradingKey)
        return BadData(0xac8464709ba3edd1);
    // The trading node is only checked for presence; nothing is read from it.
    if (!CZorPtr<IQmdeNodeTrading>::Query(ZorUiExpNodeOf(tradingKey.Get())))
        return BadData(0xdfc6b6097e5155cc);
    const CZorPtr<IZorStnKey> brokerKey = XQmdeTreeNodeControl::FindBrokerKey(top);
    if (!brokerKey)
        return BadData(0x454b2abca7efbe31);
    const auto broker = CZorPtr<IQmdeNodeBroker>::Query(ZorUiExpNodeOf(brokerKey.Get()));
    if (!broker)
        return BadData(0xbfacef2e74df255f);
    CZorPtr<IQmdeBrokerParams> params;
    broker->GetBrokerParams(params);
    CZorPtr<IQmrtTransactionCost> cost;
    // Missing params are traced but still give a config, built with a null cost.
    if (params)
        params->GetTransactionCost(cost);
    else
        ZOR_TRACE();
    const auto config = ZorNew<CQmrtTradingConfig>(broker->GetMaximumCost(), cost.Get());
    out.Assign(static_cast<IQmrtTradingConfig*>(config.Get()));
    return nullptr;
}

CZorPtr<IZorRc> XQmdeTradingInput::BuildPortItems(IZorStnKey* top, CZorPtr<IZorArray>& out)
{
    out = nullptr;
    const CZorPtr<IZorStnKey> portKey = XQmdeTreeNodeControl::FindPortKey(top);
    if (!portKey)
        return BadData(0x431f292fb6ab9f36);
    const CZorPtr<IZorArray> cash = ChildrenOfClass(kQmdeNodeCashClassId, portKey.Get());
    const CZorPtr<IZorArray> stocks = ChildrenOfClass(kQmdeNodeStockClassId, portKey.Get());
    const uint64_t cashCount = cash ? cash->GetCount() : 0;
    const uint64_t stockCount = stocks ? stocks->GetCount() : 0;
    // A portfolio holds one cash item; any other count is kept as found.
    if (cashCount != 1)
        ZOR_TRACE();
    XZorArray::Builder b;
    XZorArray::New(b);
    // Cash comes first, then stocks, and each list's count is chosen by identity, so a null list
    // runs no iterations. For example, one cash and two stocks give the items [cash, stock 1,
    // stock 2].
    for (IZorArray* list : {cash.Get(), stocks.Get()}) {
        const uint64_t count = list == cash.Get() ? cashCount : stockCount;
        for (uint64_t i = 0; i < count; ++i) {
            CZorPtr<IZorBase> element;
            list->Get(element, i);
            // Elements that resolve to neither cash nor stock are dropped, so the array can be
            // shorter than the child count.
            if (const CZorPtr<IZorBase> item = PortItemOf(element.Get()))
                XZorArray::Append(b, item.Get());
        }
    }
    XZorArray::Freeze(b, out);
    return nullptr;
}

CZorPtr<IZorRc> XQmdeTradingInput::BuildSources(IZorStnKey* top, CZorPtr<IZorAcStdSourceFactory>& out)
{
    out = nullptr;
    // Unlike the other builders, a missing top or trading folder returns success with no sources,
    // only traced.
    if (!top) {
        ZOR_TRACE();
        return nullptr;
    }
    const CZorPtr<IZorStnKey> tradingKey = XQmdeTreeNodeControl::FindTradingKey(top);
    if (!tradingKey) {
        ZOR_TRACE();
        return nullptr;
    }
    const CZorPtr<IZorUiExpTreeNode> folder = ZorUiExpNodeOf(tradingKey.Get());
    // An unresolved folder passes a null first child to the collection builder.
    const CZorPtr<IZorStnKey> first = folder ? ZorUiExpFirstChildKey(folder.Get()) : nullptr;
    return XQmdeSourceCollection::Build(first.Get(), XZorString::Of(u"RealtimeTrading").Get(), 0x4d160b365dc11262, out);
}
