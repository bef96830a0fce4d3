// What the model's Performance tab says over a real model node when it has
// no chart to show: that the optimization was not completed, or, for a
// completed run whose history gives no yearly rate, that it was completed.
#include "desktop/Nodes/Model/Tabs/PerformanceTab.h"
#include "desktop/tests/ModelProject.h"
#include "desktop/tests/TabFixture.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "testing/TraceCapture.h"
#include "testing/ui/UiTesting.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

using namespace qmde_test;
namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

using NoticeTab = CQmdeModelPerformanceCallback;

constexpr std::u16string_view kNotCompletedNotice = u"Optimization calculation was not completed for this model.";
constexpr std::u16string_view kNoYearlyRateNotice =
    u"Optimization completed, but the history is too short for a yearly rate.";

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

    ModelProject project_;
};

} // namespace

TEST_F(ModelPerformanceNoticeTest, TheNoticeSaysWhatTheRunDid)
{
    struct Row {
        const char* what;
        bool complete;
        double years;
        bool failed;
        uint64_t templateId;
        std::u16string_view notice;
        bool errorShown;
    };
    const Row rows[] = {
        {"completed over two years", true, 2, false, NoticeTab::kChartTemplateId, u"", false},
        {"completed over no time", true, 0, false, NoticeTab::kNotCompletedTemplateId, kNoYearlyRateNotice, false},
        {"not completed", false, 2, false, NoticeTab::kNotCompletedTemplateId, kNotCompletedNotice, false},
        {"completed over no time, then failed", true, 0, true, NoticeTab::kNotCompletedTemplateId, kNotCompletedNotice,
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto results = project_.RunResults(0, row.complete, PointValues{.years = row.years});
        if (row.failed)
            results->SetError(ZorRcNew(ZOR_SITE("ModelPerformanceNoticeTest.cpp:Run"), 0x20001).Get());
        project_.Store(results);
        // Results without a yearly rate are traced as the tab asks for their rows.
        std::optional<ZorTraceCapture> traces;
        if (row.complete && !(row.years > 0))
            traces.emplace();
        const auto tab = ZorNew<NoticeTab>(project_.model.Get());
        OpenPanel(tab.Get());
        if (traces) {
            EXPECT_GE(traces->Count(), 1u);
        }
        traces.reset();
        EXPECT_EQ(tab->GetTemplateId(), row.templateId);
        if (row.templateId != NoticeTab::kNotCompletedTemplateId)
            continue;
        EXPECT_EQ(Notice(), row.notice);
        EXPECT_EQ(pui::IsWindowVisible(ControlHandle(NoticeTab::kErrorEdit)) != 0, row.errorShown);
        if (row.notice == kNoYearlyRateNotice)
            uitest::Snapshot(PanelHandle()).Save("ModelPerformanceNoYearlyRate");
    }
}
