#include "desktop/Nodes/Trading/StockProperty.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "desktop/Nodes/Trading/CashTab.h"
#include "desktop/Nodes/Trading/StockNode.h"
#include "desktop/Nodes/Trading/TradingTabMakers.h"
#include "desktop/Nodes/Trading/TradingTabs.h"
#include "explorer/TreeView/TreeNodeInterfaces.h"

namespace {

// Any comparison with a not-a-number counts as a difference.
bool Differs(double a, double b)
{
    return !(a == b);
}

} // namespace

CZorPtr<IZorUiExpProperty> CQmdeNodeStockProperty::Create(CQmdeNodeStock* node)
{
    const QmdeTradingTabMakers& makers = QmdeTradingTabs();
    IQmdeNodeStock* stock = node;
    const auto tabs =
        QmdeTabRow({{makers.stockValue(stock), u"Value"}, {makers.stockRates(stock), u"Rates"}});
    const auto property = ZorNew<CQmdeNodeStockProperty>(
        kClassId, CZorPtr<IZorBase>(static_cast<IZorUiExpTreeNode*>(node)), nullptr, tabs);
    return CZorPtr<IZorUiExpProperty>(property.Get());
}

bool CQmdeNodeStockProperty::Apply(CZorPtr<IZorBase>& outReplacement)
{
    outReplacement.Reset();
    const auto stock = CZorPtr<IQmdeNodeStock>::Query(node_);
    if (!stock) {
        ZOR_TRACE();
        return true;
    }
    CZorPtr<IZorArray> tabs;
    GetTabs(tabs);
    double shares = stock->GetShares();
    if (const auto value = QmdeTabOf<IQmdeStockValue>(tabs.Get(), u"Value"))
        shares = value->GetShares();
    bool showImplied = stock->GetShowImplied();
    if (const auto rates = QmdeTabOf<IQmdeStockVisualRates>(tabs.Get(), u"Rates"))
        showImplied = rates->GetShowImplied();
    if (!Differs(shares, stock->GetShares()) && showImplied == stock->GetShowImplied())
        return true;
    CZorPtr<IZorString> symbol;
    stock->GetSymbol(symbol);
    const auto replacement =
        ZorNew<CQmdeNodeStock>(QmdeNodeIdOf(node_.Get()).Get(), symbol.Get(), shares, showImplied);
    node_.Assign(static_cast<IZorUiExpTreeNode*>(replacement.Get()));
    outReplacement = node_;
    return true;
}

CZorPtr<IZorUiExpProperty> CQmdeNodeCashProperty::Create(CQmdeNodeCash* node)
{
    const auto tab = ZorNew<CQmdeNodeCashCallback>(static_cast<IQmdeNodeCash*>(node));
    const auto property =
        ZorNew<CQmdeNodeCashProperty>(kClassId, CZorPtr<IZorBase>(static_cast<IZorUiExpTreeNode*>(node)),
                                      CZorPtr<IZorUiPanelCallback>(tab.Get()), nullptr);
    return CZorPtr<IZorUiExpProperty>(property.Get());
}

bool CQmdeNodeCashProperty::Apply(CZorPtr<IZorBase>& outReplacement)
{
    outReplacement.Reset();
    const auto cash = CZorPtr<IQmdeNodeCash>::Query(node_);
    CZorPtr<IZorUiPanelCallback> panel;
    GetPanel(panel);
    const auto tab = CZorPtr<IQmdeNodeCash>::Query(panel);
    if (!cash || !tab) {
        ZOR_TRACE();
        return true;
    }
    const double entered = tab->GetAmount();
    if (!Differs(entered, cash->GetAmount()))
        return true;
    const auto replacement = ZorNew<CQmdeNodeCash>(QmdeNodeIdOf(node_.Get()).Get(), entered);
    node_.Assign(static_cast<IZorUiExpTreeNode*>(replacement.Get()));
    outReplacement = node_;
    return true;
}
