// A strategy node for the tests of the strategy's property and tabs, whose
// settings, results and performance rows the test sets, and project results
// that only tell their validity span.
#pragma once

#include "client/runtime/Input/Config/PortParams.h"
#include "client/runtime/Input/PerformanceInfo.h"
#include "client/runtime/Input/Project.h"
#include "client/runtime/Input/RuntimeInputs.h"
#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Modelling/NodeModelling.h"
#include "desktop/Nodes/TreeViewNode/TreeViewNode.h"
#include "testing/Strings.h"

#include <cstdint>

namespace qmde_test {

// 86,400 seconds times 1,000,000; SetResults scales days by this value, so 1.5 days becomes
// 129,600,000,000.
inline constexpr int64_t kMicrosecondsPerDay = 86400000000LL;

// Project results that report themselves complete, with no identity, no error, no performance rows
// and a run flag of false. Only the validity span differs between instances, and it is fixed at
// construction.
class CSpanResults final : public CZorBaseImpl<CZorObject, IQmrtProjectResults> {
public:
    explicit CSpanResults(int64_t span) : span_(span) {}
    void GetIdentity(CZorPtr<IZorBlockInteger>& out) override { out = nullptr; }
    bool GetRunFlag() override { return false; }
    bool IsComplete() override { return true; }
    void GetPerformance(CZorPtr<IQmrtPerformanceInfo>& model, CZorPtr<IQmrtPerformanceInfo>& index) override
    {
        model = nullptr;
        index = nullptr;
    }
    // The span comes back in whatever unit the caller chose; SetResults passes microseconds.
    void GetValiditySpan(int64_t& out) override { out = span_; }
    void GetError(CZorPtr<IZorRc>& out) override { out = nullptr; }

private:
    ~CSpanResults() override = default;
    const int64_t span_;
};

// A strategy node whose settings, results and rows are public fields that a test sets directly.
// The getters read those fields on each call, and SetSelectedTab stores whatever the pane reports.
class CStrategyTabsDouble final : public CZorBaseImpl<CQmdeTreeViewNodeEx, IQmdeNodeModelling> {
public:
    static constexpr uint64_t kClassId = kQmdeNodeModellingClassId;

    CStrategyTabsDouble() : CZorBaseImpl(nullptr, XZorString::Of(u"My Strategy").Get(), 0xce34bfef593664ea) {}

    uint64_t GetClassId() override { return kClassId; }

    uint64_t optimizationTime = 4;
    uint64_t seed = 0;
    bool showIndex = true;
    uint64_t selectedTab = 0;
    CZorPtr<IQmrtPortParams> params = ZorNew<CQmrtPortParams>(2.0, 1.0, 0.2, 1.0);
    // Stays null until SetResults runs, so GetProjectResults answers null before that.
    CZorPtr<IQmrtProjectResults> results;
    // What GetPerformanceInfos hands out: null for results that are missing
    // or not complete.
    CZorPtr<IQmrtPerformanceInfo> strategyRow;
    CZorPtr<IQmrtPerformanceInfo> indexRow;

    // Complete results of the span (in days) with a strategy and an index
    // row, dimmed when they are no longer current.
    void SetResults(double days, bool current = true)
    {
        // The cast truncates toward zero, so any fraction of a microsecond is dropped; for
        // example, 0.5 days gives 43,200,000,000.
        results = ZorNew<CSpanResults>(static_cast<int64_t>(days * kMicrosecondsPerDay));
        // Both rows receive !current, so stale results give dimmed rows; AreResultsCurrent reads
        // that mark back from strategyRow.
        strategyRow = ZorNew<CQmrtPerformanceInfo>(u"My Strategy", 0.12, 0.15, !current, false);
        indexRow = ZorNew<CQmrtPerformanceInfo>(u"Index", 0.06, 0.2, !current, false);
    }

    uint64_t GetOptimizationTime() override { return optimizationTime; }
    uint64_t GetSeed() override { return seed; }
    bool GetShowIndexPerformance() override { return showIndex; }
    void GetPortParams(CZorPtr<IQmrtPortParams>& out) override { out = params; }
    [[nodiscard]] CZorPtr<IZorRc> BuildProjectInput(uint8_t, CZorPtr<IQmrtProjectInput>& input) override
    {
        input = nullptr;
        return nullptr;
    }
    // Results count as current only when a strategy row exists and is not dimmed, so the answer is
    // false before SetResults. The mode and flag arguments are ignored, and the out pointer is
    // never written.
    bool AreResultsCurrent(uint8_t, bool, bool*) override { return strategyRow && !strategyRow->IsDimmed(); }
    void GetPerformanceInfos(CZorPtr<IQmrtPerformanceInfo>& strategy, CZorPtr<IQmrtPerformanceInfo>& index) override
    {
        strategy = strategyRow;
        index = indexRow;
    }
    // Swapping ignores its arguments, so the results change only through SetResults or by
    // assigning the fields.
    void SwapProjectResults(IZorBase*, CZorPtr<IQmrtProjectResults>*) override {}
    void GetProjectResults(CZorPtr<IQmrtProjectResults>& out) override { out = results; }
    // The selected tab round-trips through the field, which starts at 0.
    void SetSelectedTab(uint64_t tabId) override { selectedTab = tabId; }
    uint64_t GetSelectedTab() override { return selectedTab; }
    void SetRunActive(uint64_t) override {}

private:
    ~CStrategyTabsDouble() override = default;
};

} // namespace qmde_test
