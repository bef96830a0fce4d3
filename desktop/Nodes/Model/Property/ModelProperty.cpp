/*
 * Builds the model's property pane as six tab callbacks on the node's key. It commits the pane by
 * comparing each tab's edited values with what the model node stores. Apply starts from the node's
 * values and lets each tab that is present override them. Only when at least one differs does it
 * construct a new model node with the old id, label, held results and selected tab plus the merged
 * values, handed back to replace the old one. A tab that cannot be found leaves its stored values
 * in force.
 */
#include "desktop/Nodes/Model/Property/ModelProperty.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "desktop/Dialogs/Symbol/SymbolDialog.h"
#include "desktop/Nodes/Model/ModelNode.h"
#include "desktop/Nodes/Model/Tabs/GraphTab.h"
#include "desktop/Nodes/Model/Tabs/PerformanceTab.h"
#include "desktop/Nodes/Model/Tabs/SelfTestTab.h"
#include "desktop/Nodes/Model/Tabs/SettingsTab.h"
#include "desktop/Nodes/Model/Tabs/SourceCodeTab.h"
#include "desktop/Nodes/Model/Tabs/VariablesTab.h"
#include "desktop/Nodes/Tabs/TabArray.h"
#include "desktop/Nodes/TreeViewNode/NodeId.h"

#include <cmath>

namespace {

// Positions in the array NewTabs builds, in its order; Apply looks tabs up by these.
enum TabPosition : uint64_t {
    kPerformanceTab = 0,
    kVariablesTab = 1,
    kSelfTestTab = 2,
    kSourceCodeTab = 3,
    kGraphTab = 4,
    kSettingsTab = 5
};

CZorPtr<IZorArray> NewTabs(IZorStnKey* key)
{
    // Each tab callback is given the same node key.
    return QmdeNewTabs({{ZorNew<CQmdeModelPerformanceCallback>(key).Get(), u"Performance", 0},
                        {ZorNew<CQmdeModelVariablesCallback>(key).Get(), u"Variables",
                         CQmdeNodeModelProperty::kVariablesTabId},
                        {ZorNew<CQmdeModelTestCallback>(key).Get(), u"Self Test", 0},
                        {ZorNew<CQmdeModelGeneralCallback>(key).Get(), u"Source Code", 3},
                        {ZorNew<CQmdeModelGraphCallback>(key).Get(), u"Graph", 4},
                        {ZorNew<CQmdeModelConfigCallback>(key).Get(), u"Settings", 5}});
}

bool Differs(IZorBase* a, IZorBase* b)
{
    // Inequality as ZorComparable judges it, not by pointer, so an equal copy is no change.
    return ZorComparable::Compare(a, b) != 0;
}

} // namespace

CQmdeNodeModelProperty::CQmdeNodeModelProperty(IZorStnKey* key) : CQmdeTabbedProperty(kClassId, key, NewTabs(key))
{
}

bool CQmdeNodeModelProperty::Apply(CZorPtr<IZorBase>& outReplacement)
{
    outReplacement.Reset();
    CZorPtr<IQmdeNodeModel> model;
    CZorPtr<IZorBlockInteger> nodeId;
    CZorPtr<IZorString> label;
    // False when the key holds no model node; outReplacement stays null.
    if (!GetIdentity(model, nodeId, label))
        return false;
    CZorPtr<IZorArray> tabs;
    GetTabs(tabs);
    bool changed = false;

    // Each block below starts from the node's stored value and lets its tab, when found, override
    // it, raising changed on any difference.
    bool showIndex = model->GetShowIndexPerformance();
    if (const auto performance = QmdeTabPanel<IQmdeModelPerformance>(tabs.Get(), kPerformanceTab)) {
        const bool shown = performance->GetShowIndexPerformance();
        changed = changed || shown != showIndex;
        showIndex = shown;
    }

    double volatility = model->GetSelfTestVolatility();
    CZorPtr<IZorObjectMap> testDiscrete;
    CZorPtr<IZorObjectMap> testReal;
    model->GetSelfTestValues(testDiscrete, testReal);
    if (const auto test = QmdeTabPanel<IQmdeModelTest>(tabs.Get(), kSelfTestTab)) {
        const double edited = test->GetVolatility();
        // Any comparison with a NaN counts as a change.
        if (!(edited == volatility)) {
            volatility = edited;
            changed = true;
        }
        CZorPtr<IZorObjectMap> discrete;
        CZorPtr<IZorObjectMap> real;
        // A tab whose model does not compile keeps the stored values.
        if (!test->GetTestValues(discrete, real)) {
            // Unlike the Graph tab below, no null check is made here, so whatever the tab returns
            // is compared and can replace the stored map.
            if (Differs(discrete.Get(), testDiscrete.Get())) {
                testDiscrete = discrete;
                changed = true;
            }
            if (Differs(real.Get(), testReal.Get())) {
                testReal = real;
                changed = true;
            }
        }
    }

    CZorPtr<IZorObjectMap> graphDiscrete;
    CZorPtr<IZorObjectMap> graphReal;
    model->GetGraphValues(graphDiscrete, graphReal);
    CZorPtr<IZorString> symbol;
    model->GetGraphSymbol(symbol);
    if (const auto graph = QmdeTabPanel<IQmdeModelGraph>(tabs.Get(), kGraphTab)) {
        CZorPtr<IZorObjectMap> discrete;
        CZorPtr<IZorObjectMap> real;
        // The Graph tab can replace its stored values but never clear them.
        if (!graph->GetTestValues(discrete, real)) {
            // A null map from the tab keeps the stored one.
            if (discrete && Differs(discrete.Get(), graphDiscrete.Get())) {
                graphDiscrete = discrete;
                changed = true;
            }
            if (real && Differs(real.Get(), graphReal.Get())) {
                graphReal = real;
                changed = true;
            }
        }
        CZorPtr<IZorString> edited;
        graph->GetSymbol(edited);
        // A null symbol from the tab keeps the stored one.
        if (edited && Differs(edited.Get(), symbol.Get())) {
            symbol = edited;
            changed = true;
        }
    }

    CZorPtr<IQmrtAtomicConfig> config;
    model->GetConfig(config);
    if (const auto settings = QmdeTabPanel<IQmdeModelConfig>(tabs.Get(), kSettingsTab)) {
        CZorPtr<IQmrtAtomicConfig> edited;
        settings->GetConfig(edited);
        // A null edited configuration keeps the stored one.
        if (edited && Differs(edited.Get(), config.Get())) {
            config = edited;
            changed = true;
        }
    }
    // No difference: success with no replacement.
    if (!changed)
        return true;

    CZorPtr<IQmrtAtomicResults> results;
    // Reading the node's held results never fails.
    (void)model->GetResults(results);
    // The new node keeps the old id, label, results object and selected tab; everything else comes
    // from the merged values.
    const auto replacement = ZorNew<CQmdeNodeModel>(
        nodeId.Get(), label.Get(), results.Get(), volatility, testDiscrete.Get(), testReal.Get(), graphDiscrete.Get(),
        graphReal.Get(), config.Get(), showIndex, symbol.Get(), model->GetSelectedTab());
    outReplacement.Assign(static_cast<IZorUiExpTreeNode*>(replacement.Get()));
    return true;
}

void QmdeAddModelPropertyResources(zor::platform::ui::HINSTANCE instance)
{
    CQmdeModelVariablesCallback::AddResources(instance);
    CQmdeModelGraphCallback::AddResources(instance);
    CQmdeUtSymbolDialog::AddResources(instance);
}
