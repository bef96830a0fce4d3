// The model's tabs over a real model node in a project, where its results,
// their currency and its run input are the node's own.
#include "desktop/Application/ApplicationResources.h"
#include "desktop/Controls/ModelPerformance/ModelPerformanceProcedure.h"
#include "desktop/Nodes/Model/Tabs/PerformanceTab.h"
#include "desktop/Nodes/Model/Tabs/SelfTestTab.h"
#include "desktop/Nodes/Model/Tabs/SettingsTab.h"
#include "desktop/tests/ModelProject.h"
#include "desktop/tests/ModelTabsDouble.h"
#include "desktop/tests/TabFixture.h"

#include "platform/ui/Controls.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Resource.h"
#include "testing/runtime/FakeModel.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"
#include "ui/Frame/Window/WindowProc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace qmde_test;

namespace {

// Registers the templates of the performance, settings and self-test tabs, and closes any open
// panel when the test object is destroyed.
class ModelTabsOnModelNodeTest : public TabTest {
protected:
    ModelTabsOnModelNodeTest()
    {
        CQmdeModelPerformanceCallback::AddResources(Instance());
        CQmdeModelConfigCallback::AddResources(Instance());
        CQmdeModelTestCallback::AddResources(Instance());
    }
    ~ModelTabsOnModelNodeTest() override { ClosePanel(); }

    // Whether each charted curve is drawn faded.
    std::vector<bool> ChartedFaded() const
    {
        std::vector<bool> out;
        // The chart's window procedure is reached through its window. With no frame, no such
        // procedure or no data, the result is empty.
        const auto frame = Control<IZorUiWinFrame>(CQmdeModelPerformanceCallback::kChartId);
        CZorPtr<IZorUiWinProcedure> procedure;
        if (frame)
            ZorUiFindWindowProcedure(frame->GetHwnd(), procedure);
        const auto* chart = dynamic_cast<CQmdlModelPerformanceProcedure*>(procedure.Get());
        for (uint64_t k = 0; chart && chart->Data() && k < chart->Data()->GetCurveCount(); ++k) {
            CZorPtr<IQmrtPerformanceInfo> curve;
            chart->Data()->GetCurve(k, curve);
            // One flag per curve, in the chart's curve order.
            out.push_back(curve->IsDimmed());
        }
        return out;
    }

    ModelProject project_;
};

} // namespace

TEST_F(ModelTabsOnModelNodeTest, OutdatedResultsChartFaded)
{
    // Results of mode 0 stored for the unedited sources are current, so both curves are drawn
    // normally.
    project_.Store(project_.RunResults(0));
    const auto current = ZorNew<CQmdeModelPerformanceCallback>(project_.model.Get());
    OpenPanel(current.Get());
    EXPECT_EQ(ChartedFaded(), (std::vector<bool>{false, false}));

    // Editing the main source outdates the stored results, and a tab built afterwards fades both
    // curves.
    project_.EditSource(project_.main.Get(), u"x = 2;\r\n");
    const auto outdated = ZorNew<CQmdeModelPerformanceCallback>(project_.model.Get());
    OpenPanel(outdated.Get());
    EXPECT_EQ(ChartedFaded(), (std::vector<bool>{true, true}));
}

TEST_F(ModelTabsOnModelNodeTest, NewIterationsFromTheSettingsTabOutdateTheResults)
{
    project_.Store(project_.RunResults(0));
    ASSERT_TRUE(project_.Model()->AreResultsCurrent(0, nullptr));
    const auto tab = ZorNew<CQmdeModelConfigCallback>(project_.model.Get());
    OpenPanel(tab.Get());
    const auto edit = Control<IZorUiEditControl>(CQmdeModelConfigCallback::kIterationsEdit);
    ASSERT_TRUE(edit);
    // Typing 250 into the iterations edit is read back through GetConfig as the tab's
    // configuration.
    edit->SetText(u"250");
    CZorPtr<IQmrtAtomicConfig> config;
    tab->GetConfig(config);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->GetMaxDiscreteIterations(), 250u);
    // The test applies the count to the project itself, and the results stored for the earlier
    // count are then no longer current.
    project_.EditIterations(config->GetMaxDiscreteIterations());
    EXPECT_FALSE(project_.Model()->AreResultsCurrent(0, nullptr));
}

TEST_F(ModelTabsOnModelNodeTest, TheSelfTestCompilesTheNodesOwnSources)
{
    // The fake entry counts compilations and keeps the last sources it was given, and its model
    // declares one generic variable, G.
    QmrtFakeModelEntry fake;
    // By kNarrowIndexSpread, a mean of 3.5, half way between indexes 3 and 4, keeps draws on index
    // 3, the value expected below.
    fake.Model().AddGenericVariable(u"G", 5, 3.5, kNarrowIndexSpread);
    const auto tab = ZorNew<CQmdeModelTestCallback>(project_.model.Get());
    OpenPanel(tab.Get());
    // Opening the tab compiles exactly once, and the sources passed are checked to be present.
    EXPECT_EQ(fake.CompileCount(), 1);
    ASSERT_TRUE(fake.LastSources());
    CZorPtr<IZorObjectMap> discrete;
    CZorPtr<IZorObjectMap> real;
    EXPECT_FALSE(tab->GetTestValues(discrete, real));
    EXPECT_EQ(Entry(discrete.Get(), u"G"), 3.0);
    ClosePanel();
}

// The messages and texts that the user reads on several lines: each a
// multi-line, read-only edit in its registered template.
TEST(ModelTabsResourcesTest, TheReadOnlyTextsOfSeveralLinesAreMultiLineEdits)
{
    namespace pui = zor::platform::ui;
    const auto instance = pui::GetModuleHandleW(nullptr);
    QmdeAddApplicationResources(instance);
    struct Edit {
        uint16_t dialog;
        int control;
    };
    // Each pair names a dialog template and a control in it, which must be a read-only multi-line
    // edit.
    for (const Edit& edit : {Edit{29002, 1002}, Edit{133, 1040}, Edit{5, 1002}, Edit{29016, 1002}, Edit{115, 1003},
                             Edit{131, 65000}}) {
        SCOPED_TRACE(std::to_string(edit.dialog) + ", " + std::to_string(edit.control));
        const auto dialog = pui::FindResourceOf<pui::DialogTemplate>(instance, pui::ResourceKind::Dialog, edit.dialog);
        ASSERT_TRUE(dialog);
        const auto item = std::find_if(dialog->items.begin(), dialog->items.end(),
                                       [&](const pui::DialogItemTemplate& it) { return it.id == edit.control; });
        ASSERT_NE(item, dialog->items.end());
        // The window class is named regardless of case.
        std::u16string className = item->className;
        // Lower-cases ASCII letters only, so EDIT or Edit compares as edit.
        std::transform(className.begin(), className.end(), className.begin(),
                       [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; });
        EXPECT_EQ(className, u"edit");
        // Both style bits must be set; any other bits are ignored.
        EXPECT_EQ(item->style & (pui::ES_MULTILINE | pui::ES_READONLY), pui::ES_MULTILINE | pui::ES_READONLY);
    }
}

TEST(ModelTabsResourcesTest, TheApplicationRegistersTheTabsAndTheDialog)
{
    const auto instance = zor::platform::ui::GetModuleHandleW(nullptr);
    QmdeAddApplicationResources(instance);
    // Each listed dialog id must have template data once the application's resources are added.
    for (const uint16_t id : {5, 29016, 131, 132, 133, 134, 29019})
        EXPECT_TRUE(zor::platform::ui::FindResourceData(instance, zor::platform::ui::ResourceKind::Dialog, id)) << id;
}
