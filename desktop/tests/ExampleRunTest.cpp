// Every example the wizard offers, end to end and offline: chosen in the
// examples wizard over the real application in the explorer's main window,
// optimized to current results, shown on the strategy's Performance tab and
// turned into broker instructions, with every series read from a generated
// download cache. Each example is a test of its own.
#include "client/runtime/Execution/ProcessReaper.h"
#include "client/runtime/Quotes/QuotesInterface.h"
#include "core/common/System/MessageBox.h"
#include "core/common/System/ProcessReferences.h"
#include "core/common/System/System.h"
#include "core/common/System/Times/Date.h"
#include "desktop/Application/Application.h"
#include "desktop/Application/ApplicationResources.h"
#include "desktop/Controls/ModelPerformance/ModelPerformanceControl.h"
#include "desktop/Controls/ModelPerformance/ModelPerformanceDraw.h"
#include "desktop/Controls/ModelPerformance/ModelPerformanceProcedure.h"
#include "desktop/Examples/ExampleCatalogue.h"
#include "desktop/Examples/ExamplePages.h"
#include "desktop/MainTree/Callback/CommandIds.h"
#include "desktop/MainTree/Callback/ProjectCallback.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/Nodes/Broker/NodeBroker.h"
#include "desktop/Nodes/Instruction/NodeManualInstruction.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "desktop/Nodes/Model/Tabs/SelfTestTab.h"
#include "desktop/Nodes/Modelling/NodeModelling.h"
#include "desktop/Nodes/Modelling/Tabs/CumulativePerformanceTab.h"
#include "desktop/tests/ExampleCache.h"
#include "desktop/Examples/Examples.h"
#include "explorer/MainWindow/CZorUiExpMainCallback.h"
#include "explorer/Project/ProjectControl/ProjectControl.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "platform/Text/CodePage.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/Resource.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "project/storage/Configuration/DbCsvStdConfiguration.h"
#include "project/storage/Settings/ProgramSettings.h"
#include "testing/LeakCheck.h"
#include "testing/TestFolder.h"
#include "testing/ui/UiTesting.h"
#include "ui/Common/MessageBox/MessageBox.h"
#include "ui/Frame/Control/Text/TextControl.h"
#include "ui/Frame/Window/Window.h"
#include "ui/Frame/Window/WindowProc.h"
#include "ui/Session/WinSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

// Wall time an example's run may take in the test build before it fails.
constexpr std::chrono::seconds kRunLimit{100};
constexpr int64_t kReleasedProcessesTimeout = 30'000'000;
// The explorer's timer period.
constexpr int64_t kTick = 73;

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

// The shown control of that id under the sheet: ids repeat on hidden pages.
pui::HWND Shown(pui::HWND sheet, int id)
{
    struct Search {
        int id;
        pui::HWND found;
    } search{id, nullptr};
    pui::EnumChildWindows(
        sheet,
        [](pui::HWND window, pui::LPARAM lParam) -> pui::BOOL {
            auto* s = reinterpret_cast<Search*>(lParam);
            if (pui::GetDlgCtrlID(window) == s->id && pui::IsWindowVisible(window) && !s->found)
                s->found = window;
            return 1;
        },
        reinterpret_cast<pui::LPARAM>(&search));
    return search.found;
}

// The real application, with the project callback and control of the open
// project kept where the test can reach them.
class CRecordingApplication final : public CZorBaseImpl<CZorObject, IZorUiExpApplication> {
public:
    CRecordingApplication() { CQmdeApplication::Create(inner_); }

    CQmdeProjectCallback* callback = nullptr;
    CZorPtr<IZorUiExpProjectCallback> held;
    CZorPtr<IZorUiExpProjectControl> control;
    CZorPtr<IZorStnStorage> storage;

