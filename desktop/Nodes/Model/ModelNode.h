// CQmdeNodeModel: the project node of one model. Its formula text is that of
// the source nodes below it; the node itself keeps the model's optimization
// configuration, the results of its last run, the values its tabs were left
// with, and whether a run is active (which only its tree icon shows).
#pragma once

#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/PerformanceInfo.h"
#include "client/runtime/Input/RuntimeInputs.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsInterface.h"
#include "core/common/Values/String.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "desktop/Nodes/Modelling/NodeModelling.h"
#include "desktop/Nodes/Project/NodeProject.h"
#include "desktop/Nodes/TreeViewNode/TreeViewNode.h"

#include <cstdint>

// The model's volatility for history generation when nothing else is chosen.
inline constexpr double kQmdeDefaultSelfTestVolatility = 0.2;

class CQmdeNodeModel final : public CZorBaseImpl<CQmdeTreeViewNodeEx, IQmdeNodeModel, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = kQmdeNodeModelClassId;
    // What the loader hands a read record out as.
    using LoadedAs = IZorUiExpTreeNode;
    static constexpr uint64_t kExpandedImage = 0x4043600de078d7b7;
    static constexpr uint64_t kCollapsedImage = 0x34fa2fef1bb86b22;
    // Overlays of the run state, in the order the icon tests them.
    static constexpr uint64_t kResultsValidOverlay = 0x1667fb2869423672;
    static constexpr uint64_t kRunningOverlay = 0xf5728a0ac58c3698;
    static constexpr uint64_t kRunFailedOverlay = 0xb011ce8491cc8613;
    static constexpr uint64_t kNotCurrentOverlay = 0x25003f6737432f43;
    // Folded into a source identity built for any mode but 0.
    static constexpr uint64_t kOtherModeWord = 927;

    // Every object is taken as its field's interface; one that is null or
    // does not answer leaves the field empty. Without a node id a fresh one
    // is made; without a configuration the model gets one of the default
    // iterations. The general flag is set.
    CQmdeNodeModel(IZorBase* nodeId, IZorBase* label, IZorBase* results, double selfTestVolatility,
                   IZorBase* selfTestDiscrete, IZorBase* selfTestReal, IZorBase* graphDiscrete, IZorBase* graphReal,
                   IZorBase* config, bool showIndexPerformance, IZorBase* graphSymbol, uint64_t selectedTab);
    // For the loader: nothing but the defaults, no configuration yet.
    explicit CQmdeNodeModel(QmdeNodeForLoading tag) noexcept : CZorBaseImpl(tag, kCollapsedImage) {}

    uint64_t GetClassId() override { return kClassId; }
    uint64_t GetImage(uint64_t stateWord) override;
    uint64_t GetOverlayImage(uint64_t stateWord) override;
    void CreateProperty(CZorPtr<IZorUiExpProperty>& out) override;

    // IQmdeNodeModel
    void GetModelKey(CZorPtr<IZorBlockInteger>& out) override { out = nodeId_; }
    bool GetGeneralFlag() override { return generalFlag_; }
    bool GetShowIndexPerformance() override { return showIndexPerformance_; }
    bool AreResultsCurrent(uint8_t mode, bool* needsOptimization) override;
    void GetPerformanceInfos(CZorPtr<IQmrtPerformanceInfo>& model, CZorPtr<IQmrtPerformanceInfo>& index) override;
    [[nodiscard]] CZorPtr<IZorRc> BuildModelInput(uint8_t mode, CZorPtr<IQmrtAtomicInput>& out) override;
    void SwapResults(IZorBase* results, CZorPtr<IQmrtAtomicResults>* previous) override;
    [[nodiscard]] CZorPtr<IZorRc> GetResults(CZorPtr<IQmrtAtomicResults>& out) override;
    [[nodiscard]] CZorPtr<IZorRc> GetCurrentResults(CZorPtr<IQmrtAtomicResults>& out) override;
    void GetConfig(CZorPtr<IQmrtAtomicConfig>& out) override { out = config_; }
    void SetRunActive(uint64_t active) override { runActive_ = active; }
    double GetSelfTestVolatility() override { return selfTestVolatility_; }
    void GetSelfTestValues(CZorPtr<IZorObjectMap>& discrete, CZorPtr<IZorObjectMap>& real) override;
    void GetGraphValues(CZorPtr<IZorObjectMap>& discrete, CZorPtr<IZorObjectMap>& real) override;
    void GetGraphSymbol(CZorPtr<IZorString>& out) override { out = graphSymbol_; }
    void GetResultsError(CZorPtr<IZorRc>& out) override;
    void ShowModelErrors() override;
    void SetSelectedTab(uint64_t tabId) override { selectedTab_ = tabId; }
    uint64_t GetSelectedTab() override { return selectedTab_; }

    // The nearest project node above the model and its key; both null (after
    // a trace) when a parent key is missing or holds no tree node, and when
    // the walk comes back to the model.
    static void FindProjectNode(CQmdeNodeModel* model, CZorPtr<IQmdeNodeProject>& project,
                                CZorPtr<IZorStnKey>& projectKey);

    // The base record, then one bag in which every key is set.
    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CQmdeNodeModel() override = default;

    // The strategy whose settings the model's input depends on.
    [[nodiscard]] CZorPtr<IZorRc> FindStrategy(CZorPtr<IQmdeNodeModelling>& out);
    // The model's sources, one item per source node below it.
    [[nodiscard]] CZorPtr<IZorRc> CollectSources(CZorPtr<IZorAcStdSourceFactory>& out);
    // Whether the held results carry an error and still belong to the
    // model's sources as they are now, or carry a memory refusal.
    bool RunFailedOnCurrentSources();
    auto StoredFields() noexcept;

    CZorPtr<IQmrtAtomicConfig> config_;
    CZorPtr<IQmrtAtomicResults> results_;
    // Only a stored model whose bag says otherwise has it false.
    bool generalFlag_ = true;
    double selfTestVolatility_ = kQmdeDefaultSelfTestVolatility;
    // Variable name to IZorInteger value index, and to IZorReal.
    CZorPtr<IZorObjectMap> selfTestDiscrete_;
    CZorPtr<IZorObjectMap> selfTestReal_;
    CZorPtr<IZorObjectMap> graphDiscrete_;
    CZorPtr<IZorObjectMap> graphReal_;
    CZorPtr<IZorString> graphSymbol_;
    bool showIndexPerformance_ = true;
    // Not stored.
    uint64_t runActive_ = 0;
    uint64_t selectedTab_ = 0;
};
