// The base of the tests' model doubles: a tree node answering IQmdeNodeModel
// as a model with no results, no run, no test values and no error, under
// the model's own image. Each double overrides what its tests set.
#pragma once

#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Model/ModelNode.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "desktop/Nodes/TreeViewNode/TreeViewNode.h"

#include <cstdint>

namespace qmde_test {

class CModelNodeStub : public CZorBaseImpl<CQmdeTreeViewNodeEx, IQmdeNodeModel> {
public:
    static constexpr uint64_t kClassId = kQmdeNodeModelClassId;

    // A null label: the node has none.
    explicit CModelNodeStub(IZorString* label) : CZorBaseImpl(nullptr, label, CQmdeNodeModel::kCollapsedImage) {}

    uint64_t GetClassId() override { return kClassId; }

    void GetModelKey(CZorPtr<IZorBlockInteger>& out) override { GetNodeId(out); }
    bool GetGeneralFlag() override { return true; }
    bool GetShowIndexPerformance() override { return true; }
    bool AreResultsCurrent(uint8_t, bool*) override { return false; }
    void GetPerformanceInfos(CZorPtr<IQmrtPerformanceInfo>&, CZorPtr<IQmrtPerformanceInfo>&) override {}
    [[nodiscard]] CZorPtr<IZorRc> BuildModelInput(uint8_t, CZorPtr<IQmrtAtomicInput>& out) override
    {
        out.Reset();
        return nullptr;
    }
    void SwapResults(IZorBase*, CZorPtr<IQmrtAtomicResults>*) override {}
    [[nodiscard]] CZorPtr<IZorRc> GetResults(CZorPtr<IQmrtAtomicResults>& out) override
    {
        out.Reset();
        return nullptr;
    }
    [[nodiscard]] CZorPtr<IZorRc> GetCurrentResults(CZorPtr<IQmrtAtomicResults>& out) override
    {
        out.Reset();
        return nullptr;
    }
    void GetConfig(CZorPtr<IQmrtAtomicConfig>&) override {}
    void SetRunActive(uint64_t) override {}
    double GetSelfTestVolatility() override { return kSelfTestVolatility; }
    void GetSelfTestValues(CZorPtr<IZorObjectMap>& discrete, CZorPtr<IZorObjectMap>& real) override
    {
        discrete.Reset();
        real.Reset();
    }
    void GetGraphValues(CZorPtr<IZorObjectMap>& discrete, CZorPtr<IZorObjectMap>& real) override
    {
        discrete.Reset();
        real.Reset();
    }
    void GetGraphSymbol(CZorPtr<IZorString>& out) override { out.Reset(); }
    void GetResultsError(CZorPtr<IZorRc>& out) override { out.Reset(); }
    void ShowModelErrors() override {}
    void SetSelectedTab(uint64_t) override {}
    uint64_t GetSelectedTab() override { return 0; }

protected:
    // A new model's yearly self-test volatility.
    static constexpr double kSelfTestVolatility = 0.2;

    ~CModelNodeStub() override = default;
};

} // namespace qmde_test
