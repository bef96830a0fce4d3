/*
 * Implements the strategy node: construction with defaults, the results currency check behind the
 * overlay and performance display, results swapping, and the stored form. AreResultsCurrent calls
 * BuildProjectInput to rebuild the identity and compare it with the stored results. Serialize and
 * LoadModellingNode share one StoredFields list, so writing and reading follow the same entry
 * order.
 */
#include "desktop/Nodes/Modelling/ModellingNode.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Serialization/BagFields.h"
#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Serialization/StoredFields.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"
#include "core/common/Values/String.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "desktop/Nodes/Modelling/ModellingModels.h"
#include "desktop/Nodes/Modelling/Tabs/ModellingProperty.h"
#include "desktop/Nodes/TreeViewNode/NodeFields.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"

#include <algorithm>
#include <tuple>

// Ties the loader's class id to the id declared beside the interface, so the two cannot drift
// apart unnoticed.
static_assert(CZorClassLoader<CQmdeNodeModelling>::kClassId == kQmdeNodeModellingLoaderId);

namespace {

// Site ids of the stored form.
constexpr ZorWriteSite kSiteWriteBase{0x86daa6df516d8fe3};
constexpr ZorWriteSite kSiteWriteBag{0x8aef133b2e372fcd};
constexpr ZorReadSite kSiteReadBase{0xabea1e5d1031a9d1};
constexpr ZorReadSite kSiteReadBag{0x27ce85b8080c568f};
constexpr ZorKindSite kSiteBagNotBag{0xdb334489ad8cb670};
constexpr ZorKindSite kSitePortParamsKind{0x6144f7231044cbb4};
constexpr ZorKindSite kSiteResultsKind{0xbed159f147221be2};

// A stored optimization time is raised to this, a constructed one to the
// default: older files hold values the constructor never produced.
constexpr uint64_t kLoadedOptimizationTimeFloor = 2;

// The bag's optimization time, raised to the floor when read.
struct OptimizationTimeEntry {
    // A reference into the node's field, so Take writes the read value straight into the node.
    uint64_t& value;

    void Put(XZorCompatibleParams& bag) const { ZorBagValue{value, kQmdeModellingOptimizationTimeKey}.Put(bag); }

    [[nodiscard]] CZorPtr<IZorRc> Take(IZorCompatibleParams& bag) const
    {
        // For example, a stored 0 or 1 becomes 2, and a stored 3 stays 3; this entry never fails
        // the load.
        bag.GetUnsigned(kQmdeModellingOptimizationTimeKey, &value);
        value = std::max(value, kLoadedOptimizationTimeFloor);
        return nullptr;
    }
};

} // namespace

CQmdeNodeModelling::CQmdeNodeModelling(IZorBase* nodeId, IZorString* label, uint64_t selectedTab,
                                       IZorBase* portParams, uint64_t optimizationTime, IZorBase* results,
                                       bool showIndexPerformance, uint64_t seed)
    : CZorBaseImpl(nodeId, label ? label : XZorString::Of(u"Strategy").Get(), kImage),
      optimizationTime_(optimizationTime < 2 ? kDefaultOptimizationTime : optimizationTime), seed_(seed),
      selectedTab_(selectedTab), showIndexPerformance_(showIndexPerformance)
{
    // QueryFrom leaves results_ empty when the object is not project results.
    results_.QueryFrom(results);
    portParams_.QueryFrom(portParams);
    // A constructed node therefore always holds parameters; only a loaded record can leave it
    // without them.
    if (!portParams_)
        portParams_ = NewDefaultPortParams();
}

CQmdeNodeModelling::CQmdeNodeModelling(QmdeNodeForLoading tag)
    : CZorBaseImpl(tag, kImage), portParams_(NewDefaultPortParams())
{
}

CZorPtr<IQmrtPortParams> CQmdeNodeModelling::NewDefaultPortParams()
{
    // The arguments are max margin, max short, exposure and max borrow, the same order the
    // exposure tab uses when it builds parameters.
    return ZorNew<CQmrtPortParams>(2.0, 1.0, 0.2, 1.0);
}

uint64_t CQmdeNodeModelling::GetImage(uint64_t stateWord)
{
    return QmdeExpandableImage(stateWord, kExpandedImage, kImage);
}

uint64_t CQmdeNodeModelling::GetOverlayImage(uint64_t)
{
    // The overlay is blank only when results are current for an optimization and no model is
    // stale, so history-run results always show an overlay.
    bool outdated = false;
    if (AreResultsCurrent(0, true, &outdated) && !outdated)
        return 0;
    return runActive_ != 0 ? kRunningOverlay : kNotCurrentOverlay;
}

void CQmdeNodeModelling::CreateProperty(CZorPtr<IZorUiExpProperty>& out)
{
    const CZorPtr<IZorStnKey> key = XZorUiExpTreeControl::FindNodeKey(static_cast<IZorUiExpTreeNode*>(this));
    out = ZorNew<CQmdeNodeModellingProperty>(key.Get());
}

