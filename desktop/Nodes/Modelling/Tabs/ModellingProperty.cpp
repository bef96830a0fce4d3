#include "desktop/Nodes/Modelling/Tabs/ModellingProperty.h"

#include "client/runtime/Input/Config/PortParams.h"
#include "client/runtime/Input/Project.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "desktop/Nodes/Modelling/ModellingNode.h"
#include "desktop/Nodes/Modelling/StrategyExposureTab.h"
#include "desktop/Nodes/Modelling/Tabs/CumulativePerformanceTab.h"
#include "desktop/Nodes/Modelling/Tabs/CumulativeSettingsTab.h"
#include "project/storage/Key/KeyPointer.h"
#include "ui/Frame/Control/Tab/TabItem.h"

namespace {

enum TabPosition : uint64_t { kPerformanceTab = 0, kExposureTab = 1, kSettingsTab = 2 };

CZorPtr<IZorArray> NewTabs(IZorStnKey* key)
{
    const auto performance = ZorNew<CQmdeCumulativePerformanceCallback>(key);
    const auto exposure = ZorNew<CQmdeStrategyExposureCallback>(key);
    const auto settings = ZorNew<CQmdeCumulativeSettingsCallback>(key);
    XZorArray::Builder b;
    XZorArray::New(b);
    const auto append = [&b](IZorUiPanelCallback* callback, const char16_t* title, uint64_t id) {
        XZorArray::Append(b, static_cast<IZorUiTabItem*>(ZorNew<CZorUiTabItem>(callback, title, id).Get()));
    };
    append(performance.Get(), u"Performance", CQmdeNodeModellingProperty::kPerformanceTabId);
    append(exposure.Get(), u"Exposure", 0);
    append(settings.Get(), u"Settings", 0);
    CZorPtr<IZorArray> tabs;
    XZorArray::Freeze(b, tabs);
    return tabs;
}

CZorPtr<IZorUiTabItem> TabAt(IZorArray* tabs, uint64_t position)
{
    return tabs && position < tabs->GetCount() ? ZorArrayGetAs<IZorUiTabItem>(tabs, position) : nullptr;
}

template <class I>
CZorPtr<I> TabCallback(IZorArray* tabs, uint64_t position)
{
    CZorPtr<IZorUiPanelCallback> callback;
    if (const auto item = TabAt(tabs, position))
        item->GetPanelCallback(callback);
    return CZorPtr<I>::Query(callback);
}

// Any comparison with a NaN counts as a change.
bool Differs(double a, double b)
{
    return !(a == b);
}

// A strategy loaded without parameters has none to compare with: any set
// the tab hands counts as a change, none as none.
bool ParamsDiffer(IQmrtPortParams* edited, IQmrtPortParams* held)
{
    if (!edited || !held)
        return edited != held;
    return Differs(edited->GetExposure(), held->GetExposure()) ||
           Differs(edited->GetMaxMargin(), held->GetMaxMargin()) ||
           Differs(edited->GetMaxShort(), held->GetMaxShort()) ||
           Differs(edited->GetMaxBorrow(), held->GetMaxBorrow());
}

} // namespace

CQmdeNodeModellingProperty::CQmdeNodeModellingProperty(IZorStnKey* key)
    : CQmdeNodeProperty(CZorPtr<IZorBase>(key), nullptr, NewTabs(key))
{
}

bool CQmdeNodeModellingProperty::Apply(CZorPtr<IZorBase>& outReplacement)
{
    outReplacement.Reset();
    const auto key = CZorPtr<IZorStnKey>::Query(node_);
    CZorPtr<IQmdeNodeModelling> strategy;
    CZorStxKeyPointer<IQmdeNodeModelling>::Get(key.Get(), strategy);
    const auto node = CZorPtr<IZorUiExpTreeNode>::Query(strategy);
    const auto id = CZorPtr<IQmdeNodeId>::Query(strategy);
    if (!strategy || !node || !id) {
        ZOR_TRACE();
        return true;
    }
    CZorPtr<IZorArray> tabs;
    GetTabs(tabs);
    const auto performance = TabCallback<IQmdeCumulativePerformance>(tabs.Get(), kPerformanceTab);
    const auto exposure = TabCallback<IQmdeStrategyExposureCallback>(tabs.Get(), kExposureTab);
    const auto settings = TabCallback<IQmdeCumulativeSettings>(tabs.Get(), kSettingsTab);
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
    (void)settings->GetOptimizationTime(optimizationTime);
    (void)settings->GetSeed(seed);
    changed = changed || optimizationTime != strategy->GetOptimizationTime() || seed != strategy->GetSeed();
    if (!changed)
        return true;

    CZorPtr<IZorBlockInteger> nodeId;
    id->GetNodeId(nodeId);
    CZorPtr<IZorString> label;
    node->GetText(label);
    CZorPtr<IQmrtProjectResults> results;
    strategy->GetProjectResults(results);
    const auto replacement =
        ZorNew<CQmdeNodeModelling>(nodeId.Get(), label.Get(), strategy->GetSelectedTab(), params.Get(),
                                   optimizationTime, results.Get(), showIndex, seed);
    outReplacement.Assign(static_cast<IZorUiExpTreeNode*>(replacement.Get()));
    return true;
}

uint64_t CQmdeNodeModellingProperty::GetSelectedTab()
{
    CZorPtr<IQmdeNodeModelling> strategy;
    CZorStxKeyPointer<IQmdeNodeModelling>::Get(CZorPtr<IZorStnKey>::Query(node_).Get(), strategy);
    if (!strategy)
        return 0;
    const uint64_t selected = strategy->GetSelectedTab();
    CZorPtr<IZorArray> tabs;
    GetTabs(tabs);
    for (uint64_t i = 0; tabs && i < tabs->GetCount(); ++i)
        if (const auto item = TabAt(tabs.Get(), i); item && item->GetImageId() == selected)
            return i;
    return 0;
}

void CQmdeNodeModellingProperty::SetSelectedTab(uint64_t index)
{
    CZorPtr<IZorArray> tabs;
    GetTabs(tabs);
    const auto item = TabAt(tabs.Get(), index);
    CZorPtr<IQmdeNodeModelling> strategy;
    CZorStxKeyPointer<IQmdeNodeModelling>::Get(CZorPtr<IZorStnKey>::Query(node_).Get(), strategy);
    if (!item || !strategy) {
        ZOR_TRACE();
        return;
    }
    strategy->SetSelectedTab(item->GetImageId());
}

void QmdeAddModellingTabResources(zor::platform::ui::HINSTANCE instance)
{
    CQmdeCumulativePerformanceCallback::AddResources(instance);
    CQmdeStrategyExposureCallback::AddResources(instance);
    CQmdeCumulativeSettingsCallback::AddResources(instance);
}
