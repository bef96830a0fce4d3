// The program's main road, step by step as a user walks it: the examples
// wizard at the first start, the self-test example, its generated history,
// its optimization, and the end of the program with nothing left behind.
// Each step is checked before the next and ends with a picture named by it.
#include "desktop/acceptance/ProgramDriver.h"

#include "client/runtime/Execution/ProcessReaper.h"
#include "desktop/Application/ApplicationBitmaps.h"
#include "desktop/Nodes/Model/ModelNode.h"
#include "desktop/Nodes/Model/Tabs/SelfTestTab.h"
#include "desktop/Nodes/Modelling/ModellingNode.h"
#include "explorer/MainWindow/CZorUiExpMainCallback.h"
#include "platform/Text/CodePage.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "testing/HttpTestServer.h"

#include <cstdio>
#include <string>

namespace velmora_acceptance {
namespace {

// The wizard: the introduction's title, each choice page's heading, the
// category "Self Tests" and its one example.
constexpr int kWizardTitle = 61000;
constexpr int kWizardHeading = 62000;
constexpr int kSelfTests = 63031;
constexpr int kOtherCategory = 63026;
constexpr int kSelfTestExample = 63001;
// The model's tabs in the order they are shown.
constexpr int kSelfTestTab = 2;
// The open project's menu bar.
constexpr int kFileMenu = 0;
constexpr int kExecutionMenu = 2;
// Microseconds to wait for the runtime's threads at the end: they must be
// gone already.
constexpr int64_t kNoWait = 1000;
// What the progress bar fills its strip with.
constexpr pui::COLORREF kProgressFill = pui::RGB(0, 0, 51);
constexpr std::u16string_view kNoRatioYet = u"(will be calculated after data generation)";

// The run's progress bar: the strip along the top of the main window. The
// first property tab's panel, also a child of the main window, carries the
// same control id, so the strip is told apart by where it lies.
pui::HWND ProgressBar()
{
    const pui::HWND main = MainWindow();
    struct Search {
        pui::HWND main;
        pui::HWND found;
    } search{main, nullptr};
    pui::EnumChildWindows(
        main,
        [](pui::HWND window, pui::LPARAM lParam) -> pui::BOOL {
            auto* s = reinterpret_cast<Search*>(lParam);
            pui::RECT area{};
            pui::GetWindowRect(window, &area);
            pui::POINT topLeft{area.left, area.top};
            pui::ScreenToClient(s->main, &topLeft);
            if (!s->found && pui::GetAncestor(window, pui::GA_PARENT) == s->main &&
                pui::GetDlgCtrlID(window) == static_cast<int>(ZorUiExpProgressId) && pui::IsWindowVisible(window) &&
                topLeft.x == 0 && topLeft.y == 0)
                s->found = window;
            return 1;
        },
        reinterpret_cast<pui::LPARAM>(&search));
    return search.found;
}

std::u16string Shown(int id)
{
    const pui::HWND main = MainWindow();
    const pui::HWND control = main ? ShownControl(main, id) : nullptr;
    return control ? WindowText(control) : std::u16string();
}

pui::RECT ClientArea(pui::HWND window)
{
    pui::RECT area{};
    pui::GetClientRect(window, &area);
    return area;
}

// Pixels that differ between the two controls' left squares, where a radio
// button draws its mark.
int MarkDifference(pui::HWND first, pui::HWND second)
{
    const pui::testing::Snapshot a(first);
    const pui::testing::Snapshot b(second);
    const int side = std::min(a.Height(), b.Height());
    int differing = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            differing += a.Pixel(x, y) != b.Pixel(x, y) ? 1 : 0;
    return differing;
}

// The text a "%.2g" format gives for the value the text reads as.
std::u16string TwoDigits(const std::u16string& text)
{
    const double value = std::stod(zor::platform::Utf16ToUtf8(text));
    char formatted[32];
    std::snprintf(formatted, sizeof formatted, "%.2g", value);
    return zor::platform::Utf8ToUtf16(formatted);
}

class RoadTest : public ProgramTest {
protected:
    pui::HWND WizardButton(int id) const { return pui::GetDlgItem(Dialog(), id); }
    pui::HWND WizardChoice(int id) const { return Dialog() ? ShownControl(Dialog(), id) : nullptr; }
    // A node's row shows one of its two icons, by whether it is expanded.
    static std::optional<TreeRow> RowOfKind(std::uint64_t collapsed, std::uint64_t expanded)
    {
        for (TreeRow& row : VisibleRows())
            if (row.image == TreeImage(collapsed) || row.image == TreeImage(expanded))
                return std::move(row);
        return std::nullopt;
    }
    static std::optional<TreeRow> ModelRow()
    {
        return RowOfKind(CQmdeNodeModel::kCollapsedImage, CQmdeNodeModel::kExpandedImage);
    }
    static std::optional<TreeRow> StrategyRow()
    {
        return RowOfKind(CQmdeNodeModelling::kImage, CQmdeNodeModelling::kExpandedImage);
    }

