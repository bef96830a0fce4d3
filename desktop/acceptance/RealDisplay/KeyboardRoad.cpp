// The program on a real display driven as a person at the keyboard drives
// it: the Save As dialog taking a folder that must not be read, then a path
// of its own; the tree's keys; the menus by keyboard; a rename by F2,
// cancelled and then taken; a typed description and the frame's close box.
// Each state is read from the server's windows and pixels or from the
// project file the program saves; a picture of the screen after each step
// goes to snapshots/desktop/, named "keys-…".
#include "desktop/acceptance/RealDisplay/RoadFixture.h"

#include "desktop/Nodes/Project/NodeProject.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "testing/desktop/OpenedProjectFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace velmora_desktop {
namespace {

// The example's tree at first: the project, then its shared sources.
constexpr std::size_t kProjectRow = 0;
constexpr std::size_t kSharedSourcesRow = 1;
constexpr int kEditTitle = 1;
// How far inside the tree's right edge the road looks for the selection,
// which spans the whole row, right of every label.
constexpr int kRightOfLabels = 4;
// The selection's blue: its blue this much above its red.
constexpr int kBluer = 40;
// Around the menu titles' letters, the part of the bar they take.
constexpr int kTitlePad = 4;
// The frame's close button, at the right end of the title bar: how far
// left of the frame's right edge the road clicks it.
constexpr int kCloseButtonFromRight = 10;

// The selected row: its place among the rows shown, and how many show.
struct TreeSelection {
    std::size_t row = 0;
    std::size_t rows = 0;
    bool operator==(const TreeSelection&) const = default;
};

// The project's label and description as the program last saved them;
// none while the file is missing or being written.
struct SavedProject {
    std::u16string label;
    std::u16string description;
};

std::optional<SavedProject> ReadSavedProject(const std::filesystem::path& file)
{
    const QmdeOpenedProjectFile project = QmdeOpenProjectFile(zor::platform::Utf8ToUtf16(file.string()).c_str());
    std::optional<SavedProject> saved;
    const CZorPtr<IZorUiExpTreeNode> top = project.error.empty() ? ZorUiExpNodeOf(project.Top().Get()) : nullptr;
    if (top) {
        CZorPtr<IZorString> label;
        top->GetText(label);
        CZorPtr<IZorString> description;
        if (const auto node = CZorPtr<IQmdeNodeProject>::Query(top))
            node->GetDescription(description);
        saved = SavedProject{std::u16string(XZorString::View(label)), std::u16string(XZorString::View(description))};
    }
    if (project.storage)
        project.storage->Clear();
    return saved;
}

class KeyboardRoad : public ProgramRoad {
protected:
    KeyboardRoad() { picturePrefix_ = "keys-"; }

    // The selection spans its row: a blue band at the tree's right edge,
    // looked for from the menu bar down, since the tree's area as the road
    // finds it starts below a selected first row. The selected label's
    // light text is no ink of a row, so it counts among the rows only when
    // the band holds none.
    std::optional<TreeSelection> Selection(const ScreenPicture& picture)
    {
        const auto tree = TreeArea(picture);
        const auto main = MainWindow();
        const auto window = main ? x_->Area(*main) : std::nullopt;
        if (!tree || !window)
            return std::nullopt;
        const int x = tree->Right() - kRightOfLabels;
        int top = -1;
        int bottom = -1;
        for (int y = window->y + kMainWindowEdge + kMenuBarHeight; y < std::min(tree->Bottom(), picture.height); ++y) {
            const std::uint32_t colour = picture.Pixel(x, y);
            if (static_cast<int>(colour & 0xFF) <= static_cast<int>((colour >> 16) & 0xFF) + kBluer) {
                if (top >= 0)
                    break;
                continue;
            }
            top = top < 0 ? y : top;
            bottom = y;
        }
        if (top < 0)
            return std::nullopt;
        const auto rows = TreeRows(picture);
        const auto above = std::count_if(rows.begin(), rows.end(), [&](const auto& row) { return row.second < top; });
        const bool inked = std::any_of(rows.begin(), rows.end(),
                                       [&](const auto& row) { return row.second >= top && row.second <= bottom; });
        return TreeSelection{static_cast<std::size_t>(above), rows.size() + (inked ? 0 : 1)};
    }
    std::optional<TreeSelection> Selection() { return Selection(x_->Picture()); }
    // The same selection on two pictures in a row: the tree is not halfway
    // through a repaint.
    bool SelectionIs(const TreeSelection& expected)
    {
        return Selection() == expected && Selection() == expected;
    }

    // The one popup shown, under the title whose left end is nearest its own.
    std::optional<std::size_t> PopupUnder(const std::vector<std::pair<int, int>>& titles)
    {
        const auto popups = x_->ShownPopups();
        const auto area = popups.size() == 1 ? x_->Area(popups.front()) : std::nullopt;
        if (!area)
            return std::nullopt;
        const auto nearest = std::min_element(titles.begin(), titles.end(), [&](const auto& a, const auto& b) {
            return std::abs(a.first - area->x) < std::abs(b.first - area->x);
        });
        return static_cast<std::size_t>(nearest - titles.begin());
    }

