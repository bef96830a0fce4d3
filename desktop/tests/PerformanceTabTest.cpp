/*
 * Checks the model node's performance tab against a model double that supplies its curves, results
 * error and show-index flag. The fixture registers the tab's resources, stores the double in a
 * node tree, and each Open builds a fresh tab over that key in a panel. Charted reads back the
 * curves that the chart control's procedure holds. The tests cover the chart template with faded
 * curves and its layout, the show-index check box, the not-completed template with its error edit
 * and open button, what a closed tab answers, and the help topic.
 */
#include "desktop/Controls/ModelPerformance/ModelPerformanceProcedure.h"
#include "desktop/Controls/ModelPerformance/TotalPerformanceInfo.h"
#include "desktop/Nodes/Model/Tabs/PerformanceTab.h"
#include "desktop/tests/ModelTabsDouble.h"
#include "desktop/tests/NodeTree.h"
#include "desktop/tests/TabFixture.h"

#include "client/runtime/Input/PerformanceInfo.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Compiler/LinearInput/AccLocation.h"
#include "platform/ui/WindowPlacement.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"
#include "ui/Frame/Control/Button/ButtonControl.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"
#include "ui/Frame/Window/WinProcedure.h"
#include "ui/Frame/Window/WindowProc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qmde_test;
namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

using Tab = CQmdeModelPerformanceCallback;

// Only the name and faded flag are checked by these tests; the other arguments are held fixed for
// every curve.
CZorPtr<IQmrtPerformanceInfo> Curve(std::u16string_view name, double mean, bool faded)
{
    return ZorNew<CQmrtPerformanceInfo>(name, mean, 0.2, faded, false);
}

class ModelTabsPerformanceTest : public TabTest {
protected:
    ModelTabsPerformanceTest()
    {
        // The tab's resources are registered before any tab exists, because every Open builds the
        // tab's window from them.
        Tab::AddResources(Instance());
        key_ = tree_.Add(model_);
    }
    ~ModelTabsPerformanceTest() override
    {
        // The panel closes before the tab and key are released, so the tab's window goes while the
        // objects it was made over are still held.
        ClosePanel();
        tab_.Reset();
        key_.Reset();
    }

    void Open()
    {
        // Any open panel is closed first, so a second Open builds a new tab that reads the node's
        // current curves and flag again.
        ClosePanel();
        tab_ = ZorNew<Tab>(key_.Get());
        OpenPanel(tab_.Get());
    }
    // The chart's curves as (name, faded).
    std::vector<std::pair<std::u16string, bool>> Charted() const
    {
        std::vector<std::pair<std::u16string, bool>> out;
        CZorPtr<IZorUiWinProcedure> procedure;
        // When the control carries another procedure, or the chart has no data, the cast or the
        // check below yields an empty list.
        ZorUiFindWindowProcedure(ControlHandle(Tab::kChartId), procedure);
        const auto* chart = dynamic_cast<CQmdlModelPerformanceProcedure*>(procedure.Get());
        if (!chart || !chart->Data())
            return out;
        for (uint64_t k = 0; k < chart->Data()->GetCurveCount(); ++k) {
            CZorPtr<IQmrtPerformanceInfo> curve;
            chart->Data()->GetCurve(k, curve);
            CZorPtr<IZorString> name;
            curve->GetName(name);
            out.emplace_back(ZorTestText(name), curve->IsDimmed());
        }
        return out;
    }

    NodeTree tree_;
    CZorPtr<IZorStnKey> key_;
    CZorPtr<CModelTabsDouble> model_ = ZorNew<CModelTabsDouble>();
    CZorPtr<Tab> tab_;
};

} // namespace

TEST_F(ModelTabsPerformanceTest, OutdatedResultsChartBothColumnsFadedBelowTheHeading)
{
    // The node hands out faded copies of results that are no longer current.
    model_->modelCurve = Curve(u"Model1", 0.12, true);
    model_->indexCurve = Curve(u"Index", 0.05, true);
    Open();
    EXPECT_EQ(tab_->GetTemplateId(), Tab::kChartTemplateId);
    EXPECT_EQ(Charted(), (std::vector<std::pair<std::u16string, bool>>{{u"Model1", true}, {u"Index", true}}));
    const Insets chart = InsetsOf(Tab::kChartId);
    EXPECT_EQ(chart.left, 2);
    // The chart starts exactly at the heading's bottom edge and keeps a 2-unit inset on the other
    // three sides.
    EXPECT_EQ(chart.top, ControlRect(Tab::kHeadingText).bottom);
    EXPECT_EQ(chart.right, 2);
    EXPECT_EQ(chart.bottom, 2);
    uitest::Snapshot(CZorPtr<IZorUiWinFrame>::Query(panel_)->GetHwnd()).Save("ModelPerformanceTab");
}

