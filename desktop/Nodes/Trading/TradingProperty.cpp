/*
 * Builds the property objects of the trading and portfolio nodes. Both hold the node as its
 * tree-node interface, have no single panel, and get a tab row from QmdeTabRow. The portfolio's
 * tabs come from the process-wide makers, so the tabs a test installs show up here.
 */
#include "desktop/Nodes/Trading/TradingProperty.h"

#include "core/common/Object/Tracer.h"
#include "desktop/Nodes/Tabs/PanelTemplate.h"
#include "desktop/Nodes/Trading/TradingTabMakers.h"
#include "explorer/TreeView/TreeNodeInterfaces.h"

namespace {

constexpr int kTradingWidth = 366;
constexpr int kTradingHeight = 352;

template <class Node>
CZorPtr<IZorBase> AsTreeNode(Node* node)
{
    // Null when the node does not answer the tree-node interface; the property then holds no node.
    return CZorPtr<IZorBase>(CZorPtr<IZorUiExpTreeNode>::Query(node));
}

} // namespace

void CQmdeTradingExposureCallback::AddResources(zor::platform::ui::HINSTANCE instance)
{
    // Registers the trading page's panel template at its fixed size, so the exposure tab can be
    // shown.
    QmdeAddPanelTemplate(instance, kQmdeTradingTemplate, kTradingWidth, kTradingHeight, {});
}

CZorPtr<IZorUiExpProperty> CQmdeNodeTradingProperty::Create(IQmdeNodeTrading* node)
{
    // The only tab is the trading node's own page, built over the node itself.
    const auto tab = ZorNew<CQmdeTradingExposureCallback>(node);
    const auto tabs = QmdeTabRow({{CZorPtr<IZorUiPanelCallback>(tab.Get()), u"Realtime Trading"}});
    const auto property = ZorNew<CQmdeNodeTradingProperty>(kClassId, AsTreeNode(node), nullptr, tabs);
    return CZorPtr<IZorUiExpProperty>(property.Get());
}

CZorPtr<IZorUiExpProperty> CQmdeNodePortProperty::Create(IQmdeNodePort* node)
{
    // Reads the makers installed when the property is made. A maker that returns null drops its
    // tab, because QmdeTabRow traces and skips it.
    const QmdeTradingTabMakers& makers = QmdeTradingTabs();
    const auto tabs = QmdeTabRow({{makers.portValue(node), u"Value"},
                                  {makers.portRates(node), u"Return Rates"}});
    const auto property = ZorNew<CQmdeNodePortProperty>(kClassId, AsTreeNode(node), nullptr, tabs);
    return CZorPtr<IZorUiExpProperty>(property.Get());
}
