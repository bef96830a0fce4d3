// The program on a real X server with a window manager, driven only by real
// pointer and key input as a person drives it: the examples wizard by mouse,
// menus opened by clicking their titles, the example's history generated
// from its model's Self Test tab after the real Save As dialog is answered
// by typing, Optimize Now run to its end, the Performance tab, the source
// scrolled by the wheel, the main window moved by its title bar and resized
// through the window manager, and File > Exit. Every state is read from the
// server (its windows and the screen's pixels) or from the project file the
// program saves. A picture of the whole screen after each step goes to
// snapshots/desktop/.
#include "desktop/acceptance/RealDisplay/XSession.h"

#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Values/Integers.h"
#include "client/runtime/Input/Project.h"
#include "desktop/Examples/ExamplePages.h"
#include "platform/Text/CodePage.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Resource.h"
#include "project/storage/Configuration/DbCsvConfiguration.h"
#include "project/storage/Configuration/DbCsvStdConfiguration.h"
#include "testing/HttpTestServer.h"
#include "testing/StdSettings.h"
#include "testing/Strings.h"
#include "testing/desktop/OpenedProjectFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <variant>
#include <vector>

namespace pui = zor::platform::ui;

namespace velmora_desktop {
namespace {

using namespace std::chrono_literals;

// Exit code that tells CTest the road was skipped.
constexpr int kSkipped = 77;
// The wizard's pages: the introduction, the categories and the self tests,
// and the choices the road clicks.
constexpr std::uint32_t kIntroductionPage = 29011;
constexpr std::uint32_t kCategoriesPage = 29012;
constexpr std::uint32_t kSelfTestsPage = 29020;
constexpr int kSelfTests = 63031;
constexpr int kSelfTestExample = 63001;
// The wizard sheet's button row under its page, in dialog units: a margin
// above and below buttons of this height, Cancel a margin from the right,
// Finish a margin left of it and Next a gap left of Finish.
constexpr int kSheetMargin = 7;
constexpr int kSheetGap = 4;
constexpr int kSheetButtonWidth = 50;
constexpr int kSheetButtonHeight = 14;
// The layer's non-client edge of a captioned window, and of the main
// window with its sunken client edge as well.
constexpr int kCaptionedEdge = 1;
constexpr int kMainWindowEdge = 3;
// The menu bar's strip and the gap between two of its titles' letters.
constexpr int kMenuBarHeight = 24;
constexpr int kMenuBarScanWidth = 400;
constexpr int kTitleGap = 5;
constexpr int kDarkText = 100;
constexpr std::size_t kMenuTitles = 4; // File, Edit, Execution, Help
constexpr int kFileTitle = 0;
constexpr int kExecutionTitle = 2;
// The example's tree at first: the project, its shared sources, the
// strategy and the trading.
constexpr std::size_t kFirstRows = 4;
constexpr std::size_t kStrategyRow = 2;
// The model's own source, below its link to the shared sources, once the
// strategy and the model are open; and how often the road pastes a copy of
// it at most.
constexpr std::size_t kSourceRow = kStrategyRow + 3;
// The trading folder below them, its portfolio (cash, then the stock ALPHA)
// and broker once it is open.
constexpr std::size_t kTradingRow = kSourceRow + 1;
constexpr std::size_t kPortfolioRow = kTradingRow + 1;
constexpr std::size_t kStockRow = kPortfolioRow + 2;
constexpr int kMostPastes = 40;
// How far the road moves the main window, and how much it then makes it
// smaller by its bottom right corner.
constexpr int kMoveBy = 60;
constexpr int kShrinkBy = 150;
constexpr int kNearCorner = 30;
// What the window manager may round a size to.
constexpr int kSizeStep = 2;
constexpr int kRightButton = 3;
constexpr int kDragAttempts = 3;
// Looks in a row that see the window restored before the road trusts it.
constexpr int kStayingLooks = 20;
constexpr auto kDragLimit = 5s;
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;
// A painted window: at least this many text pixels, and its background
// outnumbering them this many times.
constexpr std::size_t kLeastTextPixels = 50;
constexpr std::size_t kMostlyBackground = 4;
// A scrolled area: all but one in this many of its inked rows reappear.
constexpr int kMatchingShare = 10;
constexpr std::uint32_t kWhite = 0xFFFFFF;
// The splitter between the tree and the pane, and how far left of a tree
// label's last ink the road clicks it.
constexpr int kSplitterWidth = 5;
constexpr int kIntoLabel = 3;
// The pane's tab strip, and the least gap between two tabs' titles.
constexpr int kTabStripHeight = 24;
constexpr int kTabGap = 12;
// The model's tabs.
constexpr std::size_t kPerformanceTab = 0;
constexpr std::size_t kVariablesTab = 1;
constexpr std::size_t kSelfTestTab = 2;
constexpr std::size_t kSourceTab = 3;
// The strategy's first tab and the stock's second.
constexpr std::size_t kStrategyPerformanceTab = 0;
constexpr std::size_t kStockRatesTab = 1;
// The stock's rates are calculated after its tab shows.
constexpr auto kRatesLimit = 20s;
// Inside the source editor's frame, and how far the wheel turns.
constexpr int kEditorInset = 12;
constexpr int kWheelNotches = 3;
// Two captions centred on one button column.
constexpr int kCentredAlike = 3;
constexpr auto kRunLimit = 120s;
constexpr auto kStepLimit = 30s;

const std::string kProgramTitle = "Velmora";
const std::string kSaveChangesCaption = "Q M D E";
const std::string kSaveAsTitle = "Save As";

std::filesystem::path BuildFolder()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

std::filesystem::path SnapshotFolder()
{
    const char* set = std::getenv("VELMORA_DESKTOP_SNAPSHOTS");
    return set ? std::filesystem::path(set) : BuildFolder().parent_path() / "snapshots" / "desktop";
}

// The road's own folders below the build folder: nothing of the user's.
std::filesystem::path RoadFolder()
{
    return BuildFolder().parent_path() / "desktop-road";
}

// What the leak checker of a sanitized build leaves out: libraries of the
// desktop that hold memory until the process ends.
std::filesystem::path LeakSuppressions()
{
    const std::filesystem::path path = RoadFolder() / "leak-suppressions.txt";
    std::ofstream(path) << "leak:libdbus-1.so\n";
    return path;
}

int Grey(std::uint32_t colour)
{
    return static_cast<int>(((colour >> 16) & 0xFF) + ((colour >> 8) & 0xFF) + (colour & 0xFF)) / 3;
}

// Columns of dark text in the strip, grouped into words by gaps wider than
// a letter's: the menu bar's titles, left to right, as screen x ranges.
std::vector<std::pair<int, int>> TitlesIn(const ScreenPicture& picture, const ScreenRect& strip, int gap = kTitleGap)
{
    std::vector<std::pair<int, int>> titles;
    int lastDark = -1000;
    for (int x = strip.x; x < std::min(strip.Right(), picture.width); ++x) {
        bool dark = false;
        for (int y = strip.y; y < std::min(strip.Bottom(), picture.height) && !dark; ++y)
            dark = Grey(picture.Pixel(x, y)) < kDarkText;
        if (!dark)
            continue;
        if (x - lastDark > gap)
            titles.emplace_back(x, x);
        titles.back().second = x;
        lastDark = x;
    }
    return titles;
}

// Rows of the area holding pixels darker than text's threshold, grouped into
// bands by rows without any: the lines of text (or tree rows) top to bottom,
// as screen y ranges.
std::vector<std::pair<int, int>> TextLinesIn(const ScreenPicture& picture, const ScreenRect& area)
{
    std::vector<std::pair<int, int>> lines;
    int lastDark = -1000;
    for (int y = std::max(area.y, 0); y < std::min(area.Bottom(), picture.height); ++y) {
        bool dark = false;
        for (int x = std::max(area.x, 0); x < std::min(area.Right(), picture.width) && !dark; ++x)
            dark = Grey(picture.Pixel(x, y)) < kDarkText;
        if (!dark)
            continue;
        if (y - lastDark > 1)
            lines.emplace_back(y, y);
        lines.back().second = y;
        lastDark = y;
    }
    return lines;
}

// Whether the area shows a drawn window: some text, on a background that is
// not itself dark. An area never painted is one colour, black on this server.
bool ShowsText(const ScreenPicture& picture, const ScreenRect& area)
{
    std::size_t dark = 0;
    std::size_t all = 0;
    for (int y = std::max(area.y, 0); y < std::min(area.Bottom(), picture.height); ++y)
        for (int x = std::max(area.x, 0); x < std::min(area.Right(), picture.width); ++x, ++all)
            dark += Grey(picture.Pixel(x, y)) < kDarkText ? 1 : 0;
    return dark > kLeastTextPixels && dark * kMostlyBackground < all;
}

// How many pixel rows the area's content moved up between the pictures:
// the least shift under which most rows of the later picture repeat rows of
// the earlier one, none when nothing moved.
std::optional<int> ScrolledBy(const ScreenPicture& before, const ScreenPicture& after, const ScreenRect& area)
{
    const auto sameRow = [&](int yAfter, int yBefore) {
        for (int x = area.x; x < area.Right(); ++x)
            if (after.Pixel(x, yAfter) != before.Pixel(x, yBefore))
                return false;
        return true;
    };
    for (int shift = 1; shift < area.height / 2; ++shift) {
        int same = 0;
        int inked = 0;
        for (int y = area.y; y + shift < area.Bottom(); ++y) {
            bool ink = false;
            for (int x = area.x; x < area.Right() && !ink; ++x)
                ink = Grey(before.Pixel(x, y + shift)) < kDarkText;
            if (!ink)
                continue;
            ++inked;
            same += sameRow(y, y + shift) ? 1 : 0;
        }
        if (inked > 0 && same * kMatchingShare >= inked * (kMatchingShare - 1))
            return shift;
    }
    return std::nullopt;
}

bool SameArea(const ScreenPicture& a, const ScreenPicture& b, const ScreenRect& area)
{
    for (int y = std::max(area.y, 0); y < std::min(area.Bottom(), a.height); ++y)
        for (int x = std::max(area.x, 0); x < std::min(area.Right(), a.width); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y))
                return false;
    return true;
}

// Whether the project file, as the program last saved it, holds the
// strategy's complete results: the optimization ran to its end without an
// error. A file the program is still writing reads as not yet.
bool OptimizedInFile(const std::filesystem::path& file)
{
    const QmdeOpenedProjectFile project = QmdeOpenProjectFile(zor::platform::Utf8ToUtf16(file.string()).c_str());
    bool complete = false;
    if (const auto strategy = project.error.empty() ? project.Strategy() : nullptr) {
        CZorPtr<IQmrtProjectResults> results;
        strategy->GetProjectResults(results);
        complete = results && results->IsComplete();
    }
    if (project.storage)
        project.storage->Clear();
    return complete;
}

class DesktopRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(RoadFolder(), ignored);
        std::filesystem::remove_all(SnapshotFolder(), ignored);
        for (const char* folder : {"home", "data", "run", "config", "documents", "logs"})
            std::filesystem::create_directories(RoadFolder() / folder);
        std::filesystem::permissions(RoadFolder() / "run", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        const char* watched = std::getenv("VELMORA_ROAD_DISPLAY");
        x_.emplace(RoadFolder() / "logs", watched ? std::optional<std::string>(watched) : std::nullopt);
        ASSERT_EQ(x_->Failure(), "");
    }