TEST_F(ModelTabsPerformanceTest, TheCheckBoxTakesTheIndexColumnAwayAndBack)
{
    model_->modelCurve = Curve(u"Model1", 0.12, false);
    model_->indexCurve = Curve(u"Index", 0.05, false);
    Open();
    const auto check = Control<IZorUiButtonControl>(Tab::kShowIndexCheck);
    ASSERT_TRUE(check);
    EXPECT_EQ(check->IsChecked(), ZorUiCheckChecked);
    // The box starts checked, so this first click unchecks it and drops the Index curve; the
    // second click brings it back.
    ClickControl(Tab::kShowIndexCheck);
    EXPECT_EQ(Charted(), (std::vector<std::pair<std::u16string, bool>>{{u"Model1", false}}));
    EXPECT_FALSE(tab_->GetShowIndexPerformance());
    ClickControl(Tab::kShowIndexCheck);
    EXPECT_EQ(Charted().size(), 2u);
    EXPECT_TRUE(tab_->GetShowIndexPerformance());

    // The node's flag sets the box; the tab never writes it back itself.
    model_->showIndex = false;
    Open();
    EXPECT_EQ(Control<IZorUiButtonControl>(Tab::kShowIndexCheck)->IsChecked(), ZorUiCheckUnchecked);
    EXPECT_EQ(Charted().size(), 1u);
    ClickControl(Tab::kShowIndexCheck);
    EXPECT_TRUE(tab_->GetShowIndexPerformance());
    // After the click the tab reports true while the node's flag is still false.
    EXPECT_FALSE(model_->showIndex);
}

TEST_F(ModelTabsPerformanceTest, WithoutResultsTheErrorAndItsSourceAreOffered)
{
    // Only the last row's error carries this location, and it is the only row that enables the
    // open button.
    const auto located =
        ZorNew<CZorAccLocation>(XZorString::Of(u"12").Get(), 3, 1, 3);
    struct Row {
        const char* what;
        CZorPtr<IZorRc> error;
        bool shown;
        bool openable;
        std::u16string text;
    };
    const Row rows[] = {
        {"no error", nullptr, false, false, u""},
        {"run error", ZorRcNew(ZOR_SITE("PerformanceTabTest.cpp:Run"), 0x20001), true, false,
         u"*** Source structure error ***\r\n\r\nCircular reference"},
        {"formula error without place", ZorAccRcNew(ZOR_SITE("PerformanceTabTest.cpp:Bare"), 0x3001), true, false, u""},
        {"formula error at its place", ZorAccRcAt(ZOR_SITE("PerformanceTabTest.cpp:Placed"), 0x3001, located.Get()),
         true, true, u""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        model_->resultsError = row.error;
        Open();
        EXPECT_EQ(tab_->GetTemplateId(), Tab::kNotCompletedTemplateId);
        EXPECT_EQ(pui::IsWindowVisible(ControlHandle(Tab::kErrorEdit)) != 0, row.shown);
        EXPECT_EQ(pui::IsWindowEnabled(ControlHandle(Tab::kOpenErrorButton)) != 0, row.openable);
        CZorPtr<IZorString> text;
        Control<IZorUiEditControl>(Tab::kErrorEdit)->GetText(text);
        // An empty text in a row means the text is not compared, not that the edit must be empty.
        if (!row.text.empty()) {
            EXPECT_EQ(ZorTestText(text), row.text);
        }
        if (row.shown) {
            EXPECT_EQ(ZorTestText(text).substr(0, 4), u"*** ");
            // As far from the right edge as from the left.
            const Insets edit = InsetsOf(Tab::kErrorEdit);
            EXPECT_EQ(edit.right, edit.left);
        }
    }
    // The loop ended on the located row, so the open button is enabled and one click reaches the
    // node exactly once.
    EXPECT_EQ(model_->showErrorCalls, 0);
    ClickControl(Tab::kOpenErrorButton);
    EXPECT_EQ(model_->showErrorCalls, 1);
}

TEST_F(ModelTabsPerformanceTest, AClosedTabAnswersTheStoredFlagOrWhatItShowedLast)
{
    model_->modelCurve = Curve(u"Model1", 0.12, false);
    model_->showIndex = false;
    tab_ = ZorNew<Tab>(key_.Get());
    // Before any panel opens, the tab answers the node's current flag each time it is asked, as
    // the next line shows.
    EXPECT_FALSE(tab_->GetShowIndexPerformance());
    model_->showIndex = true;
    EXPECT_TRUE(tab_->GetShowIndexPerformance());

    Open();
    // The node's flag is true, so this click unchecks the box; after closing, the tab answers that
    // last shown false rather than the node's true.
    ClickControl(Tab::kShowIndexCheck);
    ClosePanel();
    const ZorTraceCapture traces; // asking a closed tab is traced
    EXPECT_FALSE(tab_->GetShowIndexPerformance());
    EXPECT_EQ(traces.Count(), 1u);
}

TEST_F(ModelTabsPerformanceTest, HelpShowsTheModelTopic)
{
    const auto help = ZorNew<CHelpRecorder>();
    tab_ = ZorNew<Tab>(key_.Get());
    EXPECT_TRUE(tab_->GetHelpTopic(help.Get()));
    // The recorder receives exactly one topic.
    EXPECT_EQ(help->topics, std::vector<std::u16string>{u"Node.Model.htm"});
}
