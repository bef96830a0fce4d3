// The program's main road, step by step as a user walks it: the examples
// wizard at the first start, the self-test example, its generated history,
// its optimization and results, broker instructions booked and undone, a
// renamed project, the project saved and opened again, and the end of the
// program with nothing left behind.
// Each step is checked before the next and ends with a picture named by it.
#include "desktop/acceptance/ProgramDriver.h"

#include "client/runtime/Execution/ProcessReaper.h"
#include "desktop/Application/ApplicationBitmaps.h"
#include "desktop/Nodes/Broker/BrokerNode.h"
#include "desktop/Nodes/Instruction/ManualInstructionNode.h"
#include "desktop/Nodes/Model/ModelNode.h"
#include "desktop/Nodes/Model/Tabs/SelfTestTab.h"
#include "desktop/Nodes/Modelling/ModellingNode.h"
#include "desktop/Nodes/Modelling/Tabs/CumulativePerformanceTab.h"
#include "desktop/Nodes/Project/DescriptionTab.h"
#include "desktop/Nodes/Project/ProjectNode.h"
#include "desktop/Nodes/Source/SourceNode.h"
#include "desktop/Nodes/Trading/CashTab.h"
#include "desktop/Nodes/Trading/NodeStock.h"
#include "desktop/Nodes/Trading/NodeTrading.h"
#include "desktop/Nodes/Trading/RealtimeUtility/StockValueTab.h"
#include "explorer/MainWindow/CZorUiExpMainCallback.h"
#include "platform/Text/CodePage.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ListView.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "testing/HttpTestServer.h"
#include "testing/NumberText.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace velmora_acceptance {
namespace {

// The wizard: the introduction's title, each choice page's heading, the
// category "Self Tests" and its one example.
constexpr int kWizardTitle = 61000;
constexpr int kWizardHeading = 62000;
constexpr int kSelfTests = 63031;
// A second category, never chosen, whose radio button serves in step 1 as the unchecked look that
// the checked "Self Tests" button must differ from.
constexpr int kOtherCategory = 63026;
constexpr int kSelfTestExample = 63001;
// The model's tabs in the order they are shown.
constexpr int kVariablesTab = 1;
// Index passed to ClickPropertyTab while the model row is selected in step 2; kVariablesTab is
// used the same way in step 4.
constexpr int kSelfTestTab = 2;
// The strategy's first tab.
constexpr int kPerformanceTab = 0;
// Control id whose text step 4 requires to match "[0-9]+ days" and whose pixels must show that
// text; it is read through Shown and ShownControl like a control id.
constexpr int kValiditySpan = 1027;
// The open project's menu bar and the items the road chooses.
constexpr int kFileMenu = 0;
// Undo and Redo come from this menu in steps 5 and 6.
constexpr int kEditMenu = 1;
constexpr int kExecutionMenu = 2;
// Menu texts are compared whole, accelerator hint and spacing included: a change in either makes
// MenuItem find nothing, and Enabled then answers false.
constexpr std::u16string_view kSave = u"&Save     Ctrl+S";
constexpr std::u16string_view kOpen = u"&Open     Ctrl+O";
constexpr std::u16string_view kUndo = u"&Undo     Ctrl+Z";
constexpr std::u16string_view kRedo = u"&Redo     Ctrl+Y";
constexpr std::u16string_view kCalculate = u"&Calculate Broker Instructions";
// The key that starts editing the selected row's label.
constexpr int kF2 = 113;
// Typed into the tree's label editor in step 6; the rename counts as done only when the project
// row's label equals this text exactly.
constexpr std::u16string_view kNewProjectName = u"Renamed Self Test";
// The edit of a source node's tab.
constexpr int kSourceEdit = 65000;
// The caption of the question whether to save the changes.
constexpr std::u16string_view kSaveChangesCaption = u"Q M D E";
// Microseconds to wait for the runtime's threads at the end: they must be
// gone already.
constexpr int64_t kNoWait = 1000;
// What the progress bar fills its strip with.
constexpr pui::COLORREF kProgressFill = pui::RGB(0, 0, 51);
// The ratio text before any history exists: step 2 expects it before Generate and waits for any
// other non-empty text as the sign that generation produced a ratio.
constexpr std::u16string_view kNoRatioYet = u"(will be calculated after data generation)";

// The run's progress bar: the strip along the top of the main window. The
// first property tab's panel, also a child of the main window, carries the
// same control id, so the strip is told apart by where it lies.
pui::HWND ProgressBar()
{
    // Tests every shown child of the main window: its direct parent must be the main window, its
    // id the progress id, and its top left, turned into main-window client coordinates, exactly
    // (0, 0). A panel with the same id at client (0, 30) fails the last test. A null answer means
    // no strip, which steps 2 and 3 read as the run having ended.
    const pui::HWND main = MainWindow();
    return FindShownChild(main, [main](pui::HWND window) {
        pui::RECT area{};
        pui::GetWindowRect(window, &area);
        pui::POINT topLeft{area.left, area.top};
        pui::ScreenToClient(main, &topLeft);
        return pui::GetAncestor(window, pui::GA_PARENT) == main &&
               pui::GetDlgCtrlID(window) == static_cast<int>(ZorUiExpProgressId) && topLeft.x == 0 && topLeft.y == 0;
    });
}

// The text of the shown control with the id under the main window, or empty when the main window
// or the control is absent, so a step's condition can treat empty as not ready yet.
std::u16string Shown(int id)
{
    const pui::HWND main = MainWindow();
    const pui::HWND control = main ? ShownControl(main, id) : nullptr;
    return control ? WindowText(control) : std::u16string();
}

// The client rectangle starts at (0, 0), so it covers the whole control when passed to a
// Snapshot's counting methods.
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
    // The square's side is the smaller of the two heights, measured from each control's left edge:
    // two buttons 13 and 15 pixels high compare 13 × 13 = 169 pixels. Step 1 requires more than 4
    // of them to differ.
    const pui::testing::Snapshot a(first);
    const pui::testing::Snapshot b(second);
    const int side = std::min(a.Height(), b.Height());
    int differing = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            differing += a.Pixel(x, y) != b.Pixel(x, y) ? 1 : 0;
    return differing;
}

