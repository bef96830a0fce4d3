// A model node for tests of the nodes and the callback that ask their model:
// a folder-like tree node answering IQmdeNodeModel, whose results and run
// error the test chooses, and which records its run mark and how often its
// errors were shown.
#pragma once

#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "desktop/Nodes/TreeViewNode/TreeViewNode.h"
#include "testing/Strings.h"

#include <cstdint>
#include <string_view>

namespace qmde_test {

class CModelDouble final : public CZorBaseImpl<CQmdeTreeViewNodeEx, IQmdeNodeModel> {
public:
    static constexpr uint64_t kClassId = kQmdeNodeModelClassId;

    // Without a label the node has none.
    explicit CModelDouble(std::u16string_view label = {})
        : CZorBaseImpl(nullptr, label.empty() ? nullptr : XZorString::Of(label).Get(), 0x34fa2fef1bb86b22)
    {
    }

    uint64_t GetClassId() override { return kClassId; }

    // What GetResults answers.
    CZorPtr<IQmrtAtomicResults> results;
    // What GetResultsError answers; it counts the questions.
    CZorPtr<IZorRc> resultsError;
    int errorQuestions = 0;
    // The last SetRunActive, and how often ShowModelErrors was called.
    uint64_t runActive = 0;
    int errorsShown = 0;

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
    [[nodiscard]] CZorPtr<IZorRc> GetCurrentResults(CZorPtr<IQmrtAtomicResults>& out) override
    {
        out = nullptr;
        return nullptr;
    }
    void GetConfig(CZorPtr<IQmrtAtomicConfig>&) override {}
    void SetRunActive(uint64_t active) override { runActive = active; }
    double GetSelfTestVolatility() override { return 0.2; }
    void GetSelfTestValues(CZorPtr<IZorObjectMap>&, CZorPtr<IZorObjectMap>&) override {}
    void GetGraphValues(CZorPtr<IZorObjectMap>&, CZorPtr<IZorObjectMap>&) override {}
    void GetGraphSymbol(CZorPtr<IZorString>& out) override { out = nullptr; }
    void GetResultsError(CZorPtr<IZorRc>& out) override
    {
        ++errorQuestions;
        out = resultsError;
    }
    void ShowModelErrors() override { ++errorsShown; }
    void SetSelectedTab(uint64_t) override {}
    uint64_t GetSelectedTab() override { return 0; }

private:
    ~CModelDouble() override = default;
};

} // namespace qmde_test
