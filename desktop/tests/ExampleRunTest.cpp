// Every example the wizard offers, end to end and offline: chosen in the
// examples wizard over the real application in the explorer's main window,
// optimized to current results, shown on the strategy's Performance tab and
// turned into broker instructions, with every series read from a generated
// download cache. Each example is a test of its own.
#include "client/runtime/Execution/ProcessReaper.h"
#include "client/runtime/Quotes/QuotesInterface.h"
#include "desktop/Application/ApplicationResources.h"
#include "desktop/Controls/ModelPerformance/ModelPerformanceControl.h"
#include "desktop/Controls/ModelPerformance/ModelPerformanceDraw.h"
#include "desktop/Controls/ModelPerformance/ModelPerformanceProcedure.h"
#include "desktop/Examples/ExampleCatalogue.h"
#include "desktop/Examples/ExamplePages.h"
#include "desktop/MainTree/Callback/CommandIds.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/Nodes/Broker/NodeBroker.h"
#include "desktop/Nodes/Instruction/NodeManualInstruction.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "desktop/Nodes/Model/Tabs/SelfTestTab.h"
#include "desktop/Nodes/Modelling/NodeModelling.h"
#include "desktop/Nodes/Modelling/Tabs/CumulativePerformanceTab.h"
#include "desktop/tests/ChartProbe.h"
#include "desktop/tests/DesktopMainWindow.h"
#include "desktop/tests/ExampleCache.h"
#include "desktop/tests/KnownTraces.h"
#include "desktop/tests/TimerTicks.h"
#include "desktop/tests/WizardSteps.h"
#include "explorer/Project/ProjectControl/ProjectControl.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "platform/Text/CodePage.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/Resource.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/Window.h"
#include "project/storage/Configuration/DbCsvStdConfiguration.h"
#include "project/storage/Settings/ProgramSettings.h"
#include "testing/explorer/PropertiesPane.h"
#include "testing/ui/UiTesting.h"
#include "ui/Frame/Control/Text/TextControl.h"
#include "ui/Frame/Window/WindowProc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

using qmde_test::kReleasedProcessesTimeout;

// The category buttons that lead from the category page to the page that
// offers the example.
std::vector<int> CategoriesTo(uint64_t exampleId)
{
    switch (exampleId) {
    case 63001:
        return {63031};
    case 63002:
    case 63004:
        return {63026, 63021};
    case 63008:
    case 63009:
        return {63026, 63017};
    case 63020:
    case 63022:
        return {63027};
    default:
        return {63026};
    }
}

