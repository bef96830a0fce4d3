// What the model's Performance tab says over a real model node when it has
// no chart to show: that the optimization was not completed, with the error
// the results carry, or, for a completed run that gives no yearly rate, that
// it was completed and why there is no rate.
#include "desktop/Nodes/Model/Tabs/PerformanceTab.h"
#include "desktop/tests/ModelProject.h"
#include "desktop/tests/TabFixture.h"

#include "client/runtime/Input/RuntimeErrorText.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "testing/TraceCapture.h"
#include "testing/ui/UiTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

using namespace qmde_test;
namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

using NoticeTab = CQmdeModelPerformanceCallback;

constexpr std::u16string_view kNotCompletedNotice = u"Optimization calculation was not completed for this model.";
constexpr std::u16string_view kNoYearlyRateNotice =
    u"Optimization completed, but the history is too short for a yearly rate.";
constexpr std::u16string_view kModelNoBestPointNotice =
    u"Optimization completed, but no point of the model could be evaluated.";
constexpr std::u16string_view kModelRateNotFiniteNotice =
    u"Optimization completed, but the yearly rate is not a finite number.";
// What the error box shows of a run refused for memory.
constexpr std::u16string_view kModelRefusalText = u"The solutions per model do not fit in this computer's memory.";

// How the run left the model's results.
enum class ModelNoticeRunEnd {
    completed,
    interrupted,
    // Completed after the points had fallen due, so its solutions hold none.
    completedWithoutPoints,
    // The same, but solution 0 kept its point: it has no others to be
    // measured against.
    completedWithOnlyFirstPoint,
};

// The error the results carry on top of what the run left.
enum class ModelNoticeError { none, failed, refused };

struct ModelNoticeRow {
    const char* what;
    ModelNoticeRunEnd end;
    // The history's length behind each point.
    double years;
    ModelNoticeError error;
    uint64_t templateId;
    std::u16string_view notice;
    // Found in the error box; empty: the box is hidden.
    std::u16string_view errorText;
};

class ModelPerformanceNoticeTest : public TabTest {
protected:
    ModelPerformanceNoticeTest() { NoticeTab::AddResources(Instance()); }
    ~ModelPerformanceNoticeTest() override { ClosePanel(); }

    // The text the user reads in the notice's place.
    std::u16string Notice() const
    {
        const pui::HWND notice = pui::GetDlgItem(PanelHandle(), static_cast<int>(NoticeTab::kNotCompletedText));
        std::array<char16_t, 256> text{};
        const int length = notice ? pui::GetWindowTextW(notice, text.data(), static_cast<int>(text.size())) : 0;
        return std::u16string(text.data(), static_cast<size_t>(length > 0 ? length : 0));
    }

    // Latches the solution's points as expired, as a look at them after
    // their due time does.
    void ExpireModelNoticePoints(IQmrtAtomicSolution* solution)
    {
        project_.clock.Set(kModelTestDue);
        CZorPtr<IZorArray> keys;
        solution->GetPointKeys(keys);
        ZorArrayForEachAs<IZorObjectMap>(keys.Get(), [solution](const CZorPtr<IZorObjectMap>& key) {
            CZorPtr<IQmrtAtomicPoint> point;
            solution->GetPoint(key.Get(), point);
            ASSERT_TRUE(point);
            point->CheckDue();
        });
        project_.clock.Set(kModelTestNow);
    }

