/*
 * Builds the editing objects of stock and cash nodes and turns edits into replacement nodes. A
 * stock property has the Value and Rates tabs; a cash property has one panel that itself answers
 * IQmdeNodeCash. Apply reads the entered values, compares them with the edited node and adopts a
 * replacement only on a difference. Both Apply methods return true on every path.
 */
#include "desktop/Nodes/Trading/StockProperty.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "desktop/Nodes/Trading/CashTab.h"
#include "desktop/Nodes/Trading/StockNode.h"
#include "desktop/Nodes/Trading/TradingTabMakers.h"
#include "desktop/Nodes/Trading/TradingTabs.h"
#include "explorer/TreeView/TreeNodeInterfaces.h"

CZorPtr<IZorUiExpProperty> CQmdeNodeStockProperty::Create(CQmdeNodeStock* node)
{
    const QmdeTradingTabMakers& makers = QmdeTradingTabs();
    IQmdeNodeStock* stock = node;
    // Both makers get the same node, so each tab reads its starting values from it.
    const auto tabs =
        QmdeTabRow({{makers.stockValue(stock), u"Value"}, {makers.stockRates(stock), u"Rates"}});
    const auto property = ZorNew<CQmdeNodeStockProperty>(
        kClassId, CZorPtr<IZorBase>(static_cast<IZorUiExpTreeNode*>(node)), nullptr, tabs);
    return CZorPtr<IZorUiExpProperty>(property.Get());
}

bool CQmdeNodeStockProperty::Apply(CZorPtr<IZorBase>& outReplacement)
{
    outReplacement.Reset();
    const auto stock = EditedNode<IQmdeNodeStock>();
    if (!stock)
        return true;
    CZorPtr<IZorArray> tabs;
    GetTabs(tabs);
    // Each value starts from the node and is taken from its tab only if that tab exists, so a
    // missing tab leaves that value unchanged.
    double shares = stock->GetShares();
    if (const auto value = QmdeTabOf<IQmdeStockValue>(tabs.Get(), u"Value"))
        shares = value->GetShares();
    bool showImplied = stock->GetShowImplied();
    if (const auto rates = QmdeTabOf<IQmdeStockVisualRates>(tabs.Get(), u"Rates"))
        showImplied = rates->GetShowImplied();
    // Nothing differs: outReplacement, cleared above, stays null.
    if (!QmdeRealDiffers(shares, stock->GetShares()) && showImplied == stock->GetShowImplied())
        return true;
    CZorPtr<IZorString> symbol;
    stock->GetSymbol(symbol);
    // The replacement keeps the symbol, and its constructor rounds the shares again.
    AdoptReplacement<CQmdeNodeStock>(outReplacement, symbol.Get(), shares, showImplied);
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
    const auto cash = EditedNode<IQmdeNodeCash>();
    CZorPtr<IZorUiPanelCallback> panel;
    GetPanel(panel);
    // The cash panel callback itself answers IQmdeNodeCash; its GetAmount is the entered amount.
    const auto tab = CZorPtr<IQmdeNodeCash>::Query(panel);
    if (!cash)
        return true;
    if (!tab) {
        ZOR_TRACE();
        return true;
    }
    const double entered = tab->GetAmount();
    if (QmdeRealDiffers(entered, cash->GetAmount()))
        AdoptReplacement<CQmdeNodeCash>(outReplacement, entered);
    return true;
}