class ExampleRunTest : public qmde_test::DesktopMainWindowTest,
                       public ::testing::WithParamInterface<const QmdeExampleEntry*> {
protected:
    ExampleRunTest() : DesktopMainWindowTest(Examples::Built) {}

    // The program's resources are registered once per process and kept,
    // and so is the quote cache's lock once broker instructions were
    // calculated: made before the leak check counts.
    static void SetUpTestSuite()
    {
        CZorPtr<IZorRc> rc;
        (void)ZorNew<CQmquInterface>(nullptr, nullptr, rc);
        const pui::HINSTANCE instance = pui::GetModuleHandleW(nullptr);
        QmdeAddApplicationResources(instance);
        QmdeAddExamplePages(instance);
    }

    void SetUp() override
    {
        DesktopMainWindowTest::SetUp();
        const QmdeExampleEntry& example = *GetParam();
        ASSERT_TRUE(cache_.Ready());
        if (example.prices == QmdeExamplePrices::Downloaded) {
            qmde_test::ExampleCacheContent content;
            content.symbols.assign(example.symbols.begin(), example.symbols.end());
            content.series.assign(example.economicSeries.begin(), example.economicSeries.end());
            content.years = example.historyYears;
            ASSERT_FALSE(cache_.Fill(content));
        }
        // The wizard is opened by the test, not by the start-up.
        ASSERT_TRUE(QmxxSetShowExamplesWizardAtStartup(false));
        fileDialogAnswer = Path("example.zeq");
        // Wide enough for the Performance tab's chart.
        Start(nullptr, 1000, 700);
    }

    void TearDown() override
    {
        Close();
        ZorDbCsvReleaseStdConfiguration();
        // Finished runs end their threads on their own.
        EXPECT_TRUE(QmrtWaitForReleasedProcesses(kReleasedProcessesTimeout));
        DesktopMainWindowTest::TearDown();
    }

    // "&Examples ...", then through the wizard's pages to the example.
    void OpenThroughTheWizard(uint64_t exampleId)
    {
        std::vector<Step> presses{qmde_test::PressInWizard(pui::ID_WIZNEXT)};
        for (const int category : CategoriesTo(exampleId)) {
            presses.push_back(qmde_test::PressInWizard(category));
            presses.push_back(qmde_test::PressInWizard(pui::ID_WIZNEXT));
        }
        presses.push_back(qmde_test::PressInWizard(static_cast<int>(exampleId)));
        presses.push_back(qmde_test::PressInWizard(pui::ID_WIZFINISH));
        dialogSteps.push_back(std::move(presses));
        Command(kQmdeCmdExamples);
        uitest::ResetLoopScript();
    }

    // Lets the main window's timer tick until done answers true; false when
    // the deadline passed first, which stops a run still held.
    bool TickUntil(const std::function<bool()>& done) { return qmde_test::TickUntil(app->callback, done); }

    CZorPtr<IZorStnKey> Top() const
    {
        return app->storage ? XQmdeStorageRoot::GetProjectTop(app->storage.Get()) : nullptr;
    }
    // The first node of the class in the project tree.
    CZorPtr<IZorStnKey> Find(uint64_t classId) const
    {
        CZorPtr<IZorArray> keys;
        XZorUiExpTreeControl::FindChildrenByClass(classId, false, Top().Get(), keys);
        return keys && keys->GetCount() ? ZorArrayGetAs<IZorStnKey>(keys.Get(), 0) : nullptr;
    }
    CZorPtr<IQmdeNodeModelling> Strategy() const
    {
        return CZorPtr<IQmdeNodeModelling>::Query(ZorUiExpNodeOf(Find(kQmdeNodeModellingClassId).Get()));
    }
    void Select(IZorStnKey* key)
    {
        app->control->SelectNode(key);
        uitest::RunUntilIdle();
    }
    // The panel of the shown property's tab (0 the first).
    CZorPtr<IZorUiWindow> Panel(int tab) const
    {
        CZorPtr<IZorUiFrame> panel;
        Window()->GetControl(ZorUiExpPropertiesId + 1 + tab, panel);
        return CZorPtr<IZorUiWindow>::Query(panel);
    }

    void ClickTab(int index) { ZorTestClickPropertiesTab(Window(), index); }
    CZorPtr<IZorUiFrame> Control(uint64_t id) const
    {
        CZorPtr<IZorUiFrame> control;
        Window()->GetControl(id, control);
        return control;
    }

    // From the model's Self Test tab: the ratio of the generated history
    // shows there, and a price table per symbol lies where the self-test
    // price source reads them.
    void GenerateHistoricalData()
    {
        const auto model = Find(kQmdeNodeModelClassId);
        ASSERT_TRUE(model);
        Select(model.Get());
        ClickTab(2);
        const auto panel = Panel(2);
        ASSERT_TRUE(panel);
        const auto ratio = [&panel] {
            CZorPtr<IZorUiFrame> frame;
            panel->GetControl(CQmdeModelTestCallback::kRatioText, frame);
            CZorPtr<IZorString> text;
            if (const auto label = CZorPtr<IZorUiTextControl>::Query(frame))
                label->GetText(text);
            return text ? std::u16string(XZorString::View(text)) : std::u16string();
        };
        const std::u16string before = ratio();
        Command(kQmdeCmdGenerateHistory);
        ASSERT_TRUE(app->callback->HoldsRunProcess()) << "no history run started";
        ASSERT_TRUE(TickUntil([this] { return !app->callback->HoldsRunProcess(); })) << "history still running";
        EXPECT_NE(ratio(), before) << "no ratio arrived";
        CZorPtr<IZorString> folder;
        QmxxGetHistoricalSelfTestCsvPath(folder, false);
        const std::filesystem::path prices =
            std::filesystem::path(zor::platform::Utf16ToUtf8(XZorString::View(folder))) / "Price";
        for (const std::u16string_view symbol : GetParam()->symbols)
            EXPECT_TRUE(std::filesystem::exists(prices / (zor::platform::Utf16ToUtf8(symbol) + ".csv")))
                << zor::platform::Utf16ToUtf8(symbol);
    }

    // A column of the strategy, drawn at full strength while its results
    // are current, inside the chart's plot.
    void ExpectAShadedStrategyColumn()
    {
        const auto strategy = Find(kQmdeNodeModellingClassId);
        Select(strategy.Get());
        ClickTab(0);
        const auto panel = Panel(0);
        ASSERT_TRUE(panel) << "no Performance tab";
        CZorPtr<IZorUiFrame> chartFrame;
        panel->GetControl(CQmdeCumulativePerformanceCallback::kChartId, chartFrame);
        const auto chartWindow = CZorPtr<IZorUiWinFrame>::Query(chartFrame);
        ASSERT_TRUE(chartWindow) << "no chart: the tab shows no results";
        const pui::HWND window = chartWindow->GetHwnd();
        CZorPtr<IZorUiWinProcedure> procedure;
        ZorUiFindWindowProcedure(window, procedure);
        auto* chart = dynamic_cast<CQmdlModelPerformanceProcedure*>(procedure.Get());
        ASSERT_TRUE(chart && chart->Data());
        const uitest::Snapshot shot(window);
        const qmde_test::ChartLayout layout = qmde_test::LayOutChart(window, chart->Data());
        ASSERT_FALSE(layout.columns.empty());
        EXPECT_EQ(qmde_test::DarkestInColumn(shot, layout.columns.front(), layout.zeroRow), 0)
            << "the strategy's column is not shaded";
    }

    qmde_test::ExampleCache cache_;
    ZorScopedClock clock_{qmde_test::kExampleTestNow};
};