    void GetClassFactory(CZorPtr<IZorIntegerMap>& out) override { inner_->GetClassFactory(out); }
    void GetImageList(CZorPtr<IZorBase>& out) override { inner_->GetImageList(out); }
    void GetExtraList(CZorPtr<IZorArray>& out) override { inner_->GetExtraList(out); }
    void GetMessageCaption(CZorPtr<IZorString>& out) override { inner_->GetMessageCaption(out); }
    void GetFileType(CZorPtr<IZorString>& description, CZorPtr<IZorString>& extension) override
    {
        inner_->GetFileType(description, extension);
    }
    bool Initialize() override { return inner_->Initialize(); }
    void OnExit() override { inner_->OnExit(); }
    void CreateEmptyCallback(IZorUiExpEmptyControl* empty, CZorPtr<IZorUiExpEmptyCallback>& out) override
    {
        inner_->CreateEmptyCallback(empty, out);
    }
    bool InitNewProject(IZorStnStorage* projectStorage, const char16_t* name) override
    {
        return inner_->InitNewProject(projectStorage, name);
    }
    bool OpenProject(IZorString* path, IZorUiExpProjectControl* projectControl, IZorUiExpCommands* commands,
                     IZorStnStorage* projectStorage, CZorPtr<IZorUiExpProjectCallback>& out) override
    {
        const bool opened = inner_->OpenProject(path, projectControl, commands, projectStorage, out);
        held = out;
        callback = dynamic_cast<CQmdeProjectCallback*>(out.Get());
        control.Assign(projectControl);
        storage.Assign(projectStorage);
        return opened;
    }
    void OnProjectClosed(IZorUiExpProjectControl* projectControl) override
    {
        inner_->OnProjectClosed(projectControl);
        callback = nullptr;
        held = nullptr;
        control = nullptr;
        storage = nullptr;
    }
    void GetMainWindowOptions(bool& maximized, CZorPtr<IZorBase>& first, CZorPtr<IZorBase>& second) override
    {
        inner_->GetMainWindowOptions(maximized, first, second);
    }
    void GetMinTrackSize(IZorUiPoint* minimum, IZorUiPoint* maximum, CZorPtr<IZorUiPoint>& newMinimum,
                         CZorPtr<IZorUiPoint>& newMaximum) override
    {
        inner_->GetMinTrackSize(minimum, maximum, newMinimum, newMaximum);
    }
    uint64_t GetFileVersion() override { return inner_->GetFileVersion(); }
    bool AcceptFileVersion(uint64_t tag) override { return inner_->AcceptFileVersion(tag); }
    void GetHelpFile(CZorPtr<IZorString>& path, CZorPtr<IZorString>& windowType) override
    {
        inner_->GetHelpFile(path, windowType);
    }
    void ShowHelpContents(IZorUiHelp* help) override { inner_->ShowHelpContents(help); }

private:
    ~CRecordingApplication() override = default;

    CZorPtr<IZorUiExpApplication> inner_;
};

// The program's resources are registered once per process and kept, and so
// is the quote cache's lock once broker instructions were calculated: made
// before the leak check counts.
class ResourcesMade : public qmde_test::ExampleSeriesLocksMade {
protected:
    ResourcesMade()
    {
        // The quote cache's holder keeps its lock once made.
        CZorPtr<IZorRc> rc;
        (void)ZorNew<CQmquInterface>(nullptr, nullptr, rc);
        const pui::HINSTANCE instance = pui::GetModuleHandleW(nullptr);
        QmdeAddApplicationResources(instance);
        QmdeAddExamplePages(instance);
    }
};

