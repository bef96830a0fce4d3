// What the strategy's Performance tab says over a real strategy node when it
// has no chart to show: that the optimization was not completed, or, for a
// completed run that gives no yearly rate, that it was completed and why
// there is no rate.
#include "desktop/Nodes/Modelling/Tabs/CumulativePerformanceTab.h"
#include "desktop/Nodes/Modelling/Tabs/ModellingProperty.h"
#include "desktop/tests/NodeTree.h"
#include "desktop/tests/StrategyModels.h"
#include "desktop/tests/TabFixture.h"

#include "client/runtime/Input/CumulativeData.h"
#include "client/runtime/Input/Project.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "testing/TraceCapture.h"
#include "testing/runtime/WorkerSupport.h"
#include "testing/ui/UiTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

using namespace qmde_test;
namespace uitest = zor::platform::ui::testing;

namespace {

using StrategyNoticeTab = CQmdeCumulativePerformanceCallback;

constexpr std::u16string_view kStrategyNotCompletedNotice =
    u"Optimization calculations were not completed for this project.";
constexpr std::u16string_view kStrategyNoYearlyRateNotice =
    u"Optimization completed, but the history is too short for a yearly rate.";
constexpr std::u16string_view kStrategyRateNotFiniteNotice =
    u"Optimization completed, but the yearly rate is not a finite number.";
// A history this short raises cycle 0's growth to a power beyond any double.
constexpr double kStrategyOverflowingYears = 1e-300;

// How the strategy's stored results were left by their run.
enum class StrategyRunEnd { none, interrupted, failed, completed };

// Two cycles over a history of that many years; the second is missing when
// the run was interrupted, and an error empties them when it failed.
CZorPtr<CQmrtProjectData> StrategyNoticeResults(StrategyRunEnd end, double years)
{
    const auto results = ZorNew<CQmrtProjectData>(2, false, nullptr, XZorString::Of(u"Strategy1").Get());
    const uint64_t present = end == StrategyRunEnd::interrupted ? 1 : 2;
    for (uint64_t cycle = 0; cycle < present; ++cycle) {
        QmrtCumulativeStatistics statistics;
        statistics.growth = cycle == 0 ? 1.1 : 1.0;
        statistics.rateDeviation = 0.3;
        statistics.indexGrowth = 1.05;
        statistics.indexDeviation = 0.2;
        statistics.years = years;
        const auto data = ZorNew<CQmrtCumulativeData>(QmrtTestArray({}).Get(), nullptr, nullptr, statistics,
                                                      int64_t{0}, cycle, false);
        EXPECT_FALSE(results->SetCycle(nullptr, data.Get()));
    }
    if (end == StrategyRunEnd::failed) {
        EXPECT_FALSE(results->SetCycle(ZorRcNew(ZOR_SITE("StrategyPerformanceNoticeTest.cpp:Run"), 0x20001).Get(),
                                       nullptr));
    }
    return results;
}

class StrategyPerformanceNoticeTest : public TabTest {
protected:
    StrategyPerformanceNoticeTest()
    {
        QmdeAddModellingTabResources(Instance());
        key_ = tree_.Add(NewStrategy());
    }
    ~StrategyPerformanceNoticeTest() override { ClosePanel(); }

    void Store(const CZorPtr<CQmrtProjectData>& results)
    {
        const auto strategy = CZorPtr<IQmdeNodeModelling>::Query(ZorUiExpNodeOf(key_.Get()));
        ASSERT_TRUE(strategy);
        strategy->SwapProjectResults(results ? results->AsBase() : nullptr, nullptr);
    }

    NodeTree tree_;
    CZorPtr<IZorStnKey> key_;
};

} // namespace

TEST_F(StrategyPerformanceNoticeTest, TheNoticeSaysWhatTheRunDid)
{
    struct Row {
        const char* what;
        StrategyRunEnd end;
        double years;
        uint64_t templateId;
        std::u16string_view notice;
    };
    const Row rows[] = {
        {"no results", StrategyRunEnd::none, 1, StrategyNoticeTab::kNoResultsTemplateId, kStrategyNotCompletedNotice},
        {"interrupted", StrategyRunEnd::interrupted, 1, StrategyNoticeTab::kNoResultsTemplateId,
         kStrategyNotCompletedNotice},
        {"failed", StrategyRunEnd::failed, 1, StrategyNoticeTab::kNoResultsTemplateId, kStrategyNotCompletedNotice},
        {"failed over no time", StrategyRunEnd::failed, 0, StrategyNoticeTab::kNoResultsTemplateId,
         kStrategyNotCompletedNotice},
        {"completed over a year", StrategyRunEnd::completed, 1, StrategyNoticeTab::kResultsTemplateId, u"(missing)"},
        {"completed over no time", StrategyRunEnd::completed, 0, StrategyNoticeTab::kNoResultsTemplateId,
         kStrategyNoYearlyRateNotice},
        {"completed with a rate beyond any number", StrategyRunEnd::completed, kStrategyOverflowingYears,
         StrategyNoticeTab::kNoResultsTemplateId, kStrategyRateNotFiniteNotice},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Store(row.end == StrategyRunEnd::none ? nullptr : StrategyNoticeResults(row.end, row.years));
        // Missing rows, results no longer current and a history without a
        // rate are traced on the way.
        const ZorTraceCapture traces;
        const auto tab = ZorNew<StrategyNoticeTab>(key_.Get());
        OpenPanel(tab.Get());
        EXPECT_EQ(tab->GetTemplateId(), row.templateId);
        // The notice keeps its one line of the layout, whatever it says.
        EXPECT_EQ(ControlText(StrategyNoticeTab::kNoticeId), row.notice);
        if (row.notice == kStrategyNoYearlyRateNotice)
            uitest::Snapshot(PanelHandle()).Save("StrategyPerformanceNoYearlyRate");
        if (row.notice == kStrategyRateNotFiniteNotice)
            uitest::Snapshot(PanelHandle()).Save("StrategyPerformanceRateNotFinite");
        ClosePanel();
    }
}
