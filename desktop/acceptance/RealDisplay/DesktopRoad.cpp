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
#include "desktop/acceptance/RealDisplay/RoadFixture.h"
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
constexpr int kExecutionTitle = 2;
// The strategy's row in the example's first tree.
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
// Looks in a row that see the window restored before the road trusts it,
// within this time.
constexpr int kStayingLooks = 20;
constexpr auto kStayingLimit = 5s;
// The model's tabs.
constexpr std::size_t kPerformanceTab = 0;
constexpr std::size_t kVariablesTab = 1;
constexpr std::size_t kSelfTestTab = 2;
constexpr std::size_t kSourceTab = 3;
// The strategy's first tab and the stock's second.
constexpr std::size_t kStrategyPerformanceTab = 0;
constexpr std::size_t kStockRatesTab = 1;
// The stock's rates are calculated after its tab shows.
constexpr auto kRatesLimit = 60s;
// Inside the source editor's frame, and how far the wheel turns.
constexpr int kEditorInset = 12;
constexpr int kWheelNotches = 3;
// A generation or optimization run: the optimization took 75 s of the
// sanitized build on two cores that two busy loops shared.
constexpr auto kRunLimit = 300s;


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

class DesktopRoad : public ProgramRoad {};

TEST_F(DesktopRoad, FromTheWizardToExit)
{
    // 1 The wizard, by mouse, to the self-test example, in the maximized
    // main window.
    StartSelfTestExample();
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
    Reach("4-save-as", [&] { return (dialog = ReadySaveAsDialog()).has_value(); });
    if (HasFatalFailure())
        return;
    {
        const ScreenRect main = *x_->Area(*MainWindow());
        const ScreenRect shown = *x_->Area(*dialog);
        EXPECT_LT(std::abs(shown.x + shown.width / 2 - (main.x + main.width / 2)), main.width / 4) << "not over its owner";
        x_->Key("a", {"Control_L"});
        x_->Type(saved.string());
        Reach("4-path-typed", [&] { return AcceptEnabled(*dialog); });
        if (HasFatalFailure())
            return;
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
        Reach(step + "-tab-shown", stablePage, kStepLimit, [&] { return PageChanges(); });
    };
    showNode("6-strategy", kStrategyRow, kStrategyPerformanceTab);
    OpenRow("6-trading", kTradingRow);
    OpenRow("6-portfolio", kPortfolioRow);
    showNode("6-stock", kStockRow, kStockRatesTab);
    if (HasFatalFailure())
        return;
    {
        // The chart fills the tab below its caption once the rates come:
        // its lower half shows the chart's ink, where none was before.
        const auto page = PageArea(x_->Picture());
        ASSERT_TRUE(page);
        const ScreenRect chart{page->x, page->y + page->height / 2, page->width, page->height / 2};
        Reach("6-stock-rates", [&] { return ShowsText(x_->Picture(), chart); }, kRatesLimit);
    }
    if (HasFatalFailure())
        return;
    // The trading folder closes again, as the tree was before.
    {
        std::vector<std::pair<int, int>> rows;
        Reach("6-trading-closing", [&] { return (rows = TreeRows()).size() > kTradingRow && TreeRows() == rows; });
        if (HasFatalFailure())
            return;
        const std::size_t open = rows.size();
        x_->DoubleClick(rows[kTradingRow].first, rows[kTradingRow].second);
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
            return WaitFor([&] { return (looks = restored() ? looks + 1 : 0) >= kStayingLooks; }, kStayingLimit);
        };
        bool stayed = false;
        for (int attempt = 0; attempt < kDragAttempts && !stayed; ++attempt) {
            if (attempt > 0)
                Retry("the main window did not stay restored: double click on its title bar", attempt);
            x_->DoubleClick(maximized.x + maximized.width / 2, maximized.y - frame.top / 2);
            stayed = WaitFor(restored, kRetryAfter) && restoredAndStaying();
        }
        Reach("7-restored", restored);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(stayed) << "the main window did not stay restored after " << kDragAttempts
                            << " double clicks on its title bar";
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
        Reach("7-pointer-free", [&] { return !x_->PointerGrabbed(); });
        for (int attempt = 0; attempt < kDragAttempts && !moved(); ++attempt) {
            if (attempt > 0)
                Retry("the main window did not follow the drag on its title bar: drag", attempt);
            const ScreenRect now = *x_->Area(main);
            const int fromX = now.x + now.width / 2;
            const int fromY = now.y - frame.top / 2;
            x_->Drag(fromX, fromY, fromX + before.x + kMoveBy - now.x, fromY + before.y + kMoveBy - now.y, 1, {}, moved);
            WaitFor(moved, kRetryAfter);
        }
        Reach("7-moved", moved);
        // The moved window shows its menu bar whole, still at its restored
        // size.
        Reach("7-menu-bar", [&] { return MenuTitles().size() == kMenuTitles; });
        EXPECT_TRUE(restored()) << "the main window went back to its maximized size after the move";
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
            Reach("7-pointer-free", [&] { return !x_->PointerGrabbed(); });
            for (int attempt = 0; attempt < kDragAttempts && !resized(); ++attempt) {
                if (attempt > 0)
                    Retry("the main window did not follow the drag by its corner: drag", attempt);
                const ScreenRect now = *x_->Area(main);
                // A point near the window's bottom right corner, which the
                // window manager then moves.
                const int fromX = std::min(now.Right(), kScreenWidth) - kNearCorner;
                const int fromY = std::min(now.Bottom(), kScreenHeight) - kNearCorner;
                x_->Drag(fromX, fromY, fromX + before.width + by - now.width, fromY + before.height + by - now.height,
                         kRightButton, {"Alt_L"}, resized);
                WaitFor(resized, kRetryAfter);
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
            // Pasted and settled: the same rows on two pictures in a row.
            Reach("9-pasted-" + std::to_string(paste),
                  [&] { return !SameArea(before, x_->Picture(), tree) && (rows = TreeRows()) == TreeRows(); });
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