    // What the row's run stores, as the runtime leaves it: a refusal is a
    // copy of the earlier results with the error set.
    CZorPtr<CQmrtAtomicData> RowResults(const ModelNoticeRow& row)
    {
        const bool complete = row.end == ModelNoticeRunEnd::completed;
        auto results = project_.RunResults(0, complete, PointValues{.years = row.years});
        const bool firstKept = row.end == ModelNoticeRunEnd::completedWithOnlyFirstPoint;
        if (row.end == ModelNoticeRunEnd::completedWithoutPoints || firstKept) {
            // Completing a solution drops the points latched as expired.
            for (uint64_t i = firstKept ? 1 : 0; i < results->GetSolutionCount(); ++i) {
                CZorPtr<IQmrtAtomicSolution> solution;
                results->GetSolution(i, solution);
                ExpireModelNoticePoints(solution.Get());
            }
            for (uint64_t i = 0; i < results->GetSolutionCount(); ++i)
                results->CompleteSolution(i);
        }
        if (row.error == ModelNoticeError::failed)
            results->SetError(ZorRcNew(ZOR_SITE("ModelPerformanceNoticeTest.cpp:Run"), 0x20001).Get());
        if (row.error == ModelNoticeError::refused) {
            results->SetError(QmrtRuntimeErrorNew(ZOR_SITE("ModelPerformanceNoticeTest.cpp:Refused"),
                                                  kQmrtErrSolutionsExceedMemory,
                                                  u"Solutions per model asked for: 300000000")
                                  .Get());
        }
        return results;
    }

    ModelProject project_;
};

} // namespace

TEST_F(ModelPerformanceNoticeTest, TheNoticeSaysWhatTheRunDid)
{
    using End = ModelNoticeRunEnd;
    using Error = ModelNoticeError;
    constexpr uint64_t kChart = NoticeTab::kChartTemplateId;
    constexpr uint64_t kNotCompleted = NoticeTab::kNotCompletedTemplateId;
    // A history this short raises solution 0's growth of 1.21, alone, to a
    // power beyond any double.
    constexpr double kOverflowingYears = 1e-300;
    const ModelNoticeRow rows[] = {
        {"completed over two years", End::completed, 2, Error::none, kChart, u"", u""},
        {"completed over no time", End::completed, 0, Error::none, kNotCompleted, kNoYearlyRateNotice, u""},
        {"completed with a rate beyond any number", End::completedWithOnlyFirstPoint, kOverflowingYears, Error::none,
         kNotCompleted, kModelRateNotFiniteNotice, u""},
        {"completed without a best point", End::completedWithoutPoints, 2, Error::none, kNotCompleted,
         kModelNoBestPointNotice, u""},
        {"not completed", End::interrupted, 2, Error::none, kNotCompleted, kNotCompletedNotice, u""},
        {"completed over no time, then failed", End::completed, 0, Error::failed, kNotCompleted, kNotCompletedNotice,
         u"Source structure error"},
        {"refused over complete results", End::completed, 2, Error::refused, kNotCompleted, kNotCompletedNotice,
         kModelRefusalText},
        {"refused over partly complete results", End::interrupted, 2, Error::refused, kNotCompleted,
         kNotCompletedNotice, kModelRefusalText},
    };
    for (const ModelNoticeRow& row : rows) {
        SCOPED_TRACE(row.what);
        project_.Store(RowResults(row));
        const bool completedWithoutRate = row.templateId == kNotCompleted && row.notice != kNotCompletedNotice;
        CZorPtr<NoticeTab> tab;
        {
            // Results without a yearly rate are traced as the tab asks for their rows.
            const ZorTraceCapture traces;
            tab = ZorNew<NoticeTab>(project_.model.Get());
            OpenPanel(tab.Get());
            if (completedWithoutRate) {
                EXPECT_GE(traces.Count(), 1u);
            }
        }
        EXPECT_EQ(tab->GetTemplateId(), row.templateId);
        EXPECT_EQ(ControlHandle(NoticeTab::kChartId) != nullptr, row.templateId == kChart);
        if (row.templateId != kNotCompleted)
            continue;
        EXPECT_EQ(Notice(), row.notice);
        EXPECT_EQ(pui::IsWindowVisible(ControlHandle(NoticeTab::kErrorEdit)) != 0, !row.errorText.empty());
        if (!row.errorText.empty()) {
            EXPECT_NE(ControlText(NoticeTab::kErrorEdit).find(row.errorText), std::u16string::npos);
        }
        if (completedWithoutRate) {
            std::string name = std::string("ModelPerformance-") + row.what;
            std::replace(name.begin(), name.end(), ' ', '-');
            uitest::Snapshot(PanelHandle()).Save(name);
        }
    }
}
