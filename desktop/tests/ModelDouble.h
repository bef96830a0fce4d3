// A model node for tests of the nodes and the callback that ask their model:
// a folder-like tree node answering IQmdeNodeModel, whose results and run
// error the test chooses, and which records its run mark and how often its
// errors were shown.
#pragma once

#include "core/common/Object/Ptr.h"
#include "desktop/tests/ModelNodeStub.h"
#include "testing/Strings.h"

#include <cstdint>
#include <string_view>

namespace qmde_test {

class CModelDouble final : public CModelNodeStub {
public:
    // Without a label the node has none.
    explicit CModelDouble(std::u16string_view label = {})
        : CModelNodeStub(label.empty() ? nullptr : XZorString::Of(label).Get())
    {
    }

    // What GetResults answers.
    CZorPtr<IQmrtAtomicResults> results;
    // What GetResultsError answers; it counts the questions.
    CZorPtr<IZorRc> resultsError;
    int errorQuestions = 0;
    // The last SetRunActive, and how often ShowModelErrors was called.
    uint64_t runActive = 0;
    int errorsShown = 0;

    [[nodiscard]] CZorPtr<IZorRc> GetResults(CZorPtr<IQmrtAtomicResults>& out) override
    {
        out = results;
        return nullptr;
    }
    void SetRunActive(uint64_t active) override { runActive = active; }
    void GetResultsError(CZorPtr<IZorRc>& out) override
    {
        ++errorQuestions;
        out = resultsError;
    }
    void ShowModelErrors() override { ++errorsShown; }

private:
    ~CModelDouble() override = default;
};

} // namespace qmde_test
