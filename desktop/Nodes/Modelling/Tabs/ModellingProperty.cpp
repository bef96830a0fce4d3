/*
 * Builds the strategy's tabbed pane and commits its edits. NewTabs creates the three tab callbacks
 * on the same key in a fixed order, and TabPosition mirrors that order so Apply can find each
 * panel by index. Apply reads every tab through its interface and compares each value with the
 * node. Only when something differs does it build a replacement CQmdeNodeModelling, which keeps
 * the node's id, label, selected tab and stored results.
 */
#include "desktop/Nodes/Modelling/Tabs/ModellingProperty.h"

#include "client/runtime/Input/Config/PortParams.h"
#include "client/runtime/Input/Project.h"
#include "core/common/Object/Tracer.h"
#include "desktop/Nodes/Modelling/ModellingNode.h"
#include "desktop/Nodes/Modelling/StrategyExposureTab.h"
#include "desktop/Nodes/Modelling/Tabs/CumulativePerformanceTab.h"
#include "desktop/Nodes/Modelling/Tabs/CumulativeSettingsTab.h"
#include "desktop/Nodes/Tabs/TabArray.h"

namespace {

// These positions must follow the order in NewTabs; reordering the tabs there requires the same
// change here.
enum TabPosition : uint64_t { kPerformanceTab = 0, kExposureTab = 1, kSettingsTab = 2 };

CZorPtr<IZorArray> NewTabs(IZorStnKey* key)
{
    return QmdeNewTabs({{ZorNew<CQmdeCumulativePerformanceCallback>(key).Get(), u"Performance",
                         CQmdeNodeModellingProperty::kPerformanceTabId},
                        {ZorNew<CQmdeStrategyExposureCallback>(key).Get(), u"Exposure", 0},
                        {ZorNew<CQmdeCumulativeSettingsCallback>(key).Get(), u"Settings", 0}});
}

// A strategy loaded without parameters has none to compare with: any set
// the tab hands counts as a change, none as none.
bool ParamsDiffer(IQmrtPortParams* edited, IQmrtPortParams* held)
{
    if (!edited || !held)
        return edited != held;
    // Any one of the four pairs that differs under QmdeRealDiffers counts as a change.
    return QmdeRealDiffers(edited->GetExposure(), held->GetExposure()) ||
           QmdeRealDiffers(edited->GetMaxMargin(), held->GetMaxMargin()) ||
           QmdeRealDiffers(edited->GetMaxShort(), held->GetMaxShort()) ||
           QmdeRealDiffers(edited->GetMaxBorrow(), held->GetMaxBorrow());
}

} // namespace

CQmdeNodeModellingProperty::CQmdeNodeModellingProperty(IZorStnKey* key)
    : CQmdeTabbedProperty(kClassId, key, NewTabs(key))
{
}

bool CQmdeNodeModellingProperty::Apply(CZorPtr<IZorBase>& outReplacement)
{
    outReplacement.Reset();
    CZorPtr<IQmdeNodeModelling> strategy;
    CZorPtr<IZorBlockInteger> nodeId;
    CZorPtr<IZorString> label;
    // Without an identity there is nothing to commit, yet the result is still true.
    if (!GetIdentity(strategy, nodeId, label))
        return true;
    CZorPtr<IZorArray> tabs;
    GetTabs(tabs);
    const auto performance = QmdeTabPanel<IQmdeCumulativePerformance>(tabs.Get(), kPerformanceTab);
    const auto exposure = QmdeTabPanel<IQmdeStrategyExposureCallback>(tabs.Get(), kExposureTab);
    const auto settings = QmdeTabPanel<IQmdeCumulativeSettings>(tabs.Get(), kSettingsTab);
    // A missing tab interface is traced and commits nothing.
    if (!performance || !exposure || !settings) {
        ZOR_TRACE();
        return true;
    }

    const bool showIndex = performance->GetShowIndexPerformance();
    bool changed = showIndex != strategy->GetShowIndexPerformance();
    CZorPtr<IQmrtPortParams> params;
    exposure->GetPortParams(params);
    CZorPtr<IQmrtPortParams> held;
    strategy->GetPortParams(held);
    changed = ParamsDiffer(params.Get(), held.Get()) || changed;
    uint64_t optimizationTime = 0;
    uint64_t seed = 0;
    // A field that does not read answers the strategy's own value: no change.
    (void)settings->GetOptimizationTime(optimizationTime);
    (void)settings->GetSeed(seed);
    changed = changed || optimizationTime != strategy->GetOptimizationTime() || seed != strategy->GetSeed();
    if (!changed)
        return true;

    CZorPtr<IQmrtProjectResults> results;
    strategy->GetProjectResults(results);
    // The exposure set goes in as the tab gave it, null included; the stored results are passed
    // through, so a settings change keeps them.
    const auto replacement =
        ZorNew<CQmdeNodeModelling>(nodeId.Get(), label.Get(), strategy->GetSelectedTab(), params.Get(),
                                   optimizationTime, results.Get(), showIndex, seed);
    // The cast selects the IZorBase reached through the tree-node interface for the handed-out
    // replacement.
    outReplacement.Assign(static_cast<IZorUiExpTreeNode*>(replacement.Get()));
    return true;
}

void QmdeAddModellingTabResources(zor::platform::ui::HINSTANCE instance)
{
    // One call registers the templates of all three tabs.
    CQmdeCumulativePerformanceCallback::AddResources(instance);
    CQmdeStrategyExposureCallback::AddResources(instance);
    CQmdeCumulativeSettingsCallback::AddResources(instance);
}
