// The program on a real display driven as a person at the keyboard drives
// it: a new project's tree taking keys from the first moment; the Save As
// dialog taking a folder that must not be read, then a path of its own; the
// tree's keys; the menus by keyboard; a rename by F2, cancelled and then
// taken; a typed description and the frame's close box.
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
// Around the menu titles' letters, the part of the bar they take.
constexpr int kTitlePad = 4;
// The frame's close button, at the right end of the title bar: how far
// left of the frame's right edge the road clicks it.
constexpr int kCloseButtonFromRight = 10;
// The description's scroll bar at its right, whose arrows are dark. Right
// of its text's end, the area where the caret shows and then a typed
// letter, a little taller than the line's ink; the caret is a column dark
// over three quarters of the ink's height at least, a letter several
// columns.
constexpr int kScrollBarWidth = 24;
constexpr int kCaretArea = 16;
constexpr int kCaretOverhang = 3;
constexpr int kCaretQuarters = 3;
constexpr int kLeastGlyphColumns = 4;

// How many columns of the picture hold at least `least` dark pixels.
int InkedColumns(const ScreenPicture& part, int least)
{
    int columns = 0;
    for (int x = 0; x < part.width; ++x) {
        int dark = 0;
        for (int y = 0; y < part.height; ++y)
            dark += Grey(part.Pixel(x, y)) < kDarkText ? 1 : 0;
        columns += dark >= least ? 1 : 0;
    }
    return columns;
}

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

    // The selected row: its place among the rows shown, and how many show.
    std::optional<TreeSelection> Selection(const ScreenPicture& picture)
    {
        const auto band = SelectedBand(picture);
        if (!band)
            return std::nullopt;
        const auto rows = TreeRows(picture);
        const auto above =
            std::count_if(rows.begin(), rows.end(), [&](const auto& row) { return row.second < band->first; });
        return TreeSelection{static_cast<std::size_t>(above), rows.size()};
    }
    std::optional<TreeSelection> Selection() { return Selection(x_->Picture()); }
    // The same selection on two pictures in a row: the tree is not halfway
    // through a repaint.
    bool SelectionIs(const TreeSelection& expected)
    {
        return Selection() == expected && Selection() == expected;
    }

    // The one popup shown and drawn, under the title whose left end is
    // nearest its own.
    std::optional<std::size_t> PopupUnder(const std::vector<std::pair<int, int>>& titles)
    {
        const auto area = DrawnPopup();
        if (!area)
            return std::nullopt;
        const auto nearest = std::min_element(titles.begin(), titles.end(), [&](const auto& a, const auto& b) {
            return std::abs(a.first - area->x) < std::abs(b.first - area->x);
        });
        return static_cast<std::size_t>(nearest - titles.begin());
    }

    // The same selected row and the same page, its tab shown, on two
    // pictures in a row: the tree and the page have settled. `shown` keeps
    // the second picture.
    bool SettledOn(std::size_t row, ScreenPicture& shown)
    {
        const ScreenPicture now = x_->Picture();
        const auto selected = Selection(now);
        const auto page = PageArea(now);
        if (!selected || selected->row != row || !page)
            return false;
        const ScreenRect tabs{page->x, page->y - kTabStripHeight, page->width, kTabStripHeight};
        if (TitlesIn(now, tabs, kTabGap).empty())
            return false;
        shown = x_->Picture();
        return Selection(shown) == selected && SameArea(now, shown, *page);
    }

    // Ctrl+N: the new project's tree has a current row from the first
    // moment, the project's, with its page; Escape and Down, without a
    // click, select the next row and show its page.
    void NewProjectByKeys()
    {
        x_->Key("n", {"Control_L"});
        ScreenPicture projectPage;
        Reach("1-new-project", [&] {
            const auto main = MainWindow();
            return main && x_->Title(*main) == kProgramTitle && SettledOn(kProjectRow, projectPage);
        });
        if (HasFatalFailure())
            return;
        x_->Key("Escape");
        x_->Key("Down");
        ScreenPicture nextPage;
        Reach(
            "1-down",
            [&] { return SettledOn(kProjectRow + 1, nextPage) && !SameArea(projectPage, nextPage, *PageArea(nextPage)); },
            kStepLimit, [&] { return "the keyboard is at " + x_->Focus(); });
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
    // 1 The wizard's Cancel leaves the main window without a project.
    // Ctrl+N opens a new one, whose tree has a current row from the first
    // moment, the project's, with its page: Escape and Down, without a
    // click, select the next row and show its page. File > Examples shows
    // the wizard again, which the road takes, by mouse, to the self-test
    // example, in the maximized main window.
    StartWithWizard();
    if (HasFatalFailure())
        return;
    ClickInWizard("1-cancelled", WizardButton(0));
    Reach("1-no-project", [&] { return !Wizard() && MainWindow() && x_->IsFocused(*MainWindow()); });
    if (HasFatalFailure())
        return;
    NewProjectByKeys();
    OpenMenu("1-file-menu", kFileTitle);
    if (!HasFatalFailure())
        x_->Type("e");
    Reach("1-examples", [&] { return WizardDrawn(); });
    ChooseSelfTestExample();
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
        // The box lists the folder's entries under it.
        x_->Key("a", {"Control_L"});
        x_->Type("/proc/");
        Reach("2-proc-typed", [&] { return !x_->ShownPopups().empty(); });
        x_->Key("a", {"Control_L"});
        x_->Type(saved.string());
        // The box's completion list for what was typed before closes once
        // nothing in the folder starts with the new name; a person then
        // sees Save enabled and presses Enter once.
        Reach("2-path-typed", [&] { return x_->ShownPopups().empty() && AcceptEnabled(*dialog); });
        if (HasFatalFailure())
            return;
        x_->Key("Return");
    }
    Reach("2-saved", [&] { return !SaveAsDialog() && ReadSavedProject(saved).has_value(); });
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
        const auto tree = TreeArea(x_->Picture());
        ASSERT_TRUE(tree);
        const ScreenPicture before = x_->Picture();
        x_->Key("F2");
        x_->Type("XY");
        Reach("5-typed", [&] { return !SameArea(before, x_->Picture(), *tree); });
        x_->Key("Escape");
        Reach("5-cancelled", [&] { return SameArea(before, x_->Picture(), *tree); });
        if (HasFatalFailure())
            return;
        const auto kept = SaveAndRead("5-saved-after-escape", saved);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->label, original.label) << "Escape renamed the project";

        // The label box shows before the road types into it.
        const ScreenPicture settled = x_->Picture();
        x_->Key("F2");
        Reach("5-label-box", [&] { return !SameArea(settled, x_->Picture(), *tree); }, kStepLimit,
              [&] { return "the keyboard is at " + x_->Focus(); });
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
        // The description's last line of text, and where the caret must
        // appear: right of its last ink.
        const ScreenPicture before = x_->Picture();
        const auto page = PageArea(before);
        ASSERT_TRUE(page);
        const ScreenRect text{page->x, page->y, page->width - kScrollBarWidth, page->height};
        const auto lines = TextLinesIn(before, text);
        ASSERT_FALSE(lines.empty()) << "the description shows no text";
        const auto [top, bottom] = lines.back();
        const auto words = TitlesIn(before, ScreenRect{text.x, top, text.width, bottom - top + 1});
        const int lineHeight = bottom - top + 1;
        const ScreenRect end{words.back().second + 1, top - kCaretOverhang, kCaretArea, lineHeight + 2 * kCaretOverhang};
        const auto whereKeys = [&] { return "the keyboard is at " + x_->Focus(); };
        // Below the text, the click puts the caret at its end.
        const int clickY = text.y + text.height / 4;
        ASSERT_GT(clickY, bottom + lineHeight) << "the description reaches the point the road clicks";
        Reach("6-pointer-free", [&] { return !x_->PointerGrabbed(); });
        if (HasFatalFailure())
            return;
        x_->Click(text.x + text.width / 2, clickY);
        // The caret blinks: the road looks at its small area often.
        Reach("6-caret", [&] { return InkedColumns(x_->Picture(end), lineHeight * kCaretQuarters / 4) > 0; },
              kStepLimit, whereKeys);
        if (HasFatalFailure())
            return;
        x_->Type("Q");
        Reach("6-typed", [&] { return InkedColumns(x_->Picture(end), 1) >= kLeastGlyphColumns; }, kStepLimit, whereKeys);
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