    // Ctrl+S in the tree, and the project as the file then holds it: the
    // file written after the key.
    std::optional<SavedProject> SaveAndRead(const std::string& step, const std::filesystem::path& file)
    {
        const auto before = std::filesystem::last_write_time(file);
        // Escape first gives the tree the keyboard, wherever the last key
        // left it.
        x_->Key("Escape");
        x_->Key("s", {"Control_L"});
        std::optional<SavedProject> saved;
        Reach(step, [&] {
            std::error_code error;
            return std::filesystem::last_write_time(file, error) != before && !error &&
                   (saved = ReadSavedProject(file)).has_value();
        });
        return saved;
    }
};

TEST_F(KeyboardRoad, SaveAsTreeKeysMenusRenameAndTheCloseBox)
{
    // 1 The wizard, by mouse, to the self-test example, in the maximized
    // main window.
    StartSelfTestExample();
    if (HasFatalFailure())
        return;

    // 2 File > Save As. The dialog's file name box takes "/proc/", a folder
    // of files whose reading may never end; the dialog still takes keys:
    // the road's own path then saves the project there.
    const std::filesystem::path saved = RoadFolder() / "documents" / "keys.zeq";
    OpenMenu("2-file-menu", kFileTitle);
    if (!HasFatalFailure())
        x_->Type("a");
    std::optional<unsigned long> dialog;
    Reach("2-save-as", [&] { return (dialog = ReadySaveAsDialog()).has_value(); });
    if (HasFatalFailure())
        return;
    {
        const ScreenRect area = *x_->Area(*dialog);
        const ScreenPicture before = x_->Picture();
        x_->Key("a", {"Control_L"});
        x_->Type("/proc/");
        Reach("2-proc-typed", [&] { return !SameArea(before, x_->Picture(), area); });
        x_->Key("a", {"Control_L"});
        x_->Type(saved.string());
        // The box's completion list for what was typed before closes once
        // nothing in the folder starts with the new name.
        Reach("2-path-typed", [&] { return x_->ShownPopups().empty(); });
    }
    const auto written = [&] { return !SaveAsDialog() && ReadSavedProject(saved).has_value(); };
    // A dialog still busy with the text may miss Enter: a person presses it again.
    for (int attempt = 0; attempt < kDragAttempts && !written() && !HasFatalFailure(); ++attempt) {
        x_->Key("Return");
        WaitFor(written, kDragLimit);
    }
    Reach("2-saved", written);
    if (HasFatalFailure())
        return;
    const SavedProject original = *ReadSavedProject(saved);

    // 3 From "Shared Sources", each arrow key acts once: Down and Up move
    // one row; Right expands the collapsed folder, Left collapses it again,
    // the selection staying on it. A node's page may take the keyboard when
    // the node is selected (the strategy's does): Escape gives it back to
    // the tree before each key.
    std::vector<std::pair<int, int>> rows;
    Reach("3-tree", [&] { return (rows = TreeRows()).size() >= kFirstRows && TreeRows() == rows; });
    if (HasFatalFailure())
        return;
    x_->Click(rows[kSharedSourcesRow].first, rows[kSharedSourcesRow].second);
    const TreeSelection onFolder{kSharedSourcesRow, rows.size()};
    Reach("3-shared-sources", [&] { return SelectionIs(onFolder); });
    std::size_t expandedRows = 0;
    struct KeyStep {
        const char* key;
        std::size_t row;
        bool expanded;
    };
    for (const KeyStep& step : {KeyStep{"Down", kSharedSourcesRow + 1, false}, KeyStep{"Up", kSharedSourcesRow, false},
                                KeyStep{"Right", kSharedSourcesRow, true}, KeyStep{"Left", kSharedSourcesRow, false}}) {
        if (HasFatalFailure())
            return;
        x_->Key("Escape");
        x_->Key(step.key);
        Reach(std::string("3-") + step.key, [&] {
            const auto now = Selection();
            if (!now || now->row != step.row || Selection() != now)
                return false;
            if (step.expanded)
                expandedRows = now->rows;
            return step.expanded ? now->rows > rows.size() : now->rows == rows.size();
        });
    }
    if (HasFatalFailure())
        return;
    x_->Key("Right");
    Reach("3-expanded-again", [&] { return SelectionIs({kSharedSourcesRow, expandedRows}); });
    if (HasFatalFailure())
        return;

    // 4 The menus by keyboard: Alt alone puts the menu bar in its keyboard
    // mode (its titles' letters underlined), Right moves to the next title,
    // Down opens its popup; Left, a key the tree would take to collapse the
    // folder, moves to the first title's popup instead; Escape closes the
    // popup and, a second time, leaves the menu bar. The tree behind them
    // is as it was.
    {
        std::vector<std::pair<int, int>> titles;
        Reach("4-menu-bar", [&] { return (titles = MenuTitles()).size() == kMenuTitles; });
        if (HasFatalFailure())
            return;
        // What Alt alone shows is the style's: the road sees its effect by
        // the popup that Right and Down then open.
        x_->Key("Alt_L");
        Reach("4-alt", [&] { return x_->ShownPopups().empty(); });
        x_->Key("Right");
        x_->Key("Down");
        Reach("4-right-down", [&] { return PopupUnder(titles) == std::size_t{kEditTitle}; });
        x_->Key("Left");
        Reach("4-left", [&] { return PopupUnder(titles) == std::size_t{kFileTitle}; });
        x_->Key("Escape");
        Reach("4-escape", [&] { return x_->ShownPopups().empty(); });
        x_->Key("Escape");
        Reach("4-tree-unchanged", [&] { return x_->ShownPopups().empty() && SelectionIs({kSharedSourcesRow, expandedRows}); });
    }
    if (HasFatalFailure())
        return;

    // 5 F2 on the project's row opens a label box over it, which shows what
    // is typed; Escape cancels: the saved label is unchanged. F2 again,
    // typing and Enter rename the project.
    const std::string renamed = "KeyboardRoad";
    {
        const auto shown = TreeRows();
        ASSERT_GT(shown.size(), kProjectRow);
        x_->Click(shown[kProjectRow].first, shown[kProjectRow].second);
        Reach("5-project", [&] { return Selection() && Selection()->row == kProjectRow; });
        if (HasFatalFailure())
            return;
        const auto found = TreeArea(x_->Picture());
        ASSERT_TRUE(found);
        // The tree's area as found starts below the selected first row:
        // the rows from the menu bar down, that row included.
        const int below = x_->Area(*MainWindow())->y + kMainWindowEdge + kMenuBarHeight;
        const std::optional<ScreenRect> tree = ScreenRect{found->x, below, found->width, found->Bottom() - below};
        const ScreenPicture before = x_->Picture();
        x_->Key("F2");
        x_->Type("XY");
        Reach("5-typed", [&] { return !SameArea(before, x_->Picture(), *tree); });
        x_->Key("Escape");
        Reach("5-cancelled", [&] { return SameArea(before, x_->Picture(), *found); });
        if (HasFatalFailure())
            return;
        const auto kept = SaveAndRead("5-saved-after-escape", saved);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->label, original.label) << "Escape renamed the project";

        // The label box shows before the road types into it; a key the
        // program missed while it finished the save is pressed again.
        const ScreenPicture settled = x_->Picture();
        const auto boxShown = [&] { return !SameArea(settled, x_->Picture(), *tree); };
        for (int attempt = 0; attempt < kDragAttempts && !boxShown(); ++attempt) {
            x_->Key("Escape");
            x_->Key("F2");
            WaitFor(boxShown, kDragLimit);
        }
        Reach("5-label-box", boxShown);
        x_->Type(renamed);
        x_->Key("Return");
        Reach("5-renamed", [&] { return SameArea(x_->Picture(), x_->Picture(), *tree) && !SameArea(before, x_->Picture(), *tree); });
        if (HasFatalFailure())
            return;
        const auto taken = SaveAndRead("5-saved-after-enter", saved);
        ASSERT_TRUE(taken);
        EXPECT_EQ(taken->label, zor::platform::Utf8ToUtf16(renamed));
    }
    if (HasFatalFailure())
        return;