    void TearDown() override
    {
        if (HasFailure() && x_ && x_->Failure().empty())
            Picture("failed");
        program_.Stop();
        x_.reset();
    }

    void StartProgram(const std::string& proxy)
    {
        // The settings the program reads at its start, in its own data folder.
        setenv("XDG_DATA_HOME", (RoadFolder() / "data").c_str(), 1);
        ASSERT_TRUE(ZorTestWriteSettings({{u"CoreSize", std::int64_t{2}}, {u"ProxyServerAddress", zor::platform::Utf8ToUtf16(proxy)}}));
        const std::filesystem::path program = BuildFolder() / "velmora";
        ASSERT_TRUE(std::filesystem::exists(program)) << program;
        program_ = ChildProcess(
            {program.string()},
            EnvironmentWith({{"DISPLAY", x_->DisplayName()},
                             {"QT_QPA_PLATFORM", "xcb"},
                             {"HOME", (RoadFolder() / "home").string()},
                             {"XDG_DATA_HOME", (RoadFolder() / "data").string()},
                             {"XDG_RUNTIME_DIR", (RoadFolder() / "run").string()},
                             {"XDG_CONFIG_HOME", (RoadFolder() / "config").string()},
                             {"XDG_DOCUMENTS_DIR", (RoadFolder() / "documents").string()},
                             // The desktop bus library Qt talks to on a display keeps a
                             // buffer for the process's life.
                             {"LSAN_OPTIONS", "suppressions=" + LeakSuppressions().string()}},
                            {"VELMORA_TEST_HOME", "VELMORA_UI_SNAPSHOTS", "VELMORA_DESKTOP_SNAPSHOTS"}),
            RoadFolder() / "logs" / "velmora.log");
        ASSERT_TRUE(program_.Started());
    }