class ExampleRunTest : public ZorTestFolder<ZorLeakChecked<ResourcesMade>>,
                       public ::testing::WithParamInterface<const QmdeExampleEntry*> {
protected:
    ExampleRunTest() : ZorTestFolder("examples") {}

    void SetUp() override
    {
        ZorTestFolder::SetUp();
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

        session_ = ZorNew<CZorUiWinSession>(pui::GetModuleHandleW(nullptr));
        previousBox_ = XZorUiMessageBox::Install();
        pui::SetMessageBoxHook([this](pui::HWND, std::u16string_view caption, std::u16string_view text, pui::UINT) {
            boxes_.push_back(std::u16string(caption) + u": " + std::u16string(text));
            return pui::IDOK;
        });
        pui::SetFileDialogHook(
            [this](const pui::OPENFILENAMEW&, bool) -> std::optional<std::u16string> { return Path("example.zeq"); });
        app_ = ZorNew<CRecordingApplication>();
        main_ = CreateExpMainCallback(app_.Get());
        ZorUiWindowRecord record;
        record.callback = main_;
        record.resizable = true;
        record.width = 1000;
        record.height = 700;
        ZorUiCreateWindow(record, window_);
        session_->SetMainWindow(Hwnd());
        uitest::RunUntilIdle();
    }

    void TearDown() override
    {
        if (window_)
            window_->Destroy();
        uitest::RunUntilIdle();
        window_.Reset();
        main_.Reset();
        app_.Reset();
        ZorUiSetMessageBoxHandler(previousBox_);
        pui::ClearTestHooks();
        session_.Reset();
        ZorProcessReferenceSet(ZorProcessReference::UiSession, nullptr);
        // As the entry routine does once its loop has ended.
        ZorProcessReferenceSet(ZorProcessReference::HelpObject, nullptr);
        ZorDbCsvReleaseStdConfiguration();
        // Finished runs end their threads on their own.
        EXPECT_TRUE(QmrtWaitForReleasedProcesses(kReleasedProcessesTimeout));
        ZorTestFolder::TearDown();
    }

    pui::HWND Hwnd() const
    {
        const auto frame = CZorPtr<IZorUiWinFrame>::Query(window_);
        return frame ? frame->GetHwnd() : nullptr;
    }
    void Command(uint64_t command)
    {
        window_->SendCommand(command, 0);
        uitest::RunUntilIdle();
    }

    // "&Examples ...", then through the wizard's pages to the example.
    void OpenThroughTheWizard(uint64_t exampleId)
    {
        std::vector<int> presses{pui::ID_WIZNEXT};
        for (const int category : CategoriesTo(exampleId)) {
            presses.push_back(category);
            presses.push_back(pui::ID_WIZNEXT);
        }
        presses.push_back(static_cast<int>(exampleId));
        presses.push_back(pui::ID_WIZFINISH);
        pui::SetModalDialogHook([presses](pui::HWND sheet) {
            // Only the wizard's sheet: a dialog the open shows must not get
            // the presses. The hook goes with its captures, so they are
            // taken first.
            const std::vector<int> steps = presses;
            pui::SetModalDialogHook(nullptr);
            for (const int id : steps) {
                uitest::WhenIdle([sheet, id] {
                    const pui::HWND button = Shown(sheet, id);
                    ASSERT_TRUE(button) << id;
                    uitest::Click(button, pui::POINT{5, 5});
                });
            }
        });
        Command(kQmdeCmdExamples);
        uitest::ResetLoopScript();
    }

    // Lets the explorer's timer tick until done answers true or the wall
    // time runs out, which stops a run still held; answers done's last answer.
    bool TickUntil(const std::function<bool()>& done)
    {
        const auto limit = std::chrono::steady_clock::now() + kRunLimit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) {
                if (app_->callback && app_->callback->HoldsRunProcess())
                    app_->callback->StopRun();
                return false;
            }
            uitest::AdvanceClock(kTick);
            uitest::RunUntilIdle();
        }
        return true;
    }

    CZorPtr<IZorStnKey> Top() const
    {
        return app_->storage ? XQmdeStorageRoot::GetProjectTop(app_->storage.Get()) : nullptr;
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
        app_->control->SelectNode(key);
        uitest::RunUntilIdle();
    }
    // The panel of the shown property's tab (0 the first).
    CZorPtr<IZorUiWindow> Panel(int tab) const
    {
        CZorPtr<IZorUiFrame> panel;
        window_->GetControl(ZorUiExpPropertiesId + 1 + tab, panel);
        return CZorPtr<IZorUiWindow>::Query(panel);
    }

    void ClickTab(int index)
    {
        const auto strip = CZorPtr<IZorUiWinFrame>::Query(Control(ZorUiExpPropertiesId));
        ASSERT_TRUE(strip);
        pui::RECT rect;
        ASSERT_TRUE(pui::SendMessageW(strip->GetHwnd(), pui::TCM_GETITEMRECT, static_cast<pui::WPARAM>(index),
                                      reinterpret_cast<pui::LPARAM>(&rect)));
        uitest::Click(strip->GetHwnd(), {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
        uitest::RunUntilIdle();
    }
    CZorPtr<IZorUiFrame> Control(uint64_t id) const
    {
        CZorPtr<IZorUiFrame> control;
        window_->GetControl(id, control);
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
        ASSERT_TRUE(app_->callback->HoldsRunProcess()) << "no history run started";
        ASSERT_TRUE(TickUntil([this] { return !app_->callback->HoldsRunProcess(); })) << "history still running";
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
        pui::RECT client{};
        pui::GetClientRect(window, &client);
        const pui::HDC dc = pui::GetDC(window);
        {
            const auto font = QmdlChartFont();
            XQmdlModelPerformanceDraw painter(chart->Data(), window, dc, client, font.Get());
            painter.Draw();
            ASSERT_FALSE(painter.Columns().empty());
            const QmdlChartColumn& column = painter.Columns().front();
            const int zeroRow = painter.PixelOf(0.0, painter.Low(), painter.High());
            int darkest = 256;
            const int x = column.x + column.width / 2;
            for (int y = column.top; y < column.bottom; ++y)
                if (y != zeroRow)
                    darkest = std::min<int>(darkest, shot.Pixel(x, y) & 0xFF);
            EXPECT_EQ(darkest, 0) << "the strategy's column is not shaded";
        }
        pui::ReleaseDC(window, dc);
    }

    qmde_test::ExampleCache cache_;
    ZorScopedClock clock_{qmde_test::kExampleTestNow};
    CZorPtr<IZorUiWinSession> session_;
    ZorUiMessageBoxHandler previousBox_ = nullptr;
    CZorPtr<CRecordingApplication> app_;
    CZorPtr<IZorUiWindowCallback> main_;
    CZorPtr<IZorUiWindow> window_;
    std::vector<std::u16string> boxes_;
};

TEST_P(ExampleRunTest, OpensOptimizesAndCalculatesBrokerInstructionsOffline)
{
    const QmdeExampleEntry& example = *GetParam();
    OpenThroughTheWizard(example.wizardId);
    ASSERT_TRUE(app_->callback) << "the example did not open";
    ASSERT_TRUE(Strategy());
    if (example.prices == QmdeExamplePrices::SelfTest)
        GenerateHistoricalData();

    Command(kQmdeCmdOptimizeNow);
    ASSERT_TRUE(app_->callback->HoldsRunProcess()) << "no run started";
    EXPECT_TRUE(TickUntil([this] { return !app_->callback->HoldsRunProcess(); })) << "still optimizing";
    EXPECT_TRUE(Strategy()->AreResultsCurrent(0, true, nullptr)) << "no current strategy results";
    EXPECT_EQ(boxes_, std::vector<std::u16string>{});

    ExpectAShadedStrategyColumn();
    uitest::Snapshot(Hwnd()).Save("Example_" + zor::platform::Utf16ToUtf8(example.fileName));

    const auto broker = Find(kQmdeNodeBrokerClassId);
    ASSERT_TRUE(broker);
    Select(broker.Get());
    Command(kQmdeCmdCalculateInstructions);
    ASSERT_TRUE(app_->callback->HoldsBrokerProcess()) << "no calculation started";
    EXPECT_TRUE(TickUntil([this] { return !app_->callback->HoldsBrokerProcess(); })) << "still calculating";
    EXPECT_EQ(boxes_, std::vector<std::u16string>{});
    if (example.prices == QmdeExamplePrices::SelfTest) {
        // Its history climbs and its portfolio is mostly cash: the
        // calculation has something to buy.
        CZorPtr<IZorArray> instructions;
        XZorUiExpTreeControl::GetChildren(kQmdeNodeManualInstructionClassId, broker.Get(), instructions);
        EXPECT_TRUE(instructions && instructions->GetCount() > 0) << "no instruction under the broker";
    }
    EXPECT_EQ(cache_.Requests(), 0u);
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
