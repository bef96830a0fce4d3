// Strategies with model nodes for the tests of the strategy's run input: a
// model node whose input (source identity, failure, no input) and currency
// answer the test chooses, complete project results built with the
// runtime's own records, and a strategy hung into a tree.
#pragma once

#include "client/runtime/Input/CumulativeData.h"
#include "client/runtime/Input/Project.h"
#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Modelling/ModellingNode.h"
#include "desktop/tests/ModelNodeStub.h"
#include "desktop/tests/NodeRecords.h"
#include "desktop/tests/NodeTree.h"
#include "testing/Strings.h"
#include "testing/runtime/InputRecords.h"
#include "testing/runtime/WorkerSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace qmde_test {

class CStrategyModel final : public CModelNodeStub {
public:
    explicit CStrategyModel(std::u16string_view label, int64_t sourceWord) : CModelNodeStub(XZorString::Of(label).Get())
    {
        SetSource(sourceWord);
    }

    void SetSource(int64_t word)
    {
        CZorPtr<IZorBase> block = IdBlock({word, 0, 0, 0, 0, 0, 0, 0});
        sourceIdentity.QueryFrom(block);
    }

    // What BuildModelInput answers: the failure, else an input carrying the
    // source identity unless noInput is set.
    CZorPtr<IZorBlockInteger> sourceIdentity;
    CZorPtr<IZorRc> buildError;
    bool noInput = false;
    // What AreResultsCurrent answers.
    bool current = true;
    bool outdated = false;

    [[nodiscard]] CZorPtr<IZorRc> BuildModelInput(uint8_t mode, CZorPtr<IQmrtAtomicInput>& out) override
    {
        out.Reset();
        if (buildError)
            return buildError;
        if (noInput)
            return nullptr;
        QmrtTestAtomicFields fields;
        fields.modelKey = nodeId_;
        fields.sourceIdentity = sourceIdentity;
        fields.runFlag = mode;
        out = ZorNew<CQmrtTestAtomicInput>(fields);
        return nullptr;
    }
    bool AreResultsCurrent(uint8_t, bool* needsOptimization) override
    {
        if (needsOptimization)
            *needsOptimization = outdated;
        return current;
    }

private:
    ~CStrategyModel() override = default;
};

inline CZorPtr<CQmdeNodeModelling> NewStrategy(uint64_t optimizationTime = 4, uint64_t seed = 0,
                                               IZorBase* portParams = nullptr, const char16_t* label = nullptr)
{
    return ZorNew<CQmdeNodeModelling>(nullptr, XZorString::OfOrNull(label).Get(), 0, portParams,
                                      optimizationTime, nullptr, true, seed);
}

// Two cycles with a yearly rate of 10 % over one year; the strategy's row
// is named `name`.
inline CZorPtr<CQmrtProjectData> CompleteResults(IZorBlockInteger* identity, bool mode, std::u16string_view name)
{
    const auto results = ZorNew<CQmrtProjectData>(2, mode, identity, XZorString::Of(name).Get());
    for (uint64_t cycle = 0; cycle < 2; ++cycle) {
        QmrtCumulativeStatistics statistics;
        statistics.growth = cycle == 0 ? 1.1 : 1.0;
        statistics.rateDeviation = 0.3;
        statistics.indexGrowth = 1.05;
        statistics.indexDeviation = 0.2;
        statistics.years = 1.0;
        const auto data = ZorNew<CQmrtCumulativeData>(QmrtTestArray({}).Get(), nullptr, nullptr, statistics, int64_t{0},
                                                      cycle, false);
        EXPECT_FALSE(results->SetCycle(nullptr, data.Get()));
    }
    EXPECT_TRUE(results->IsComplete());
    return results;
}

} // namespace qmde_test