    // Waits for the state, then saves the screen under the step's name.
    void Reach(const std::string& step, const std::function<bool()>& ready, std::chrono::milliseconds limit = kStepLimit)
    {
        if (HasFatalFailure())
            return;
        const bool reached = WaitFor([&] { return program_.Ended() || ready(); }, limit) && ready();
        Picture(step);
        ASSERT_TRUE(reached) << "step \"" << step << "\" not reached"
                             << (program_.Ended() ? " (the program ended; see logs/velmora.log)" : "");
    }

    void Picture(const std::string& name)
    {
        if (!XSession::Save(x_->Picture(), SnapshotFolder() / (name + ".png")))
            ADD_FAILURE() << "picture " << name << " not saved";
    }

    // The one window that stays above no other.
    std::optional<unsigned long> MainWindow()
    {
        return x_->Client([this](unsigned long window) { return !x_->TransientFor(window); });
    }
    // The wizard: a window above the main window, without a caption of its
    // own (the window manager shows the program's name).
    std::optional<unsigned long> Wizard()
    {
        return x_->Client([this](unsigned long window) {
            const std::string title = x_->Title(window);
            return x_->TransientFor(window) && title != kSaveAsTitle && title != kSaveChangesCaption;
        });
    }
    std::optional<unsigned long> SaveAsDialog()
    {
        return x_->ClientByTitle([](const std::string& title) { return title == kSaveAsTitle; });
    }

    // A control of a wizard page, in screen pixels, from the program's own
    // page template and the dialog units the sheet's size gives.
    std::optional<ScreenRect> WizardItem(std::uint32_t page, int id)
    {
        const auto wizard = Wizard();
        const auto area = wizard ? x_->Area(*wizard) : std::nullopt;
        const auto found = pui::FindResourceOf<pui::DialogTemplate>(pui::GetModuleHandleW(nullptr),
                                                                    pui::ResourceKind::Dialog, page);
        if (!area || !found)
            return std::nullopt;
        const pui::DialogBaseUnits units = SheetUnits(*area, *found);
        for (const pui::DialogItemTemplate& item : found->items)
            if (item.id == id) {
                const pui::RECT at = pui::DialogUnitsToPixels(units, item.x, item.y, item.cx, item.cy);
                return ScreenRect{area->x + kCaptionedEdge + at.left, area->y + kCaptionedEdge + at.top, at.right - at.left,
                                  at.bottom - at.top};
            }
        return std::nullopt;
    }