// The text a "%.2g" format gives for the value the text reads as; empty
// when the text is no number.
std::u16string TwoDigits(const std::u16string& text)
{
    // Parses the text and formats it again with two significant digits; step 2 requires the shown
    // ratio to equal this, so "0.53" passes while "0.534" (which gives "0.53") fails.
    constexpr int kShownDigits = 2;
    const std::optional<double> value = ZorNumberOf(text);
    return value ? zor::platform::Utf8ToUtf16(ZorGeneralText(*value, kShownDigits)) : std::u16string();
}

// An item that MenuItem cannot find counts as disabled.
bool Enabled(int menu, std::u16string_view item)
{
    const std::optional<pui::MenuItemView> found = MenuItem(menu, item);
    return found && found->enabled;
}

// Every row of a list view, its cells by the heading of their column.
std::vector<std::map<std::u16string, std::u16string>> ListRows(pui::HWND list)
{
    // Column headings are read into 128-character buffers until LVM_GETCOLUMNW fails past the last
    // column; cells are then read per row and column into 256-character buffers. Cells are keyed
    // by heading, so two columns with the same heading leave only the later one's text in the map.
    std::vector<std::u16string> headings;
    for (int column = 0;; ++column) {
        char16_t heading[128] = {};
        pui::LVCOLUMNW record;
        record.mask = pui::LVCF_TEXT;
        record.pszText = heading;
        record.cchTextMax = 128;
        // A zero answer means no column of that index exists, which ends the heading loop.
        if (!pui::SendMessageW(list, pui::LVM_GETCOLUMNW, static_cast<pui::WPARAM>(column),
                               reinterpret_cast<pui::LPARAM>(&record)))
            break;
        headings.emplace_back(heading);
    }
    std::vector<std::map<std::u16string, std::u16string>> rows;
    const auto count = static_cast<int>(pui::SendMessageW(list, pui::LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        auto& cells = rows.emplace_back();
        for (std::size_t column = 0; column < headings.size(); ++column) {
            char16_t text[256] = {};
            pui::LVITEMW item;
            item.mask = pui::LVIF_TEXT;
            item.iItem = row;
            item.iSubItem = static_cast<int>(column);
            item.pszText = text;
            item.cchTextMax = 256;
            // The answer is not checked: a cell that cannot be read keeps its zeroed buffer and
            // maps to empty text.
            pui::SendMessageW(list, pui::LVM_GETITEMW, 0, reinterpret_cast<pui::LPARAM>(&item));
            cells[headings[column]] = text;
        }
    }
    return rows;
}

// Pixels of the area that are shades between the background's white and
// black, as a column of the performance chart is drawn, and not the red of
// its zero line.
int ShadedPixels(const pui::testing::Snapshot& picture, pui::RECT area)
{
    // Channels are taken with red in the low byte and blue in bits 16 to 23. A pixel counts when
    // red and green lie within 40 of each other, green and blue within 60, and green is strictly
    // between 16 and 224: (128, 128, 128) counts; white (255, 255, 255) fails the upper bound; the
    // zero line's red (255, 0, 0) fails the red-green test.
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const std::uint32_t colour = picture.Pixel(x, y);
            const int red = static_cast<int>(colour & 0xFF);
            const int green = static_cast<int>((colour >> 8) & 0xFF);
            const int blue = static_cast<int>((colour >> 16) & 0xFF);
            const bool grey = std::abs(red - green) < 40 && std::abs(green - blue) < 60;
            count += grey && green > 16 && green < 224 ? 1 : 0;
        }
    }
    return count;
}