TEST_P(ExampleRunTest, OpensOptimizesAndCalculatesBrokerInstructionsOffline)
{
    const QmdeExampleEntry& example = *GetParam();
    // The MACD page traces its missing third button.
    const ZorTraceCapture traces;
    OpenThroughTheWizard(example.wizardId);
    ASSERT_TRUE(app->callback) << "the example did not open";
    ASSERT_TRUE(Strategy());
    if (example.prices == QmdeExamplePrices::SelfTest)
        GenerateHistoricalData();

    Command(kQmdeCmdOptimizeNow);
    ASSERT_TRUE(app->callback->HoldsRunProcess()) << "no run started";
    EXPECT_TRUE(TickUntil([this] { return !app->callback->HoldsRunProcess(); })) << "still optimizing";
    EXPECT_TRUE(Strategy()->AreResultsCurrent(0, true, nullptr)) << "no current strategy results";
    EXPECT_EQ(boxes, std::vector<Box>{});

    ExpectAShadedStrategyColumn();
    uitest::Snapshot(Hwnd()).Save("Example_" + zor::platform::Utf16ToUtf8(example.fileName));

    const auto broker = Find(kQmdeNodeBrokerClassId);
    ASSERT_TRUE(broker);
    Select(broker.Get());
    Command(kQmdeCmdCalculateInstructions);
    ASSERT_TRUE(app->callback->HoldsBrokerProcess()) << "no calculation started";
    EXPECT_TRUE(TickUntil([this] { return !app->callback->HoldsBrokerProcess(); })) << "still calculating";
    EXPECT_EQ(boxes, std::vector<Box>{});
    if (example.prices == QmdeExamplePrices::SelfTest) {
        // Its history climbs and its portfolio is mostly cash: the
        // calculation has something to buy.
        CZorPtr<IZorArray> instructions;
        XZorUiExpTreeControl::GetChildren(kQmdeNodeManualInstructionClassId, broker.Get(), instructions);
        EXPECT_TRUE(instructions && instructions->GetCount() > 0) << "no instruction under the broker";
    }
    EXPECT_EQ(cache_.Requests(), 0u);
    qmde_test::ExpectTracesOnlyFrom(traces, {u"Examples/ExampleWizard.cpp"});
}

// Every example of the catalogue that the wizard offers.
std::vector<const QmdeExampleEntry*> WizardExamples()
{
    std::vector<const QmdeExampleEntry*> out;
    for (const QmdeExampleEntry& entry : QmdeExampleCatalogue())
        if (entry.wizardId != kQmdeExampleNewProject)
            out.push_back(&entry);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Wizard, ExampleRunTest, ::testing::ValuesIn(WizardExamples()),
                         [](const ::testing::TestParamInfo<const QmdeExampleEntry*>& info) {
                             return zor::platform::Utf16ToUtf8(info.param->fileName);
                         });

} // namespace