    // The sheet's buttons from the right: 0 Cancel, 1 Finish, 2 Next.
    std::optional<ScreenRect> WizardButton(int fromRight)
    {
        const auto wizard = Wizard();
        const auto area = wizard ? x_->Area(*wizard) : std::nullopt;
        const auto page = pui::FindResourceOf<pui::DialogTemplate>(pui::GetModuleHandleW(nullptr),
                                                                   pui::ResourceKind::Dialog, kIntroductionPage);
        if (!area || !page)
            return std::nullopt;
        const pui::DialogBaseUnits units = SheetUnits(*area, *page);
        int right = page->cx - kSheetMargin;
        for (int i = 0; i < fromRight; ++i)
            right -= kSheetButtonWidth + (i == 0 ? kSheetMargin : kSheetGap);
        const pui::RECT at = pui::DialogUnitsToPixels(units, right - kSheetButtonWidth, page->cy + kSheetMargin,
                                                      kSheetButtonWidth, kSheetButtonHeight);
        return ScreenRect{area->x + kCaptionedEdge + at.left, area->y + kCaptionedEdge + at.top, at.right - at.left,
                          at.bottom - at.top};
    }

    // The dialog base units that make the page and its button row as large
    // as the sheet is.
    static pui::DialogBaseUnits SheetUnits(const ScreenRect& sheet, const pui::DialogTemplate& page)
    {
        pui::DialogBaseUnits units;
        const int height = page.cy + 2 * kSheetMargin + kSheetButtonHeight;
        for (int cx = 1; cx < 64 && !units.cx; ++cx)
            if (pui::MulDiv(page.cx, cx, 4) == sheet.width - 2 * kCaptionedEdge)
                units.cx = cx;
        for (int cy = 1; cy < 64 && !units.cy; ++cy)
            if (pui::MulDiv(height, cy, 8) == sheet.height - 2 * kCaptionedEdge)
                units.cy = cy;
        return units;
    }

    // Clicks the middle of the area and waits until the wizard shows
    // something else there or elsewhere.
    void ClickInWizard(const std::string& step, const std::optional<ScreenRect>& target, int atX = -1)
    {
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(target) << step;
        const auto wizard = Wizard();
        ASSERT_TRUE(wizard) << step;
        const ScreenRect area = *x_->Area(*wizard);
        const ScreenPicture before = x_->Picture();
        x_->Click(atX >= 0 ? target->x + atX : target->x + target->width / 2, target->y + target->height / 2);
        Reach(step, [&] { return !Wizard() || !SameArea(before, x_->Picture(), area); });
    }

    // The main window's menu bar titles, left to right.
    std::vector<std::pair<int, int>> MenuTitles()
    {
        const auto main = MainWindow();
        const auto area = main ? x_->Area(*main) : std::nullopt;
        if (!area)
            return {};
        return TitlesIn(x_->Picture(), ScreenRect{area->x + kMainWindowEdge, area->y + kMainWindowEdge,
                                                  std::min(kMenuBarScanWidth, area->width), kMenuBarHeight});
    }

    // The main window's tree: white, from below the menu bar to the
    // splitter beside it.
    std::optional<ScreenRect> TreeArea(const ScreenPicture& picture)
    {
        const auto main = MainWindow();
        const auto area = main ? x_->Area(*main) : std::nullopt;
        if (!area)
            return std::nullopt;
        const int left = area->x + kMainWindowEdge;
        const int bottom = std::min(area->Bottom(), picture.height) - kMainWindowEdge;
        int top = area->y + kMainWindowEdge;
        while (top < bottom && picture.Pixel(left, top) != kWhite)
            ++top;
        int right = left;
        const int emptyRow = bottom - 1;
        while (right < area->Right() - kMainWindowEdge && picture.Pixel(right, emptyRow) == kWhite)
            ++right;
        if (top >= bottom || right == left)
            return std::nullopt;
        return ScreenRect{left, top, right - left, bottom - top};
    }

    // The tree's rows shown now, top to bottom: a point on the end of each
    // one's label.
    std::vector<std::pair<int, int>> TreeRows() { return TreeRows(x_->Picture()); }
    std::vector<std::pair<int, int>> TreeRows(const ScreenPicture& picture)
    {
        const auto tree = TreeArea(picture);
        std::vector<std::pair<int, int>> rows;
        if (!tree)
            return rows;
        for (const auto& [top, bottom] : TextLinesIn(picture, *tree)) {
            const auto columns = TitlesIn(picture, ScreenRect{tree->x, top, tree->width, bottom - top + 1});
            if (!columns.empty())
                rows.emplace_back(columns.back().second - kIntoLabel, (top + bottom) / 2);
        }
        return rows;
    }

    // The pane right of the tree, where the chosen node shows its tabs.
    std::optional<ScreenRect> PaneArea(const ScreenPicture& picture)
    {
        const auto tree = TreeArea(picture);
        const auto main = MainWindow();
        const auto area = main ? x_->Area(*main) : std::nullopt;
        if (!tree || !area)
            return std::nullopt;
        const int left = tree->Right() + kSplitterWidth;
        return ScreenRect{left, tree->y, area->Right() - kMainWindowEdge - left, tree->height};
    }