// Pixels of a row's label, two lines in from its edges, in the blue of the
// selection highlight.
int HighlightPixels(const pui::testing::Snapshot& picture, const TreeRow& row)
{
    // Two lines are dropped from the top and bottom of the label, and a pixel counts when its blue
    // exceeds its red by more than 60: (40, 90, 200) counts, white does not. Step 7 sizes its
    // threshold with the same four lines left out.
    int count = 0;
    for (int y = row.text.top + 2; y < row.text.bottom - 2; ++y) {
        for (int x = row.text.left; x < row.text.right; ++x) {
            const std::uint32_t colour = picture.Pixel(x, y);
            const int red = static_cast<int>(colour & 0xFF);
            const int blue = static_cast<int>((colour >> 16) & 0xFF);
            count += blue > red + 60 ? 1 : 0;
        }
    }
    return count;
}

// A manual instruction's row reads "SYMBOL + shares" for a buy and
// "SYMBOL - shares" for a sale.
struct Instruction {
    // The symbol exactly as it appears in the label; StockRow matches the stock row's label
    // against it.
    std::u16string symbol;
    double shares = 0; // negative for a sale
};
std::optional<Instruction> InstructionIn(const std::u16string& label)
{
    // Three parts separated by single spaces: a symbol without spaces, a sign, and whole digits.
    // "ABC - 25" gives symbol "ABC" and shares -25; "ABC - 2.5" or a doubled space does not match
    // and gives no instruction.
    static const std::regex form("([^ ]+) ([+-]) ([0-9]+)");
    std::smatch parts;
    const std::string narrow = zor::platform::Utf16ToUtf8(label);
    if (!std::regex_match(narrow, parts, form))
        return std::nullopt;
    const std::optional<double> shares = ZorNumberOf(parts[3].str());
    if (!shares)
        return std::nullopt;
    // The sign is applied here, so a sale's shares come out negative.
    return Instruction{zor::platform::Utf8ToUtf16(parts[1].str()), parts[2].str() == "+" ? *shares : -*shares};
}

// The portfolio as its cash and stock tabs show it.
struct Holdings {
    // Empty until ReadHoldings has read a number from the cash tab; step 5 asserts that both
    // before_ and after_ hold one.
    std::optional<double> cash;
    double shares = 0; // of the traded symbol; 0 without its row
};

