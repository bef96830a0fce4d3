// CQmdeNodeModelling: the strategy node, under which the models of one
// strategy hang. It keeps what belongs to the strategy as a whole: how many
// solutions each model gets, the seed, the portfolio parameters, the results
// of the last project run and the state of its property tabs.
#pragma once

#include "client/runtime/Input/Config/PortParams.h"
#include "client/runtime/Input/PerformanceInfo.h"
#include "client/runtime/Input/Project.h"
#include "client/runtime/Input/RuntimeInputs.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "desktop/Nodes/Modelling/NodeModelling.h"
#include "desktop/Nodes/TreeViewNode/TreeViewNode.h"

#include <cstdint>

// The record's bag.
inline constexpr uint64_t kQmdeModellingShowIndexKey = 0xadb16f66eccb6b0;
inline constexpr uint64_t kQmdeModellingOptimizationTimeKey = 0x37c01ed3abe88a42;
inline constexpr uint64_t kQmdeModellingSeedKey = 0x9b6e41dcf2dca623;
inline constexpr uint64_t kQmdeModellingSelectedTabKey = 0x8fdf2ac76fa15fbd;
inline constexpr uint64_t kQmdeModellingPortParamsKey = 0xdcc09bed5350902d;
inline constexpr uint64_t kQmdeModellingResultsKey = 0xaacc9eedace2f42b;

class CQmdeNodeModelling final : public CZorBaseImpl<CQmdeTreeViewNodeEx, IQmdeNodeModelling, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = kQmdeNodeModellingClassId;
    // What the loader hands a read record out as.
    using LoadedAs = IZorUiExpTreeNode;
    static constexpr uint64_t kImage = 0xce34bfef593664ea;
    static constexpr uint64_t kExpandedImage = 0xf4319db260505a32;
    // Overlays: results that no longer match the project, and a run going on.
    static constexpr uint64_t kNotCurrentOverlay = 0x25003f6737432f43;
    static constexpr uint64_t kRunningOverlay = 0xf5728a0ac58c3698;
    // What a new strategy computes for each model.
    static constexpr uint64_t kDefaultOptimizationTime = 4;

    // Null label: "Strategy". Parameters that are null or of another kind:
    // the defaults. An optimization time below 2 becomes 4. Results of
    // another kind are taken as none.
    CQmdeNodeModelling(IZorBase* nodeId, IZorString* label, uint64_t selectedTab, IZorBase* portParams,
                       uint64_t optimizationTime, IZorBase* results, bool showIndexPerformance, uint64_t seed);
    // The defaults a record is read over.
    explicit CQmdeNodeModelling(QmdeNodeForLoading tag);

    // The defaults of a new strategy: exposure 0.2, margin 2, short 1,
    // borrow 1.
    static CZorPtr<IQmrtPortParams> NewDefaultPortParams();

    uint64_t GetClassId() override { return kClassId; }
    uint64_t GetImage(uint64_t stateWord) override;
    uint64_t GetOverlayImage(uint64_t stateWord) override;
    void CreateProperty(CZorPtr<IZorUiExpProperty>& out) override;

    uint64_t GetOptimizationTime() override { return optimizationTime_; }
    uint64_t GetSeed() override { return seed_; }
    bool GetShowIndexPerformance() override { return showIndexPerformance_; }
    void GetPortParams(CZorPtr<IQmrtPortParams>& out) override { out = portParams_; }
    [[nodiscard]] CZorPtr<IZorRc> BuildProjectInput(uint8_t mode, CZorPtr<IQmrtProjectInput>& input) override;
    bool AreResultsCurrent(uint8_t mode, bool compareInput, bool* outdated) override;
    void GetPerformanceInfos(CZorPtr<IQmrtPerformanceInfo>& strategy, CZorPtr<IQmrtPerformanceInfo>& index) override;
    void SwapProjectResults(IZorBase* results, CZorPtr<IQmrtProjectResults>* previous) override;
    void GetProjectResults(CZorPtr<IQmrtProjectResults>& out) override { out = results_; }
    void SetSelectedTab(uint64_t tabId) override { selectedTab_ = tabId; }
    uint64_t GetSelectedTab() override { return selectedTab_; }
    void SetRunActive(uint64_t active) override { runActive_ = active; }

    // The base record, then the bag.
    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CQmdeNodeModelling() override = default;

    friend CZorPtr<IZorRc> LoadModellingNode(IZorDataStreamI&, IZorIntegerMap*, CZorPtr<IZorBase>&);

    auto StoredFields() noexcept;

    // Members are released before the base's fields.
    CZorPtr<IQmrtProjectResults> results_;
    CZorPtr<IQmrtPortParams> portParams_;
    uint64_t optimizationTime_ = kDefaultOptimizationTime;
    uint64_t seed_ = 0;
    uint64_t runActive_ = 0;
    uint64_t selectedTab_ = 0;
    bool showIndexPerformance_ = true;
};

// The node's record after its class id. No bag keeps the defaults; a bag
// without parameters leaves the node without any; a stored optimization
// time below 2 (none included) becomes 2. The node is handed out as
// IZorUiExpTreeNode, or nothing on failure.
[[nodiscard]] CZorPtr<IZorRc> LoadModellingNode(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);