bool CQmdeNodeModelling::AreResultsCurrent(uint8_t mode, bool compareInput, bool* outdated)
{
    bool stale = false;
    const bool current = [&] {
        // The run flag is normalized to 0 or 1, so any non-zero flag matches mode 1, and a mode
        // above 1 never matches.
        if (!results_ || (results_->GetRunFlag() ? 1 : 0) != mode || !results_->IsComplete())
            return false;
        const CZorPtr<IZorArray> keys = QmdeModelKeysOf(this);
        for (uint64_t i = 0; keys && i < keys->GetCount(); ++i) {
            const auto model = QmdeModelAt(keys.Get(), i);
            // A key that no longer holds a model is skipped rather than making the results stale.
            if (!model) {
                ZOR_TRACE();
                continue;
            }
            bool modelOutdated = false;
            // The first model that is not current ends the walk; stale flags from later models are
            // not gathered, but the outdated flag is still set through !current.
            if (!model->AreResultsCurrent(mode, &modelOutdated))
                return false;
            stale = stale || modelOutdated;
        }
        if (!compareInput)
            return true;
        CZorPtr<IQmrtProjectInput> input;
        // Rebuilds the input for the same mode; a build failure or an empty input counts as not
        // current.
        if (auto rc = BuildProjectInput(mode, input); rc || !input)
            return false;
        CZorPtr<IZorBlockInteger> built;
        input->GetIdentity(built);
        CZorPtr<IZorBlockInteger> stored;
        results_->GetIdentity(stored);
        return ZorComparable::Compare(built.Get(), stored.Get()) == 0;
    }();
    // Current results can still be reported as outdated when any model said so.
    if (outdated)
        *outdated = stale || !current;
    return current;
}

void CQmdeNodeModelling::GetPerformanceInfos(CZorPtr<IQmrtPerformanceInfo>& strategy,
                                             CZorPtr<IQmrtPerformanceInfo>& index)
{
    // Both slots are cleared first, so every early return leaves them empty.
    strategy.Reset();
    index.Reset();
    if (!results_ || !results_->IsComplete())
        return;
    results_->GetPerformance(strategy, index);
    if (!strategy || !index)
        return;
    bool outdated = false;
    // Judged against the results' own mode, so a history run is checked as a history run; when the
    // results are current, the stored infos are returned unchanged.
    if (AreResultsCurrent(results_->GetRunFlag() ? 1 : 0, true, &outdated))
        return;
    CZorPtr<IZorString> name;
    index->GetName(name);
    // Otherwise both infos are rebuilt with the fourth argument set to true; the strategy's copy
    // takes the node's label instead of its stored name.
    index = ZorNew<CQmrtPerformanceInfo>(XZorString::View(name), index->GetRate(), index->GetDeviation(), true,
                                         index->GetRunFlag());
    strategy = ZorNew<CQmrtPerformanceInfo>(XZorString::View(label_), strategy->GetRate(),
                                            strategy->GetDeviation(), true, strategy->GetRunFlag());
}

void CQmdeNodeModelling::SwapProjectResults(IZorBase* results, CZorPtr<IQmrtProjectResults>* previous)
{
    // results_ is replaced even when previous is null; in that case the old results are released
    // when this function returns.
    CZorPtr<IQmrtProjectResults> held = std::move(results_);
    results_.QueryFrom(results);
    if (previous)
        *previous = std::move(held);
}

// The bag's entries in the order they are read; a null object is no entry.
auto CQmdeNodeModelling::StoredFields() noexcept
{
    constexpr ZorBagNull kNulls = ZorBagNull::noEntry;
    return std::tuple{
        QmdeNodeBaseField{*this, kSiteWriteBase, kSiteReadBase},
        ZorBagField{kSiteWriteBag, kSiteReadBag, kSiteBagNotBag,
                    std::tuple{
                        ZorBagObject{portParams_, kQmdeModellingPortParamsKey, kSitePortParamsKind, kNulls},
                        ZorBagObject{results_, kQmdeModellingResultsKey, kSiteResultsKind, kNulls},
                        OptimizationTimeEntry{optimizationTime_},
                        ZorBagValue{seed_, kQmdeModellingSeedKey},
                        ZorBagValue{selectedTab_, kQmdeModellingSelectedTabKey},
                        ZorBagValue{showIndexPerformance_, kQmdeModellingShowIndexKey, true},
                    }},
    };
}

CZorPtr<IZorRc> CQmdeNodeModelling::Serialize(IZorDataStreamO& out)
{
    // The same StoredFields that Load reads over, which keeps the written and read layouts in
    // step.
    return ZorWriteFields(out, StoredFields());
}

CZorPtr<IZorRc> CQmdeNodeModelling::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    return LoadModellingNode(in, registry, out);
}

CZorPtr<IZorRc> LoadModellingNode(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    // Cleared first, so a failed load hands out nothing.
    out.Reset();
    // The record is read over the loading defaults: default parameters, optimization time 4, seed
    // 0, tab 0 and the index shown.
    const auto node = ZorNew<CQmdeNodeModelling>(QmdeNodeForLoading{});
    return ZorLoadFields(in, registry, node->StoredFields(), node, out);
}