    // Clicks a tab of the pane's tab strip, counted from the left.
    void ClickTab(const std::string& step, std::size_t tab)
    {
        std::vector<std::pair<int, int>> titles;
        int y = 0;
        Reach(step, [&] {
            const ScreenPicture picture = x_->Picture();
            const auto pane = PaneArea(picture);
            if (!pane)
                return false;
            const ScreenRect strip{pane->x, pane->y, pane->width, kTabStripHeight};
            y = strip.y + strip.height / 2;
            return (titles = TitlesIn(picture, strip, kTabGap)).size() > tab;
        });
        if (!HasFatalFailure())
            x_->Click((titles[tab].first + titles[tab].second) / 2, y);
    }

    // The pane's area under its tab strip.
    std::optional<ScreenRect> PageArea(const ScreenPicture& picture)
    {
        auto pane = PaneArea(picture);
        if (pane) {
            pane->y += kTabStripHeight;
            pane->height -= kTabStripHeight;
        }
        return pane;
    }

    // The second of two push buttons one above the other at the page's
    // right, each on a line with text left of it, as the self-test tab shows
    // Variables... and Generate Historical Data: its caption's middle.
    std::optional<std::pair<int, int>> SecondButton(const ScreenPicture& picture)
    {
        const auto page = PageArea(picture);
        if (!page)
            return std::nullopt;
        std::optional<std::pair<int, int>> above;
        for (const auto& [top, bottom] : TextLinesIn(picture, *page)) {
            const auto groups = TitlesIn(picture, ScreenRect{page->x, top, page->width, bottom - top + 1}, kTabGap);
            if (groups.size() != 2) {
                above.reset();
                continue;
            }
            const std::pair<int, int> caption{(groups[1].first + groups[1].second) / 2, (top + bottom) / 2};
            if (above && std::abs(above->first - caption.first) <= kCentredAlike)
                return caption;
            above = caption;
        }
        return std::nullopt;
    }

    // Opens a tree row by a double click on its label, and waits for the
    // rows it shows below.
    void OpenRow(const std::string& step, std::size_t row)
    {
        // The tree as it stays between two pictures, not halfway through a
        // repaint.
        std::vector<std::pair<int, int>> rows;
        const auto settled = [&] {
            rows = TreeRows();
            return rows.size() > row && TreeRows() == rows;
        };
        Reach(step, settled);
        if (HasFatalFailure())
            return;
        const std::size_t before = rows.size();
        const auto opened = [&] { return TreeRows().size() > before; };
        // A program still busy with the first click's selection may see the
        // second as a click of its own: a person double clicks again.
        for (int attempt = 0; attempt < kDragAttempts && !opened(); ++attempt) {
            if (!WaitFor(settled, kDragLimit) || rows.size() != before)
                break;
            x_->Click(rows[row].first, rows[row].second);
            x_->Click(rows[row].first, rows[row].second);
            WaitFor(opened, kDragLimit);
        }
        Reach(step + "-open", opened);
    }

    // Clicks a title of the menu bar and waits for its popup.
    void OpenMenu(const std::string& step, int title)
    {
        if (HasFatalFailure())
            return;
        std::vector<std::pair<int, int>> titles;
        Reach(step + "-title", [&] { return (titles = MenuTitles()).size() == kMenuTitles; });
        const auto main = MainWindow();
        ASSERT_TRUE(main);
        const int y = x_->Area(*main)->y + kMainWindowEdge + kMenuBarHeight / 2;
        x_->Click((titles[static_cast<std::size_t>(title)].first + titles[static_cast<std::size_t>(title)].second) / 2, y);
        Reach(step, [&] { return !x_->ShownPopups().empty(); });
    }

    std::optional<XSession> x_;
    ChildProcess program_;
};

