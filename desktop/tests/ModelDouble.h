// A model node for tests of the nodes that ask their model: a folder-like
// tree node answering IQmdeNodeModel, whose run error the test chooses.
#pragma once

#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "desktop/Nodes/TreeViewNode/TreeViewNode.h"

#include <cstdint>

namespace qmde_test {

class CModelDouble final : public CZorBaseImpl<CQmdeTreeViewNodeEx, IQmdeNodeModel> {
public:
    static constexpr uint64_t kClassId = kQmdeNodeModelClassId;

    CModelDouble() : CZorBaseImpl(nullptr, nullptr, 0x34fa2fef1bb86b22) {}

    uint64_t GetClassId() override { return kClassId; }

    // What GetResults answers.
    CZorPtr<IQmrtAtomicResults> results;
    // What GetResultsError answers; it counts the questions.
    CZorPtr<IZorRc> resultsError;
    int errorQuestions = 0;

    void GetModelKey(CZorPtr<IZorBlockInteger>& out) override { GetNodeId(out); }
    bool GetGeneralFlag() override { return true; }
    bool GetShowIndexPerformance() override { return true; }
    bool AreResultsCurrent(uint8_t, bool*) override { return false; }
    void GetPerformanceInfos(CZorPtr<IQmrtPerformanceInfo>&, CZorPtr<IQmrtPerformanceInfo>&) override {}
    [[nodiscard]] CZorPtr<IZorRc> BuildModelInput(uint8_t, CZorPtr<IQmrtAtomicInput>&) override { return nullptr; }
    void SwapResults(IZorBase*, CZorPtr<IQmrtAtomicResults>*) override {}
    [[nodiscard]] CZorPtr<IZorRc> GetResults(CZorPtr<IQmrtAtomicResults>& out) override
    {
        out = results;
        return nullptr;
    }
    [[nodiscard]] CZorPtr<IZorRc> GetCurrentResults(CZorPtr<IQmrtAtomicResults>&) override { return nullptr; }
    void GetConfig(CZorPtr<IQmrtAtomicConfig>&) override {}
    void SetRunActive(uint64_t) override {}
    double GetSelfTestVolatility() override { return 0.2; }
    void GetSelfTestValues(CZorPtr<IZorObjectMap>&, CZorPtr<IZorObjectMap>&) override {}
    void GetGraphValues(CZorPtr<IZorObjectMap>&, CZorPtr<IZorObjectMap>&) override {}
    void GetGraphSymbol(CZorPtr<IZorString>&) override {}
    void GetResultsError(CZorPtr<IZorRc>& out) override
    {
        ++errorQuestions;
        out = resultsError;
    }
    void ShowModelErrors() override {}
    void SetSelectedTab(uint64_t) override {}
    uint64_t GetSelectedTab() override { return 0; }

private:
    ~CModelDouble() override = default;
};

} // namespace qmde_test