    void Road1ExampleFromTheWizard()
    {
        Step("1 the wizard opens by itself", [this] { return Dialog() && WizardChoice(kWizardTitle); },
             [this] { ClickControl(WizardButton(pui::ID_WIZNEXT)); });
        Step("1 categories", [this] { return WizardChoice(kSelfTests) != nullptr; },
             [this] { ClickControl(WizardChoice(kSelfTests)); });
        Step("1 self tests chosen", [this] { return IsChecked(WizardChoice(kSelfTests)); },
             [this] {
                 const pui::HWND heading = WizardChoice(kWizardHeading);
                 ASSERT_TRUE(heading);
                 EXPECT_GT(pui::testing::Snapshot(heading).CountDark(ClientArea(heading)), 20) << "heading text";
                 EXPECT_GT(MarkDifference(WizardChoice(kSelfTests), WizardChoice(kOtherCategory)), 4)
                     << "the checked radio looks like the others";
                 Picture(Dialog(), "road-1-wizard");
                 ClickControl(WizardButton(pui::ID_WIZNEXT));
             });
        Step("1 self test examples", [this] { return WizardChoice(kSelfTestExample) != nullptr; },
             [this] { ClickControl(WizardChoice(kSelfTestExample)); });
        Step("1 example chosen",
             [this] {
                 return IsChecked(WizardChoice(kSelfTestExample)) && pui::IsWindowEnabled(WizardButton(pui::ID_WIZFINISH));
             },
             [this] { ClickControl(WizardButton(pui::ID_WIZFINISH)); });
        Step("1 example open", [this] { return !Dialog() && StrategyRow(); },
             [this] {
                 EXPECT_EQ(WindowText(MainWindow()), u"Velmora");
                 Picture(MainWindow(), "road-1-example");
                 // The strategy opens to show its models.
                 if (!ModelRow())
                     pui::testing::DoubleClick(TreeControl(), Centre(StrategyRow()->text));
             });
    }

    void Road2GeneratedHistory()
    {
        Step("2 model row", [] { return ModelRow().has_value(); },
             [] { pui::testing::Click(TreeControl(), Centre(ModelRow()->text)); });
        Step("2 model selected", [] { return ModelRow()->selected && ClickPropertyTab(kSelfTestTab); }, [] {});
        Step("2 self test tab", [] { return !Shown(static_cast<int>(CQmdeModelTestCallback::kCmdGenerate)).empty(); },
             [this] {
                 EXPECT_EQ(Shown(static_cast<int>(CQmdeModelTestCallback::kRatioText)), kNoRatioYet);
                 ExpectFileDialog(Path("selftest.zeq"));
                 ClickControl(ShownControl(MainWindow(), static_cast<int>(CQmdeModelTestCallback::kCmdGenerate)));
             });
        Step("2 ratio",
             [] {
                 const std::u16string ratio = Shown(static_cast<int>(CQmdeModelTestCallback::kRatioText));
                 // The run ends one poll after its last message: the strip goes then.
                 return !ratio.empty() && ratio != kNoRatioYet && !ProgressBar();
             },
             [this] {
                 EXPECT_EQ(WindowText(MainWindow()), Path("selftest.zeq") + u" - Velmora");
                 const std::u16string ratio = Shown(static_cast<int>(CQmdeModelTestCallback::kRatioText));
                 EXPECT_EQ(ratio, TwoDigits(ratio));
                 const pui::testing::Snapshot tree(TreeControl());
                 for (const TreeRow& row : VisibleRows())
                     EXPECT_GT(tree.CountDark(row.text), 0) << "no label pixels in " << zor::platform::Utf16ToUtf8(row.label);
                 EXPECT_GT(CountColour(tree, ModelRow()->icon, kQmdeMarkGrey), 4) << "the not-current mark";
                 const pui::HWND ratioText = ShownControl(MainWindow(), static_cast<int>(CQmdeModelTestCallback::kRatioText));
                 EXPECT_GT(pui::testing::Snapshot(ratioText).CountDark(ClientArea(ratioText)), 0);
                 Picture(MainWindow(), "road-2-historical-data");
             },
             120s);
    }