// The roads share state through the members below: traded_ and instructions_ are set in step 5 and
// read in steps 5 and 7, so the road methods must be called in their numbered order.
class RoadTest : public ProgramTest {
protected:
    // GetDlgItem finds the button even while it is hidden, whereas WizardChoice looks only among
    // shown controls and answers null when no dialog is open.
    pui::HWND WizardButton(int id) const { return pui::GetDlgItem(Dialog(), id); }
    pui::HWND WizardChoice(int id) const { return Dialog() ? ShownControl(Dialog(), id) : nullptr; }
    // A node's row shows one of its two icons, by whether it is expanded.
    static std::optional<TreeRow> RowOfKind(std::uint64_t collapsed, std::uint64_t expanded)
    {
        // Answers the first visible row, from the top, carrying either icon, so with several
        // models ModelRow gives the topmost one. Callers call it again each time rather than keep
        // a row, so selection and expansion are read fresh.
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
    static std::optional<TreeRow> ProjectRow()
    {
        return RowOfKind(CQmdeNodeProject::kCollapsedImage, CQmdeNodeProject::kExpandedImage);
    }
    // The model's source, under the model.
    static std::optional<TreeRow> SourceRow() { return RowOfKind(CQmdeNodeSource::kImage, CQmdeNodeSource::kSelectedImage); }
    static std::optional<TreeRow> BrokerRow() { return RowOfKind(CQmdeNodeBroker::kImage, CQmdeNodeBroker::kExpandedImage); }
    static std::optional<TreeRow> CashRow() { return RowOfKind(kQmdeCashImage, kQmdeCashImage); }
    // Matches on both icon and label, so it finds nothing until step 5 has set traded_.symbol from
    // the first instruction.
    std::optional<TreeRow> StockRow() const
    {
        for (TreeRow& row : VisibleRows())
            if (row.image == TreeImage(kQmdeStockImage) && row.label == traded_.symbol)
                return std::move(row);
        return std::nullopt;
    }
    // The rows under "Broker".
    static std::vector<TreeRow> InstructionRows()
    {
        // Empty when no broker row is visible, for instance before the portfolio has been
        // expanded.
        const std::optional<TreeRow> broker = BrokerRow();
        return broker ? RowsUnder(*broker) : std::vector<TreeRow>{};
    }
    static std::vector<std::u16string> Labels(const std::vector<TreeRow>& rows)
    {
        std::vector<std::u16string> labels;
        for (const TreeRow& row : rows)
            labels.push_back(row.label);
        return labels;
    }
    // The button left of a row's icon, drawn when the row has children.
    static bool ShowsButton(const TreeRow& row)
    {
        // A strip up to 20 pixels wide left of the icon, clamped at x = 0 and as high as the icon;
        // more than 4 pixels counted dark with the threshold 200 are taken as the expand button.
        const pui::RECT button{std::max(0, row.icon.left - 20), row.icon.top, row.icon.left, row.icon.bottom};
        return pui::testing::Snapshot(TreeControl()).CountDark(button, 200) > 4;
    }
    // Dereferences the row without checking, so it is only called from actions whose step
    // condition has already found that row.
    static void ClickRow(const std::optional<TreeRow>& row) { pui::testing::Click(TreeControl(), Centre(row->text)); }
    // Opens the row found, if closed, so that its children show.
    void Expand(const std::string& name, std::function<std::optional<TreeRow>()> find)
    {
        // The finder is called anew in each lambda because the rows move once the tree changes.
        // The double-click is skipped when the row is already open, because a double-click would
        // close it again; the second step then waits until the row reads as expanded.
        Step(name, [find] { return find().has_value(); },
             [find] {
                 if (!find()->expanded)
                     pui::testing::DoubleClick(TreeControl(), Centre(find()->text));
             });
        Step(name + " open", [find] { return find()->expanded; }, [] {});
    }

    // The results stay current: the models show the green check, the
    // strategy no overlay, and broker instructions can be calculated.
    static void ExpectCurrentResults(const std::string& when)
    {
        // Every visible model row must carry the valid overlay and more than 4 green pixels in its
        // icon, and at least one such row must exist. Steps 6 and 7 use this to show that
        // renaming, undoing, redoing and reopening keep results current.
        const int valid = TreeOverlay(CQmdeNodeModel::kResultsValidOverlay);
        const pui::testing::Snapshot tree(TreeControl());
        int models = 0;
        for (const TreeRow& row : VisibleRows()) {
            if (row.image == TreeImage(CQmdeNodeModel::kCollapsedImage) ||
                row.image == TreeImage(CQmdeNodeModel::kExpandedImage)) {
                ++models;
                EXPECT_EQ(row.overlay, valid) << when << ": " << zor::platform::Utf16ToUtf8(row.label);
                EXPECT_GT(CountColour(tree, row.icon, kQmdeMarkGreen), 4) << when << ": the green check";
            }
        }
        EXPECT_GT(models, 0) << when << ": no model row";
        // A failed ASSERT leaves only this helper, so the caller's remaining checks still run.
        ASSERT_TRUE(StrategyRow()) << when;
        EXPECT_EQ(StrategyRow()->overlay, 0) << when << ": the strategy's overlay";
        EXPECT_TRUE(Enabled(kExecutionMenu, kCalculate)) << when;
    }

    void Road1ExampleFromTheWizard()
    {
        // In each Step, the first lambda is the state to wait for and the second what is done once
        // it holds; the first page is known by its title control.
        Step("1 the wizard opens by itself", [this] { return Dialog() && WizardChoice(kWizardTitle); },
             [this] { ClickControl(WizardButton(pui::ID_WIZNEXT)); });
        Step("1 categories", [this] { return WizardChoice(kSelfTests) != nullptr; },
             [this] { ClickControl(WizardChoice(kSelfTests)); });
        // Before the picture and Next, the heading must show over 20 dark pixels and the checked
        // radio must differ from the other category's in more than 4 pixels.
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
                 // Finish must also be enabled, not just the example checked, before it is
                 // clicked.
                 return IsChecked(WizardChoice(kSelfTestExample)) && pui::IsWindowEnabled(WizardButton(pui::ID_WIZFINISH));
             },
             [this] { ClickControl(WizardButton(pui::ID_WIZFINISH)); });
        // The wizard has closed and the strategy row shows; the strategy is double-clicked only
        // when no model row is visible yet.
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
        // ClickPropertyTab sits in the condition, so the tab is tried again on each check until
        // the model row is selected and the tab is reached.
        Step("2 model selected", [] { return ModelRow()->selected && ClickPropertyTab(kSelfTestTab); }, [] {});
        Step("2 self test tab", [] { return !Shown(static_cast<int>(CQmdeModelTestCallback::kCmdGenerate)).empty(); },
             [this] {
                 EXPECT_EQ(Shown(static_cast<int>(CQmdeModelTestCallback::kRatioText)), kNoRatioYet);
                 // Prepared before Generate because generating asks for a file; the same path then
                 // appears in the title checked at the next step.
                 ExpectFileDialog(Path("selftest.zeq"));
                 ClickControl(ShownControl(MainWindow(), static_cast<int>(CQmdeModelTestCallback::kCmdGenerate)));
             });
        Step("2 ratio",
             [] {
                 // The ratio must differ from the placeholder and the progress strip must be gone,
                 // so that the checks below see the finished run.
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
                 // After generation alone the model shows the grey not-current mark; only
                 // optimization in step 3 turns it green.
                 EXPECT_GT(CountColour(tree, ModelRow()->icon, kQmdeMarkGrey), 4) << "the not-current mark";
                 const pui::HWND ratioText = ShownControl(MainWindow(), static_cast<int>(CQmdeModelTestCallback::kRatioText));
                 EXPECT_GT(pui::testing::Snapshot(ratioText).CountDark(ClientArea(ratioText)), 0);
                 Picture(MainWindow(), "road-2-historical-data");
             },
             120s);
    }

    void Road3Optimization()
    {
        // An item that cannot be found yields a default MenuItemView here.
        Step("3 optimize now", [] { return MenuItem(kExecutionMenu, u"Optimize &Now").value_or(pui::MenuItemView{}).enabled; },
             [] { EXPECT_TRUE(ChooseMenuItem(kExecutionMenu, u"Optimize &Now")); });
        Step("3 running",
             [] {
                 // Both the model and the strategy must show the running overlay and the strip
                 // must hold at least one fill-coloured pixel, so the picture below shows progress
                 // actually drawn.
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
        // Optimization counts as over once the strip has gone and Cancel Optimization is no longer
        // enabled.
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

    void Road4Results()
    {
        // The variables tab is reached only while the model row is selected, since the tabs belong
        // to the selected node.
        Step("4 variables tab", [] { return ModelRow() && ModelRow()->selected && ClickPropertyTab(kVariablesTab); }, [] {});
        Step("4 variables",
             [] {
                 // The first shown list view under the main window; the step waits until it holds
                 // at least one row.
                 const pui::HWND list = ShownControlOfClass(MainWindow(), pui::WC_LISTVIEWW);
                 return list && pui::SendMessageW(list, pui::LVM_GETITEMCOUNT, 0, 0) > 0;
             },
             [this] {
                 for (const auto& cells : ListRows(ShownControlOfClass(MainWindow(), pui::WC_LISTVIEWW))) {
                     // A row without a Name column gives an empty name and fails the check; Value
                     // must parse as a number.
                     const std::string name = zor::platform::Utf16ToUtf8(cells.count(u"Name") ? cells.at(u"Name") : u"");
                     EXPECT_FALSE(name.empty()) << "a variable without a name";
                     EXPECT_TRUE(cells.count(u"Value") && ZorNumberOf(cells.at(u"Value"))) << "no optimal value of " << name;
                 }
                 Picture(MainWindow(), "road-4-variables");
                 ClickRow(StrategyRow());
             });
        Step("4 performance tab", [] { return StrategyRow()->selected && ClickPropertyTab(kPerformanceTab); }, [] {});
        Step("4 performance",
             [] {
                 // Both the chart and a non-empty validity span must be shown before checking.
                 return ShownControl(MainWindow(), static_cast<int>(CQmdeCumulativePerformanceCallback::kChartId)) &&
                        !Shown(kValiditySpan).empty();
             },
             [this] {
                 const std::string span = zor::platform::Utf16ToUtf8(Shown(kValiditySpan));
                 // The whole text must match: "365 days" passes, "1 day" or "365 days left" fails.
                 EXPECT_TRUE(std::regex_match(span, std::regex("[0-9]+ days"))) << span;
                 const pui::HWND spanEdit = ShownControl(MainWindow(), kValiditySpan);
                 EXPECT_GT(pui::testing::Snapshot(spanEdit).CountDark(ClientArea(spanEdit)), 10) << "the span's text";
                 // The plot lies right of the percent axis and its labels.
                 const pui::HWND chart = ShownControl(MainWindow(), static_cast<int>(CQmdeCumulativePerformanceCallback::kChartId));
                 pui::RECT plot = ClientArea(chart);
                 // The left quarter holds the axis and its labels and is left out: in a chart 400
                 // pixels wide, columns 100 to 399 are searched for more than 1000 shaded pixels.
                 plot.left = plot.right / 4;
                 EXPECT_GT(ShadedPixels(pui::testing::Snapshot(chart), plot), 1000) << "no shaded column in the chart";
                 Picture(MainWindow(), "road-4-performance");
             });
    }

    // Reads the cash and the traded symbol's shares from their tabs, each
    // row chosen afresh so that its tab shows the node as it is now.
    void ReadHoldings(const std::string& name, Holdings& into)
    {
        // The broker row is selected first so that the cash row and any stock row under it are
        // visible and the tabs follow the current selection.
        Step(name + ": broker row", [] { return BrokerRow().has_value(); }, [] { ClickRow(BrokerRow()); });
        Step(name + ": cash row", [] { return BrokerRow()->selected && CashRow(); }, [] { ClickRow(CashRow()); });
        Step(name + ": cash",
             [] { return CashRow()->selected && ZorNumberOf(Shown(static_cast<int>(CQmdeNodeCashCallback::kAmountEdit))); },
             [this, &into] {
                 into.cash = ZorNumberOf(Shown(static_cast<int>(CQmdeNodeCashCallback::kAmountEdit)));
                 // Shares are reset because now_ is read three times; a stock row that has
                 // disappeared must read as 0, not as the earlier count.
                 into.shares = 0;
                 if (StockRow())
                     ClickRow(StockRow());
             });
        Step(name + ": shares",
             [this] {
                 // With no stock row the condition holds at once and shares stay 0.
                 return !StockRow() ||
                        (StockRow()->selected && ZorNumberOf(Shown(static_cast<int>(CQmdeStockValueCallback::kSharesEditId))));
             },
             [this, &into] {
                 if (StockRow())
                     into.shares = *ZorNumberOf(Shown(static_cast<int>(CQmdeStockValueCallback::kSharesEditId)));
             });
    }

    void Road5BrokerInstructions()
    {
        // Trading and portfolio are opened so that the broker, cash and stock rows become visible.
        Expand("5 trading", [] { return RowOfKind(kQmdeTradingImage, kQmdeTradingExpandedImage); });
        Expand("5 portfolio", [] { return RowOfKind(kQmdePortImage, kQmdePortExpandedImage); });
        Step("5 calculate", [] { return Enabled(kExecutionMenu, kCalculate); },
             [] { EXPECT_TRUE(ChooseMenuItem(kExecutionMenu, kCalculate)); });
        // The calculation ends with the menu item enabled again and the
        // broker's row showing the button that opens its instructions.
        Step("5 calculated", [] { return BrokerRow() && ShowsButton(*BrokerRow()) && Enabled(kExecutionMenu, kCalculate); },
             [] {
                 if (!BrokerRow()->expanded)
                     pui::testing::DoubleClick(TreeControl(), Centre(BrokerRow()->text));
             },
             120s);
        Step("5 instructions", [] { return BrokerRow()->expanded && !InstructionRows().empty(); },
             [this] {
                 const pui::testing::Snapshot tree(TreeControl());
                 for (const TreeRow& row : InstructionRows()) {
                     EXPECT_EQ(row.image, TreeImage(CQmdeNodeManualInstruction::kImage)) << zor::platform::Utf16ToUtf8(row.label);
                     EXPECT_GT(tree.CountDark(row.text), 10) << "no label pixels in " << zor::platform::Utf16ToUtf8(row.label);
                 }
                 // The first instruction's symbol and signed shares become traded_, which StockRow
                 // and the booking check below depend on.
                 instructions_ = Labels(InstructionRows());
                 const std::optional<Instruction> first = InstructionIn(instructions_.front());
                 ASSERT_TRUE(first) << zor::platform::Utf16ToUtf8(instructions_.front());
                 traded_ = *first;
                 Picture(MainWindow(), "road-5-instructions");
             });
        ReadHoldings("5 before", before_);
        // A condition that is always true runs the action straight away.
        Step("5 done", [] { return true; },
             [this] {
                 // The hook answers the context menu opened by the right-click below with the
                 // enabled "&Done" item, or 0 when none is offered; it stays set until the next
                 // step clears it.
                 pui::SetMenuHook([](pui::HMENU, const std::vector<pui::MenuItemView>& items) -> pui::UINT {
                     for (const pui::MenuItemView& item : items)
                         if (item.text == u"&Done" && item.enabled)
                             return item.id;
                     return 0;
                 });
                 pui::testing::Click(TreeControl(), Centre(RowWithLabel(instructions_.front())->text),
                                     pui::testing::Button::Right);
             });
        // The booked instruction leaves the broker's list, so one row fewer means it was done.
        Step("5 booked", [this] { return InstructionRows().size() + 1 == instructions_.size(); },
             [] { pui::SetMenuHook(nullptr); });
        ReadHoldings("5 after", after_);
        Step("5 check booked", [] { return true; },
             [this] {
                 ASSERT_TRUE(before_.cash && after_.cash);
                 // The shares change by the signed amount: 100 before and "ABC - 25" give 75
                 // after. A buy must lower the cash and a sale raise it.
                 EXPECT_DOUBLE_EQ(after_.shares, before_.shares + traded_.shares);
                 if (traded_.shares > 0)
                     EXPECT_LT(*after_.cash, *before_.cash) << "a purchase leaves the cash as it was";
                 else
                     EXPECT_GT(*after_.cash, *before_.cash) << "a sale leaves the cash as it was";
                 Picture(MainWindow(), "road-5-done");
                 EXPECT_TRUE(ChooseMenuItem(kEditMenu, kUndo));
             });
        // Undo must bring back every instruction label in the same order.
        Step("5 undone", [this] { return Labels(InstructionRows()) == instructions_; }, [] {});
        ReadHoldings("5 undone", now_);
        Step("5 check undone", [] { return true; },
             [this] {
                 // Comparing the optionals requires both presence and an exactly equal amount.
                 EXPECT_EQ(now_.cash, before_.cash);
                 EXPECT_DOUBLE_EQ(now_.shares, before_.shares);
                 EXPECT_TRUE(ChooseMenuItem(kEditMenu, kRedo));
             });
        Step("5 redone", [this] { return InstructionRows().size() + 1 == instructions_.size(); }, [] {});
        ReadHoldings("5 redone", now_);
        Step("5 check redone", [] { return true; },
             [this] {
                 EXPECT_EQ(now_.cash, after_.cash);
                 EXPECT_DOUBLE_EQ(now_.shares, after_.shares);
                 // The list after the redo is what the reopened project must show in step 7.
                 instructions_ = Labels(InstructionRows());
             });
    }

    void Road6RenameProject()
    {
        Step("6 project row", [] { return ProjectRow().has_value(); },
             [this] {
                 // Kept so that the undo in this road can be checked against the original name.
                 projectName_ = ProjectRow()->label;
                 ClickRow(ProjectRow());
             });
        // The key goes to the tree, which opens an Edit child over the selected label.
        Step("6 rename", [] { return ProjectRow()->selected; }, [] { pui::testing::PressKey(TreeControl(), kF2); });
        Step("6 label editor", [] { return ShownControlOfClass(TreeControl(), u"Edit") != nullptr; },
             [] {
                 const pui::HWND editor = ShownControlOfClass(TreeControl(), u"Edit");
                 pui::testing::TypeText(editor, kNewProjectName);
                 pui::testing::PressKey(editor, pui::VK_RETURN);
             });
        Step("6 renamed", [] { return ProjectRow()->label == kNewProjectName; },
             [this] {
                 // Renaming must not turn the results stale, and neither must its undo or its redo
                 // below.
                 ExpectCurrentResults("renamed");
                 // The project's tab shows its description.
                 const pui::HWND description =
                     ShownControl(MainWindow(), static_cast<int>(CQmdeProjectDescriptionCallback::kEditId));
                 ASSERT_TRUE(description) << "no description";
                 // More than 100 dark pixels are taken as description text drawn in the edit.
                 EXPECT_GT(pui::testing::Snapshot(description).CountDark(ClientArea(description)), 100);
                 Picture(MainWindow(), "road-6-renamed");
                 EXPECT_TRUE(ChooseMenuItem(kEditMenu, kUndo));
             });
        Step("6 undone", [this] { return ProjectRow()->label == projectName_; },
             [] {
                 ExpectCurrentResults("rename undone");
                 EXPECT_TRUE(ChooseMenuItem(kEditMenu, kRedo));
             });
        Step("6 redone", [] { return ProjectRow()->label == kNewProjectName; },
             [this] {
                 ExpectCurrentResults("rename redone");
                 Picture(MainWindow(), "road-6-redone");
             });
    }

    void Road7SaveAndOpen()
    {
        Step("7 select", [] { return ModelRow().has_value(); }, [] { ClickRow(ModelRow()); });
        // The expanded labels, the selected label and the project's tree item are recorded so that
        // the reopened tree can be compared with the saved one.
        Step("7 save", [] { return ModelRow()->selected; },
             [this] {
                 for (const TreeRow& row : VisibleRows()) {
                     if (row.expanded)
                         expandedAtSave_.push_back(row.label);
                     if (row.selected)
                         selectedAtSave_ = row.label;
                 }
                 projectItemAtSave_ = ProjectRow()->item;
                 EXPECT_TRUE(ChooseMenuItem(kFileMenu, kSave));
             });
        Step("7 open", [] { return true; },
             [this] {
                 // Prepared before Open, which asks for the file, so the same path is chosen.
                 ExpectFileDialog(Path("selftest.zeq"));
                 EXPECT_TRUE(ChooseMenuItem(kFileMenu, kOpen));
             });
        Step("7 reopened",
             [this] {
                 const std::optional<TreeRow> project = ProjectRow();
                 // A different tree item for the project shows that a new tree was built, so the
                 // check cannot pass on the tree still shown from before the open.
                 return project && project->item != projectItemAtSave_ && ModelRow() && ModelRow()->selected;
             },
             [this] {
                 EXPECT_EQ(WindowText(MainWindow()), Path("selftest.zeq") + u" - Velmora");
                 std::vector<std::u16string> expanded;
                 for (const TreeRow& row : VisibleRows())
                     if (row.expanded)
                         expanded.push_back(row.label);
                 // Expanded rows must match by label and in the same order as at saving.
                 EXPECT_EQ(expanded, expandedAtSave_);
                 const pui::testing::Snapshot tree(TreeControl());
                 const std::optional<TreeRow> selected = RowWithLabel(selectedAtSave_);
                 ASSERT_TRUE(selected && selected->selected) << "the saved selection";
                 for (const TreeRow& row : VisibleRows()) {
                     // The height leaves out the four lines that HighlightPixels skips: the
                     // selected row must be more than half highlighted, every other row not at
                     // all.
                     const int area = (row.text.right - row.text.left) * (row.text.bottom - row.text.top - 4);
                     if (row.selected)
                         EXPECT_GT(HighlightPixels(tree, row), area / 2) << "the highlight";
                     else
                         EXPECT_EQ(HighlightPixels(tree, row), 0) << zor::platform::Utf16ToUtf8(row.label);
                 }
                 ExpectCurrentResults("reopened");
                 // With results current there must be nothing to optimize.
                 EXPECT_FALSE(Enabled(kExecutionMenu, u"Optimize &Now")) << "results are current";
                 EXPECT_EQ(Labels(InstructionRows()), instructions_);
                 for (const TreeRow& row : InstructionRows())
                     EXPECT_GT(tree.CountDark(row.text), 10) << zor::platform::Utf16ToUtf8(row.label);
                 Picture(MainWindow(), "road-7-reopened");
             });
        // One character more in the model's source: its results are no
        // longer current.
        Expand("7 model", [] { return ModelRow(); });
        Step("7 source row", [] { return SourceRow().has_value(); }, [] { ClickRow(SourceRow()); });
        Step("7 source", [] { return SourceRow()->selected && ShownControl(MainWindow(), kSourceEdit); },
             [this] {
                 const pui::HWND edit = ShownControl(MainWindow(), kSourceEdit);
                 source_ = WindowText(edit);
                 // A click inside the edit gives it the focus that the next step waits for before
                 // typing.
                 pui::testing::Click(edit, pui::POINT{40, 40});
             });
        Step("7 source typed", [] { return pui::GetFocus() == ShownControl(MainWindow(), kSourceEdit); },
             [] { pui::testing::TypeText(ShownControl(MainWindow(), kSourceEdit), u" "); });
        // One character more means the space arrived; the strategy is then selected to read the
        // menu state.
        Step("7 source edited", [this] { return WindowText(ShownControl(MainWindow(), kSourceEdit)).size() == source_.size() + 1; },
             [] { ClickRow(StrategyRow()); });
        Step("7 results out of date", [] { return StrategyRow()->selected; },
             [this] {
                 EXPECT_TRUE(Enabled(kExecutionMenu, u"Optimize &Now"));
                 EXPECT_FALSE(Enabled(kExecutionMenu, kCalculate));
                 EXPECT_NE(ModelRow()->overlay, TreeOverlay(CQmdeNodeModel::kResultsValidOverlay));
                 const pui::testing::Snapshot tree(TreeControl());
                 EXPECT_EQ(CountColour(tree, ModelRow()->icon, kQmdeMarkGreen), 0) << "the green check stayed";
                 EXPECT_GT(CountColour(tree, ModelRow()->icon, kQmdeMarkGrey), 4) << "the not-current mark";
                 Picture(MainWindow(), "road-7-source-edited");
                 // A box with this caption is answered No, so the edit is dropped rather than
                 // written.
                 ExpectBox(std::u16string(kSaveChangesCaption), pui::IDNO);
             });
    }

    // Labels of the rows under the broker, set in step 5 and compared after reopening.
    std::vector<std::u16string> instructions_;
    // The source's text before the space was typed, for the length check.
    std::u16string source_;
    Instruction traded_;
    Holdings before_;
    Holdings after_;
    Holdings now_;
    std::u16string projectName_;
    std::vector<std::u16string> expandedAtSave_;
    std::u16string selectedAtSave_;
    // Tree item of the project row at saving; a different item after Open marks the new tree.
    pui::HTREEITEM projectItemAtSave_ = nullptr;

    // Integer halves: a label from x 10 to 61 is clicked at x 35.
    static pui::POINT Centre(pui::RECT area) { return {(area.left + area.right) / 2, (area.top + area.bottom) / 2}; }
};

TEST_F(RoadTest, FromTheWizardToExit)
{
    // A local server with no routes, given to the program as its proxy; a connection count of 0 at
    // the end shows that nothing went to the network.
    zor_test::HttpTestServer proxy({});
    Road1ExampleFromTheWizard();
    Road2GeneratedHistory();
    Road3Optimization();
    Road4Results();
    Road5BrokerInstructions();
    Road6RenameProject();
    Road7SaveAndOpen();
    Step("8 exit", [] { return true; }, [] { EXPECT_TRUE(ChooseMenuItem(kFileMenu, u"E&xit")); });
    // Every road is called before RunProgram, which receives the settings; its answer 0 is read as
    // no objects left alive.
    EXPECT_EQ(RunProgram({{u"CoreSize", std::int64_t{2}},
                          {u"ProxyServerAddress", u"127.0.0.1:" + zor::platform::Utf8ToUtf16(std::to_string(proxy.Port()))}}),
              0)
        << "objects left alive";
    // The runtime's threads get only kNoWait microseconds, since they must have ended with the
    // program.
    EXPECT_TRUE(QmrtWaitForReleasedProcesses(kNoWait)) << "a runtime thread outlived the program";
    EXPECT_EQ(proxy.ConnectionCount(), 0u) << "the road reached out to the network";
}

} // namespace
} // namespace velmora_acceptance
