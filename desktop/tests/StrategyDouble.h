// A strategy node for tests of the tabs that read the strategy: a tree node
// answering IQmdeNodeModelling whose portfolio parameters the test sets.
#pragma once

#include "client/runtime/Input/Config/PortParams.h"
#include "client/runtime/Input/PerformanceInfo.h"
#include "client/runtime/Input/Project.h"
#include "client/runtime/Input/RuntimeInputs.h"
#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Modelling/NodeModelling.h"
#include "desktop/Nodes/TreeViewNode/TreeViewNode.h"

#include <cstdint>

namespace qmde_test {

// Stands in for the strategy node and reports the same class id as the real one. Apart from
// GetPortParams, every override returns a fixed value or does nothing, so a test controls only the
// portfolio parameters.
class CStrategyDouble final : public CZorBaseImpl<CQmdeTreeViewNodeEx, IQmdeNodeModelling> {
public:
    static constexpr uint64_t kClassId = kQmdeNodeModellingClassId;

    explicit CStrategyDouble(CZorPtr<IQmrtPortParams> params)
        : CZorBaseImpl(nullptr, nullptr, 0xce34bfef593664ea), params(std::move(params))
    {
    }

    uint64_t GetClassId() override { return kClassId; }

    // Public so a test can replace the parameters after construction; GetPortParams reads the
    // field on each call, so a change shows at the next read.
    CZorPtr<IQmrtPortParams> params;

    uint64_t GetOptimizationTime() override { return 4; }
    uint64_t GetSeed() override { return 0; }
    bool GetShowIndexPerformance() override { return true; }
    void GetPortParams(CZorPtr<IQmrtPortParams>& out) override { out = params; }
    // No input is built: the out pointer is cleared and the null return code means success, so
    // callers see success together with a null input.
    [[nodiscard]] CZorPtr<IZorRc> BuildProjectInput(uint8_t, CZorPtr<IQmrtProjectInput>& input) override
    {
        input = nullptr;
        return nullptr;
    }
    // Results never count as current, and the out flag is never written.
    bool AreResultsCurrent(uint8_t, bool, bool*) override { return false; }
    void GetPerformanceInfos(CZorPtr<IQmrtPerformanceInfo>&, CZorPtr<IQmrtPerformanceInfo>&) override {}
    // Whatever is swapped in is dropped, which is why GetProjectResults below always answers null.
    void SwapProjectResults(IZorBase*, CZorPtr<IQmrtProjectResults>*) override {}
    void GetProjectResults(CZorPtr<IQmrtProjectResults>& out) override { out = nullptr; }
    void SetSelectedTab(uint64_t) override {}
    uint64_t GetSelectedTab() override { return 0; }
    void SetRunActive(uint64_t) override {}

private:
    ~CStrategyDouble() override = default;
};

} // namespace qmde_test