    // 6 A click into the project's description below its text puts the
    // caret at the text's end; once the caret shows, a character typed
    // there, then at once the frame's close box: the program asks whether
    // to save, Enter answers Yes, and the file it leaves holds the
    // character. The window manager holds a click on a window until it has
    // seen it, while keys go on: a person sees the caret before typing, and
    // so does the road.
    {
        const auto page = PageArea(x_->Picture());
        ASSERT_TRUE(page);
        const ScreenPicture before = x_->Picture();
        x_->Click(page->x + page->width / 2, page->y + page->height / 4);
        Reach("6-caret", [&] { return !SameArea(before, x_->Picture(), *page); });
        if (HasFatalFailure())
            return;
        const ScreenPicture clicked = x_->Picture();
        x_->Type("Q");
        Reach("6-typed", [&] { return !SameArea(before, x_->Picture(), *page) && !SameArea(clicked, x_->Picture(), *page); });
        if (HasFatalFailure())
            return;
        const unsigned long main = *MainWindow();
        const ScreenRect area = *x_->Area(main);
        const FrameExtents frame = x_->Frame(main);
        ASSERT_GT(frame.top, 0) << "the main window has no title bar";
        x_->Click(area.Right() + frame.right - kCloseButtonFromRight, area.y - frame.top / 2);
        Reach("6-asked", [&] { return x_->ClientByTitle([](const std::string& t) { return t == kSaveChangesCaption; }).has_value(); });
        if (HasFatalFailure())
            return;
        x_->Key("Return");
        Reach("6-closed", [&] { return program_.Ended().has_value(); });
        const std::optional<int> status = program_.Ended();
        ASSERT_TRUE(status);
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
        const auto left = ReadSavedProject(saved);
        ASSERT_TRUE(left);
        EXPECT_EQ(left->description, original.description + u"Q");
        EXPECT_EQ(left->label, zor::platform::Utf8ToUtf16(renamed));
    }
}

} // namespace
} // namespace velmora_desktop
