// What each node's tab tells the panel that will show it, before there is
// any window or node: the template the panel is made from and whether the
// keyboard focus stays in the tree as the panel opens. The expected values
// are the templates the tabs' resources register and the focus each tab's
// pane has always left where it was.
#include "core/common/Object/Object.h"
#include "desktop/Nodes/Broker/CostsTab.h"
#include "desktop/Nodes/Broker/InterfaceTab.h"
#include "desktop/Nodes/Folder/FolderProperty.h"
#include "desktop/Nodes/Instruction/ManualInstructionTab.h"
#include "desktop/Nodes/Link/LinkProperty.h"
#include "desktop/Nodes/Model/Tabs/GraphTab.h"
#include "desktop/Nodes/Model/Tabs/SelfTestTab.h"
#include "desktop/Nodes/Model/Tabs/SettingsTab.h"
#include "desktop/Nodes/Model/Tabs/SourceCodeTab.h"
#include "desktop/Nodes/Model/Tabs/VariablesTab.h"
#include "desktop/Nodes/Modelling/StrategyExposureTab.h"
#include "desktop/Nodes/Modelling/Tabs/CumulativeSettingsTab.h"
#include "desktop/Nodes/Project/DescriptionTab.h"
#include "desktop/Nodes/Source/SourceTab.h"
#include "desktop/Nodes/Special/SourceCodeTab.h"
#include "desktop/Nodes/Trading/CashTab.h"
#include "desktop/Nodes/Trading/RealtimeUtility/PortRatesTab.h"
#include "desktop/Nodes/Trading/RealtimeUtility/PortValueTab.h"
#include "desktop/Nodes/Trading/RealtimeUtility/StockRatesTab.h"
#include "desktop/Nodes/Trading/RealtimeUtility/StockValueTab.h"
#include "desktop/Nodes/Trading/TradingProperty.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using TabMaker = CZorPtr<IZorUiPanelCallback> (*)();

// The tab over no node (or no key): what it answers here needs none.
template <class Tab>
CZorPtr<IZorUiPanelCallback> NewTab()
{
    const auto tab = ZorNew<Tab>(nullptr);
    return CZorPtr<IZorUiPanelCallback>(static_cast<IZorUiPanelCallback*>(tab.Get()));
}

struct TabCase {
    const char* name;
    TabMaker make;
    uint64_t templateId;
    bool focusStaysInTree;
};

const TabCase kTabCases[] = {
    {"broker costs", NewTab<CQmdeStdBrokerParamsCallback>, 152, true},
    {"broker interface", NewTab<CQmdeBrokerInterfaceCallback>, 151, true},
    {"manual instruction", NewTab<CQmdeNodeManualInstructionCallback>, 161, true},
    {"link", NewTab<CQmdeNodeLinkCallback>, 115, true},
    // Without a folder the kind is a source folder's.
    {"folder", NewTab<CQmdeNodeFolderCallback>, 114, true},
    {"project description", NewTab<CQmdeProjectDescriptionCallback>, 123, true},
    {"source", NewTab<CQmdeNodeSourceCallback>, 113, true},
    {"trading", NewTab<CQmdeTradingExposureCallback>, 29003, false},
    {"cash", NewTab<CQmdeNodeCashCallback>, 167, false},
    {"stock value", NewTab<CQmdeStockValueCallback>, 141, true},
    {"stock rates", NewTab<CQmdeStockVisualRatesCallback>, 142, true},
    {"portfolio rates", NewTab<CQmdePortVisualRatesCallback>, 143, true},
    {"portfolio value", NewTab<CQmdePortValueCallback>, 165, true},
    {"model graph", NewTab<CQmdeModelGraphCallback>, 138, false},
    {"model self test", NewTab<CQmdeModelTestCallback>, 134, true},
    {"model settings", NewTab<CQmdeModelConfigCallback>, 29019, false},
    {"model source code", NewTab<CQmdeModelGeneralCallback>, 131, false},
    // Without a model there is no compile error to show instead of the list.
    {"model variables", NewTab<CQmdeModelVariablesCallback>, 137, true},
    {"strategy exposure", NewTab<CQmdeStrategyExposureCallback>, 163, false},
    {"strategy settings", NewTab<CQmdeCumulativeSettingsCallback>, 162, false},
    {"special source code", NewTab<CQmdeSpecialSourceCallback>, 131, false},
};

TEST(NodeTabTest, EachTabNamesItsTemplateAndWhereTheFocusGoes)
{
    // Tabs without their node trace what they cannot read.
    const ZorTraceCapture traces;
    for (const TabCase& c : kTabCases) {
        SCOPED_TRACE(c.name);
        const CZorPtr<IZorUiPanelCallback> tab = c.make();
        ASSERT_TRUE(tab);
        EXPECT_EQ(tab->GetTemplateId(), c.templateId);
        EXPECT_EQ(tab->OnInitFocus(0), c.focusStaysInTree);
    }
}

} // namespace