TEST_F(DesktopRoad, FromTheWizardToExit)
{
    zor_test::HttpTestServer proxy({});
    QmdeAddExamplePages(pui::GetModuleHandleW(nullptr));
    StartProgram("127.0.0.1:" + std::to_string(proxy.Port()));

    // 1 The wizard, by mouse, to the self-test example.
    // Drawn, not only mapped: its page shows its text.
    Reach("1-wizard", [&] { return Wizard() && MainWindow() && x_->Area(*Wizard()) && ShowsText(x_->Picture(), *x_->Area(*Wizard())); });
    ClickInWizard("1-categories", WizardButton(2));
    ClickInWizard("1-self-tests-chosen", WizardItem(kCategoriesPage, kSelfTests), 4);
    ClickInWizard("1-self-test-examples", WizardButton(2));
    ClickInWizard("1-example-chosen", WizardItem(kSelfTestsPage, kSelfTestExample), 4);
    if (!HasFatalFailure())
        x_->Click(WizardButton(1)->x + WizardButton(1)->width / 2, WizardButton(1)->y + WizardButton(1)->height / 2);
    Reach("1-example-open", [&] { return !Wizard() && MainWindow() && x_->Title(*MainWindow()) == kProgramTitle; });
    // The main window opens maximized: it and its frame fill the screen.
    Reach("1-maximized", [&] {
        const auto main = MainWindow();
        const auto area = main ? x_->Area(*main) : std::nullopt;
        if (!area)
            return false;
        const FrameExtents frame = x_->Frame(*main);
        return area->x - frame.left == 0 && area->y - frame.top == 0 && area->Right() + frame.right == kScreenWidth &&
               area->Bottom() + frame.bottom == kScreenHeight;
    });
    if (HasFatalFailure())
        return;

    // 2 Menus open by a click on their titles; Escape closes them.
    OpenMenu("2-file-menu", kFileTitle);
    if (!HasFatalFailure())
        x_->Key("Escape");
    Reach("2-file-menu-closed", [&] { return x_->ShownPopups().empty() && MenuTitles().size() == kMenuTitles; });

    // 3 The tree opens the strategy and its model by double clicks.
    Reach("3-tree", [&] { return TreeRows().size() >= kFirstRows; });
    OpenRow("3-strategy", kStrategyRow);
    OpenRow("3-model", kStrategyRow + 1);
    ClickTab("3-self-test-tab", kSelfTestTab);

    // 4 The self-test tab generates the model's history. The project has no
    // file yet: the real Save As dialog asks for one and takes the typed
    // path while the main window waits. The run's progress bar goes when it
    // ends, and the ratio of the generated data shows.
    std::optional<std::pair<int, int>> generate;
    Reach("4-self-test", [&] { return (generate = SecondButton(x_->Picture())).has_value(); });
    if (HasFatalFailure())
        return;
    const std::filesystem::path saved = RoadFolder() / "documents" / "selftest.zeq";
    const ScreenPicture beforeGenerating = x_->Picture();
    // The tab's lower half: the generated data's properties.
    ScreenRect properties = *PageArea(beforeGenerating);
    properties.y = generate->second + kTabStripHeight;
    properties.height = std::min(properties.height, beforeGenerating.height - properties.y) / 2;
    // While a run goes, its progress bar lies across the top of the main
    // window and pushes the tree down.
    const int firstRow = TreeRows().front().second;
    x_->Click(generate->first, generate->second);
    std::optional<unsigned long> dialog;
    // Shown, drawn and holding the keyboard, its owner waiting behind it.
    Reach("4-save-as", [&] {
        return (dialog = SaveAsDialog()).has_value() && x_->IsFocused(*dialog) && x_->Area(*dialog) &&
               ShowsText(x_->Picture(), *x_->Area(*dialog));
    });
    if (HasFatalFailure())
        return;
    {
        const ScreenRect main = *x_->Area(*MainWindow());
        const ScreenRect shown = *x_->Area(*dialog);
        EXPECT_LT(std::abs(shown.x + shown.width / 2 - (main.x + main.width / 2)), main.width / 4) << "not over its owner";
        x_->Key("a", {"Control_L"});
        x_->Type(saved.string());
        x_->Key("Return");
    }
    Reach("4-saved", [&] { return std::filesystem::exists(saved) && !SaveAsDialog(); });
    if (HasFatalFailure())
        return;
    EXPECT_EQ(x_->Title(*MainWindow()), saved.string() + " - " + kProgramTitle);
    {
        bool progressSeen = false;
        Reach("4-generated", [&] {
            const ScreenPicture now = x_->Picture();
            const auto rows = TreeRows(now);
            if (rows.empty())
                return false;
            progressSeen = progressSeen || rows.front().second > firstRow;
            return rows.front().second == firstRow && !SameArea(beforeGenerating, now, properties);
        }, kRunLimit);
        std::cout << "The generation's progress bar was " << (progressSeen ? "" : "not ") << "seen.\n";
    }
    if (HasFatalFailure())
        return;

    // 5 Execution > Optimize Now on the generated history: the run's
    // progress bar comes and goes, and the project file the program saves
    // at the end holds the strategy's complete results.
    EXPECT_FALSE(OptimizedInFile(saved)) << "optimized before the run";
    OpenMenu("5-execution-menu", kExecutionTitle);
    if (!HasFatalFailure())
        x_->Type("n");
    {
        bool progressSeen = false;
        Reach("5-optimized", [&] {
            const auto rows = TreeRows();
            if (rows.empty())
                return false;
            progressSeen = progressSeen || rows.front().second > firstRow;
            return rows.front().second == firstRow && OptimizedInFile(saved);
        }, kRunLimit);
        std::cout << "The optimization's progress bar was " << (progressSeen ? "" : "not ") << "seen.\n";
    }
    if (HasFatalFailure())
        return;

    // 6 The model's Variables and Performance tabs, the latter drawing the
    // optimized model's chart, then its source, which the wheel scrolls: the editor's lines
    // move up.
    const auto showTab = [&](const std::string& step, std::size_t tab, bool text) {
        const ScreenPicture before = x_->Picture();
        ClickTab(step + "-tab", tab);
        Reach(step, [&] {
            const ScreenPicture now = x_->Picture();
            const auto page = PageArea(now);
            // The chart's shading is no text; a page whole on two pictures
            // in a row is drawn.
            return page && !SameArea(before, now, *page) &&
                   (text ? ShowsText(now, *page) : SameArea(now, x_->Picture(), *page));
        });
    };
    // The run's end shows the Performance tab already: the Variables tab
    // first, so that the click changes the page.
    showTab("6-variables", kVariablesTab, true);
    showTab("6-performance", kPerformanceTab, false);
    showTab("6-source", kSourceTab, true);
    if (HasFatalFailure())
        return;
    {
        const ScreenPicture before = x_->Picture();
        // The editor's text, left of its scroll bar, whose thumb moves too.
        ScreenRect page = *PageArea(before);
        page.x += kEditorInset;
        page.width = (std::min(page.Right(), before.width) - page.x) / 2;
        page.height = std::min(page.height, before.height - page.y) - kEditorInset;
        x_->Wheel(page.x + page.width / 2, page.y + page.height / 2, -kWheelNotches);
        Reach("6-source-scrolled", [&] { return ScrolledBy(before, x_->Picture(), page).has_value(); });
    }
    if (HasFatalFailure())
        return;
    // The strategy's Performance tab, then the stock ALPHA's Rates tab,
    // whose chart comes once its rates are calculated. A node shows the tab
    // it had last (whose edit's caret may blink), so the road waits for its
    // page and then clicks the tab.
    const auto stablePage = [&] {
        const ScreenPicture now = x_->Picture();
        const auto page = PageArea(now);
        return page && SameArea(now, x_->Picture(), *page);
    };
    const auto showNode = [&](const std::string& step, std::size_t row, std::size_t tab) {
        const ScreenPicture before = x_->Picture();
        std::vector<std::pair<int, int>> rows;
        Reach(step, [&] { return (rows = TreeRows()).size() > row && TreeRows() == rows; });
        if (HasFatalFailure())
            return;
        x_->Click(rows[row].first, rows[row].second);
        Reach(step + "-shown", [&] {
            const ScreenPicture now = x_->Picture();
            const auto page = PageArea(now);
            return page && !SameArea(before, now, *page);
        });
        ClickTab(step + "-tab", tab);
        Reach(step + "-tab-shown", stablePage);
    };
    showNode("6-strategy", kStrategyRow, kStrategyPerformanceTab);
    OpenRow("6-trading", kTradingRow);
    OpenRow("6-portfolio", kPortfolioRow);
    showNode("6-stock", kStockRow, kStockRatesTab);
    if (HasFatalFailure())
        return;
    {
        const ScreenPicture asked = x_->Picture();
        const auto page = PageArea(asked);
        WaitFor([&] { return page && !SameArea(asked, x_->Picture(), *page); }, kRatesLimit);
        Picture("6-stock-rates");
    }
    // The trading folder closes again, as the tree was before.
    {
        std::vector<std::pair<int, int>> rows;
        Reach("6-trading-closing", [&] { return (rows = TreeRows()).size() > kTradingRow && TreeRows() == rows; });
        if (HasFatalFailure())
            return;
        const std::size_t open = rows.size();
        x_->Click(rows[kTradingRow].first, rows[kTradingRow].second);
        x_->Click(rows[kTradingRow].first, rows[kTradingRow].second);
        Reach("6-trading-closed", [&] { return TreeRows().size() < open; });
    }
    if (HasFatalFailure())
        return;

    // 7 A double click on its title bar restores the main window to its
    // normal size, and a drag on the title bar moves it.
    {
        const unsigned long main = *MainWindow();
        const ScreenRect maximized = *x_->Area(main);
        const FrameExtents frame = x_->Frame(main);
        ASSERT_GT(frame.top, 0) << "the main window has no title bar";
        const auto restored = [&] {
            const auto now = x_->Area(main);
            return now && now->width < maximized.width && now->height < maximized.height;
        };
        // The window manager may miss a double click, or the window may go
        // back to its maximized size right after the restore (as it did when
        // the layer sent the window manager a stale geometry): the road
        // trusts the restore once it stays, and otherwise double clicks
        // again, saying so.
        const auto restoredAndStaying = [&] {
            int looks = 0;
            return WaitFor([&] { return (looks = restored() ? looks + 1 : 0) >= kStayingLooks; }, kDragLimit);
        };
        for (int attempt = 0; attempt < kDragAttempts; ++attempt) {
            if (attempt > 0)
                std::printf("The main window did not stay restored; double click again (attempt %d).\n", attempt + 1);
            x_->Click(maximized.x + maximized.width / 2, maximized.y - frame.top / 2);
            x_->Click(maximized.x + maximized.width / 2, maximized.y - frame.top / 2);
            if (WaitFor(restored, kDragLimit) && restoredAndStaying())
                break;
        }
        Reach("7-restored", restored);
        if (HasFatalFailure())
            return;
        // The window manager chose where the window goes: the whole of it,
        // title bar included, is on the screen, and a drag on the title bar
        // moves it.
        const ScreenRect before = *x_->Area(main);
        EXPECT_TRUE(before.x - frame.left >= 0 && before.y - frame.top >= 0 && before.Right() + frame.right <= kScreenWidth &&
                    before.Bottom() + frame.bottom <= kScreenHeight)
            << "the restored window lies partly off the screen";
        const auto moved = [&] {
            const auto now = x_->Area(main);
            return now && now->x == before.x + kMoveBy && now->y == before.y + kMoveBy && now->width == before.width;
        };
        // The window manager may miss a drag, or follow it only part of the
        // way, while it still handles the one before: a person drags again,
        // from where the title bar is now to where the window should go.
        EXPECT_FALSE(x_->PointerGrabbed()) << "the pointer is held at rest";
        for (int attempt = 0; attempt < kDragAttempts && !moved(); ++attempt) {
            const ScreenRect now = *x_->Area(main);
            const int fromX = now.x + now.width / 2;
            const int fromY = now.y - frame.top / 2;
            x_->Drag(fromX, fromY, fromX + before.x + kMoveBy - now.x, fromY + before.y + kMoveBy - now.y, 1, {}, moved);
            WaitFor(moved, kDragLimit);
        }
        Reach("7-moved", moved);
        // The moved window shows its menu bar whole.
        Reach("7-menu-bar", [&] { return MenuTitles().size() == kMenuTitles; });
    }
    if (HasFatalFailure())
        return;

    // 8 The window manager resizes the main window by its bottom right
    // corner (Alt and the right button drag it there); the menu bar spans
    // it at its new size.
    {
        const unsigned long main = *MainWindow();
        const auto resize = [&](const std::string& step, int by) {
            const ScreenRect before = *x_->Area(main);
            const auto resized = [&] {
                const auto now = x_->Area(main);
                return now && now->x == before.x && now->y == before.y && std::abs(now->width - before.width - by) <= kSizeStep &&
                       std::abs(now->height - before.height - by) <= kSizeStep;
            };
            // The window manager may miss a drag, or follow it only part of
            // the way, while it still handles the last one: a person drags
            // again by what is left.
            EXPECT_FALSE(x_->PointerGrabbed()) << "the pointer is held at rest";
            for (int attempt = 0; attempt < kDragAttempts && !resized(); ++attempt) {
                const ScreenRect now = *x_->Area(main);
                // A point near the window's bottom right corner, which the
                // window manager then moves.
                const int fromX = std::min(now.Right(), kScreenWidth) - kNearCorner;
                const int fromY = std::min(now.Bottom(), kScreenHeight) - kNearCorner;
                x_->Drag(fromX, fromY, fromX + before.width + by - now.width, fromY + before.height + by - now.height,
                         kRightButton, {"Alt_L"}, resized);
                WaitFor(resized, kDragLimit);
            }
            Reach(step, resized);
            Reach(step + "-menu-bar", [&] {
                const ScreenPicture picture = x_->Picture();
                const ScreenRect now = *x_->Area(main);
                const int y = now.y + kMainWindowEdge + 1;
                const std::uint32_t bar = picture.Pixel(now.x + kMainWindowEdge + 1, y);
                return bar != kWhite && picture.Pixel(std::min(now.Right(), kScreenWidth) - kMainWindowEdge - 2, y) == bar &&
                       MenuTitles().size() == kMenuTitles;
            });
        };
        resize("8-smaller", -kShrinkBy);
    }
    if (HasFatalFailure())
        return;

    // 9 The tree grows longer than it is high: the model's source is
    // copied and pasted until new rows no longer show. From its top, the
    // wheel then scrolls it: its rows move up.
    {
        std::vector<std::pair<int, int>> rows;
        Reach("9-tree", [&] { return (rows = TreeRows()).size() > kSourceRow && TreeRows() == rows; });
        if (HasFatalFailure())
            return;
        x_->Click(rows[kSourceRow].first, rows[kSourceRow].second);
        const ScreenRect tree = *TreeArea(x_->Picture());
        x_->Key("c", {"Control_L"});
        std::size_t shown = rows.size();
        bool full = false;
        for (int paste = 0; paste < kMostPastes && !full && !HasFatalFailure(); ++paste) {
            const ScreenPicture before = x_->Picture();
            x_->Key("v", {"Control_L"});
            Reach("9-pasted-" + std::to_string(paste), [&] { return !SameArea(before, x_->Picture(), tree); });
            // Settled: the same rows on two pictures in a row.
            WaitFor([&] { return (rows = TreeRows()) == TreeRows(); }, kDragLimit);
            full = rows.size() <= shown;
            shown = rows.size();
        }
        ASSERT_TRUE(full) << "the tree still shows every row";
        x_->Key("Home");
        // The selected row's light text is no ink of a row, so the count
        // of rows found may drop by one.
        Reach("9-tree-top", [&] { return !(rows = TreeRows()).empty() && TreeRows() == rows; });
        if (HasFatalFailure())
            return;
        // The rows left of the scroll bar, which has come since.
        const ScreenPicture before = x_->Picture();
        const auto rowsArea = TreeArea(before);
        ASSERT_TRUE(rowsArea);
        x_->Wheel(rowsArea->x + rowsArea->width / 2, rowsArea->y + rowsArea->height / 2, -kWheelNotches);
        Reach("9-tree-scrolled", [&] { return ScrolledBy(before, x_->Picture(), *rowsArea).has_value(); });
    }
    if (HasFatalFailure())
        return;

    // 10 File > Exit; changes are saved when the program asks.
    OpenMenu("10-file-menu", kFileTitle);
    if (!HasFatalFailure())
        x_->Type("x");
    bool asked = false;
    Reach("10-exit", [&] {
        if (!asked && x_->ClientByTitle([](const std::string& t) { return t == kSaveChangesCaption; })) {
            asked = true;
            x_->Key("Return");
        }
        return program_.Ended().has_value();
    });
    const std::optional<int> status = program_.Ended();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
}

} // namespace
} // namespace velmora_desktop

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const bool watched = std::getenv("VELMORA_ROAD_DISPLAY") != nullptr;
    for (const char* program : {"Xvfb", "openbox"})
        if (!(watched && std::string(program) == "Xvfb") && !velmora_desktop::OnPath(program)) {
            std::cout << "The desktop road is skipped: " << program << " is not installed (scripts/setup installs it).\n";
            return velmora_desktop::kSkipped;
        }
    return RUN_ALL_TESTS();
}