    void Road3Optimization()
    {
        Step("3 optimize now", [] { return MenuItem(kExecutionMenu, u"Optimize &Now").value_or(pui::MenuItemView{}).enabled; },
             [] { EXPECT_TRUE(ChooseMenuItem(kExecutionMenu, u"Optimize &Now")); });
        Step("3 running",
             [] {
                 const int running = TreeOverlay(CQmdeNodeModel::kRunningOverlay);
                 const pui::HWND bar = ProgressBar();
                 // Waits for the first progress the bar shows in its fill colour.
                 return bar && ModelRow() && ModelRow()->overlay == running && StrategyRow()->overlay == running &&
                        CountColour(pui::testing::Snapshot(bar), ClientArea(bar), kProgressFill) > 0;
             },
             [this] {
                 const pui::HWND bar = ProgressBar();
                 const pui::testing::Snapshot strip(bar);
                 EXPECT_GT(strip.CountDark(ClientArea(bar)), 20) << "the caption \"Optimization Progress:\"";
                 const pui::testing::Snapshot tree(TreeControl());
                 EXPECT_GT(CountColour(tree, ModelRow()->icon, kQmdeMarkSand), 4) << "the hourglass";
                 EXPECT_TRUE(MenuItem(kExecutionMenu, u"Cancel Optimization").value_or(pui::MenuItemView{}).enabled);
                 Picture(MainWindow(), "road-3-running");
             });
        Step("3 optimized",
             [] { return !ProgressBar() && !MenuItem(kExecutionMenu, u"Cancel Optimization").value_or(pui::MenuItemView{}).enabled; },
             [this] {
                 ASSERT_TRUE(ModelRow() && StrategyRow());
                 EXPECT_EQ(StrategyRow()->overlay, 0);
                 const int valid = TreeOverlay(CQmdeNodeModel::kResultsValidOverlay);
                 for (const TreeRow& row : VisibleRows()) {
                     if (row.image == TreeImage(CQmdeNodeModel::kCollapsedImage) ||
                         row.image == TreeImage(CQmdeNodeModel::kExpandedImage)) {
                         EXPECT_EQ(row.overlay, valid) << zor::platform::Utf16ToUtf8(row.label);
                     }
                 }
                 const pui::testing::Snapshot tree(TreeControl());
                 EXPECT_GT(CountColour(tree, ModelRow()->icon, kQmdeMarkGreen), 4) << "the green check";
                 Picture(MainWindow(), "road-3-optimized");
             },
             240s);
    }

    static pui::POINT Centre(pui::RECT area) { return {(area.left + area.right) / 2, (area.top + area.bottom) / 2}; }
};

TEST_F(RoadTest, FromTheWizardToExit)
{
    zor_test::HttpTestServer proxy({});
    Road1ExampleFromTheWizard();
    Road2GeneratedHistory();
    Road3Optimization();
    Step("8 exit", [] { return true; }, [] { EXPECT_TRUE(ChooseMenuItem(kFileMenu, u"E&xit")); });
    EXPECT_EQ(RunProgram({{u"CoreSize", std::int64_t{2}},
                          {u"ProxyServerAddress", u"127.0.0.1:" + zor::platform::Utf8ToUtf16(std::to_string(proxy.Port()))}}),
              0)
        << "objects left alive";
    EXPECT_TRUE(QmrtWaitForReleasedProcesses(kNoWait)) << "a runtime thread outlived the program";
    EXPECT_EQ(proxy.ConnectionCount(), 0u) << "the road reached out to the network";
}

} // namespace
} // namespace velmora_acceptance
