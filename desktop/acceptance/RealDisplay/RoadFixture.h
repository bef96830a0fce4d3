// The fixture of the roads on a real display: a private X server with its
// window manager, the program started there with its own folders, steps
// that wait for a state and leave a picture of the screen, and what a road
// reads of the program's windows from the server's windows and pixels.
#pragma once

#include "desktop/acceptance/RealDisplay/XSession.h"

#include "desktop/Examples/ExamplePages.h"
#include "platform/Text/CodePage.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Resource.h"
#include "testing/HttpTestServer.h"
#include "testing/StdSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora_desktop {

namespace pui = zor::platform::ui;

// The wizard's pages: the introduction, the categories and the self tests,
// and the choices the road clicks.
inline constexpr std::uint32_t kIntroductionPage = 29011;
inline constexpr std::uint32_t kCategoriesPage = 29012;
inline constexpr std::uint32_t kSelfTestsPage = 29020;
inline constexpr int kSelfTests = 63031;
inline constexpr int kSelfTestExample = 63001;
// The wizard sheet's button row under its page, in dialog units: a margin
// above and below buttons of this height, Cancel a margin from the right,
// Finish a margin left of it and Next a gap left of Finish.
inline constexpr int kSheetMargin = 7;
inline constexpr int kSheetGap = 4;
inline constexpr int kSheetButtonWidth = 50;
inline constexpr int kSheetButtonHeight = 14;
// The layer's non-client edge of a captioned window, and of the main
// window with its sunken client edge as well.
inline constexpr int kCaptionedEdge = 1;
inline constexpr int kMainWindowEdge = 3;
// The menu bar's strip and the gap between two of its titles' letters.
inline constexpr int kMenuBarHeight = 24;
inline constexpr int kMenuBarScanWidth = 400;
inline constexpr int kTitleGap = 5;
inline constexpr int kDarkText = 100;
inline constexpr std::size_t kMenuTitles = 4; // File, Edit, Execution, Help
inline constexpr int kFileTitle = 0;
// The example's tree at first: the project, its shared sources, the
// strategy and the trading.
inline constexpr std::size_t kFirstRows = 4;
// A person drags again when the window manager has not followed a drag
// for this long.
inline constexpr int kDragAttempts = 3;
inline constexpr auto kRetryAfter = std::chrono::seconds(15);
inline constexpr int kScreenWidth = 1280;
inline constexpr int kScreenHeight = 1024;
// A painted window: at least this many text pixels, and its background
// outnumbering them this many times.
inline constexpr std::size_t kLeastTextPixels = 50;
inline constexpr std::size_t kMostlyBackground = 4;
// A scrolled area: all but one in this many of its inked rows reappear.
inline constexpr int kMatchingShare = 10;
inline constexpr std::uint32_t kWhite = 0xFFFFFF;
// The splitter between the tree and the pane, and how far left of a tree
// label's last ink the road clicks it.
inline constexpr int kSplitterWidth = 5;
inline constexpr int kIntoLabel = 3;
// How far inside the tree's right edge the road looks for the selection,
// which spans the whole row, right of every label; the selection's blue,
// this much above its red; and a selected label's light text.
inline constexpr int kRightOfLabels = 4;
inline constexpr int kBluer = 40;
inline constexpr int kLightText = 200;
// The pane's tab strip, and the least gap between two tabs' titles.
inline constexpr int kTabStripHeight = 24;
inline constexpr int kTabGap = 12;
// Two captions centred on one button column.
inline constexpr int kCentredAlike = 3;
inline constexpr auto kStepLimit = std::chrono::seconds(60);
// A step that takes more than this share of its limit is reported.
inline constexpr int kCloseToLimit = 4;
inline const std::string kProgramTitle = "Velmora";
inline const std::string kSaveChangesCaption = "Q M D E";
inline const std::string kSaveAsTitle = "Save As";
// The corner of a file dialog that holds its Save and Cancel buttons, one
// above the other, right of the file name and type boxes: the columns of
// their captions right of their icons, and the rows of both buttons.
inline constexpr int kDialogCaptionsFromRight = 55;
inline constexpr int kDialogCaptionsEnd = 16;
inline constexpr int kDialogButtonsHeight = 70;
inline constexpr int kDialogButtonHeight = 20;

// Where the road's executable lies, beside the program; and where the
// pictures of the steps go.
std::filesystem::path BuildFolder();
std::filesystem::path SnapshotFolder();

// The road's own folders below the build folder: nothing of the user's.
std::filesystem::path RoadFolder();

// What the leak checker of a sanitized build leaves out: libraries of the
// desktop that hold memory until the process ends.
std::filesystem::path LeakSuppressions();

// A colour's brightness, 0 to 255.
int Grey(std::uint32_t colour);

// Columns of dark text in the strip, grouped into words by gaps wider than
// a letter's: the menu bar's titles, left to right, as screen x ranges.
std::vector<std::pair<int, int>> TitlesIn(const ScreenPicture& picture, const ScreenRect& strip, int gap = kTitleGap);

// Rows of the area holding pixels darker than text's threshold, grouped into
// bands by rows without any: the lines of text (or tree rows) top to bottom,
// as screen y ranges.
std::vector<std::pair<int, int>> TextLinesIn(const ScreenPicture& picture, const ScreenRect& area);

// Whether the area shows a drawn window: some text, on a background that is
// not itself dark. An area never painted is one colour, black on this server.
bool ShowsText(const ScreenPicture& picture, const ScreenRect& area);

// How many pixel rows the area's content moved up between the pictures:
// the least shift under which most rows of the later picture repeat rows of
// the earlier one, none when nothing moved.
std::optional<int> ScrolledBy(const ScreenPicture& before, const ScreenPicture& after, const ScreenRect& area);

// Whether the two pictures show the area alike, pixel for pixel.
bool SameArea(const ScreenPicture& a, const ScreenPicture& b, const ScreenRect& area);

// Where the two pictures differ inside the area, as a person reads it in a
// failure: the bounding box's corners, or that they do not.
std::string Differences(const ScreenPicture& a, const ScreenPicture& b, const ScreenRect& area);

// The colour a selected tree row is drawn in: blue well above red.
bool IsSelectionColour(std::uint32_t colour);

class ProgramRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(RoadFolder(), ignored);
        // The pictures of every road of the run stay: the folder is emptied
        // before the first road only.
        static const bool emptied = [] {
            std::error_code failed;
            std::filesystem::remove_all(SnapshotFolder(), failed);
            return true;
        }();
        (void)emptied;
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
        // The next road starts with empty folders: a failed road's logs (the
        // program's, the server's and the window manager's) stay beside its
        // pictures.
        if (HasFailure()) {
            std::error_code failed;
            constexpr auto replacing =
                std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing;
            std::filesystem::copy(RoadFolder() / "logs", SnapshotFolder() / (picturePrefix_ + "logs"), replacing, failed);
        }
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

    // Waits for the state, then saves the screen under the step's name. A
    // step not reached says what `explain` tells of the moment, if given.
    void Reach(const std::string& step, const std::function<bool()>& ready, std::chrono::milliseconds limit = kStepLimit,
               const std::function<std::string()>& explain = {})
    {
        if (HasFatalFailure())
            return;
        const auto start = std::chrono::steady_clock::now();
        // The look that saw the state counts: a state seen once (a page
        // whole on two pictures in a row, between two blinks of a caret)
        // need not be seen again.
        bool reached = false;
        WaitFor([&] { return (reached = ready()) || program_.Ended(); }, limit);
        // A step that takes much of its time says so: its limit may be
        // near on a slower machine.
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        if (reached && took * kCloseToLimit > limit)
            std::cout << "Step \"" << step << "\" took " << took.count() << " ms of its " << limit.count() << ".\n";
        Picture(step);
        ASSERT_TRUE(reached) << "step \"" << step << "\" not reached"
                             << (program_.Ended() ? " (the program ended; see logs/velmora.log)" : "")
                             << (!reached && explain ? "; " + explain() : std::string());
    }

    // What a person does again when the program or the window manager did
    // not follow the first time: counted, and said.
    void Retry(const std::string& what, int attempt)
    {
        ++retries_;
        std::cout << "Retry " << retries_ << " of the road: " << what << " again (attempt " << attempt + 1 << ").\n";
        RecordProperty("retries", retries_);
    }

    void Picture(const std::string& name)
    {
        if (!XSession::Save(x_->Picture(), SnapshotFolder() / (picturePrefix_ + name + ".png")))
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
    // The Save As dialog once it is shown, drawn and holding the keyboard.
    std::optional<unsigned long> ReadySaveAsDialog()
    {
        const auto dialog = SaveAsDialog();
        const auto area = dialog ? x_->Area(*dialog) : std::nullopt;
        if (!area || !x_->IsFocused(*dialog) || !ShowsText(x_->Picture(), *area))
            return std::nullopt;
        return dialog;
    }
    // Whether the file dialog's Save button, above Cancel at its bottom
    // right, takes a click: the end of its caption is drawn dark as
    // Cancel's, not greyed, so that dark ink spans more than one button's
    // height. (A greyed icon left of a caption may still be dark.)
    bool AcceptEnabled(unsigned long dialog)
    {
        const auto area = x_->Area(dialog);
        if (!area)
            return false;
        const ScreenRect captions{area->Right() - kDialogCaptionsFromRight, area->Bottom() - kDialogButtonsHeight,
                                  kDialogCaptionsFromRight - kDialogCaptionsEnd, kDialogButtonsHeight};
        const auto lines = TextLinesIn(x_->Picture(), captions);
        return !lines.empty() && lines.back().second - lines.front().first > kDialogButtonHeight;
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

    void ClickMiddle(const ScreenRect& area) { x_->Click(area.x + area.width / 2, area.y + area.height / 2); }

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
    // splitter beside it; a selected first row, which spans the tree's
    // width in the selection's colour, included.
    std::optional<ScreenRect> TreeArea(const ScreenPicture& picture)
    {
        const auto main = MainWindow();
        const auto area = main ? x_->Area(*main) : std::nullopt;
        if (!area)
            return std::nullopt;
        const int left = area->x + kMainWindowEdge;
        const int bottom = std::min(area->Bottom(), picture.height) - kMainWindowEdge;
        const int below = area->y + kMainWindowEdge;
        int top = below;
        while (top < bottom && picture.Pixel(left, top) != kWhite)
            ++top;
        while (top > below && IsSelectionColour(picture.Pixel(left, top - 1)))
            --top;
        int right = left;
        const int emptyRow = bottom - 1;
        while (right < area->Right() - kMainWindowEdge && picture.Pixel(right, emptyRow) == kWhite)
            ++right;
        if (top >= bottom || right == left)
            return std::nullopt;
        return ScreenRect{left, top, right - left, bottom - top};
    }

    // The selected row of the tree: the band of the selection's colour at
    // the tree's right edge, right of every label, as screen y range.
    std::optional<std::pair<int, int>> SelectedBand(const ScreenPicture& picture)
    {
        const auto tree = TreeArea(picture);
        if (!tree)
            return std::nullopt;
        const int x = tree->Right() - kRightOfLabels;
        std::optional<std::pair<int, int>> band;
        for (int y = tree->y; y < std::min(tree->Bottom(), picture.height); ++y) {
            if (!IsSelectionColour(picture.Pixel(x, y))) {
                if (band)
                    break;
                continue;
            }
            if (!band)
                band.emplace(y, y);
            band->second = y;
        }
        return band;
    }

    // The tree's rows shown now, top to bottom: a point on the end of each
    // one's label. The selected row's label is light text, no ink: a row
    // without any ink (icon or button) is found by its band.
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
        const auto band = SelectedBand(picture);
        const auto inBand = [&](const auto& row) { return row.second >= band->first && row.second <= band->second; };
        if (band && std::none_of(rows.begin(), rows.end(), inBand)) {
            int end = tree->x;
            for (int x = tree->x; x < tree->Right(); ++x)
                for (int y = band->first; y <= band->second; ++y)
                    end = Grey(picture.Pixel(x, y)) > kLightText ? x : end;
            const std::pair<int, int> selected{end - kIntoLabel, (band->first + band->second) / 2};
            rows.insert(std::upper_bound(rows.begin(), rows.end(), selected,
                                         [](const auto& a, const auto& b) { return a.second < b.second; }),
                        selected);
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

    // What changes on the page between two pictures in a row, for a page
    // that does not settle.
    std::string PageChanges()
    {
        const ScreenPicture first = x_->Picture();
        const auto page = PageArea(first);
        return page ? "the page changes " + Differences(first, x_->Picture(), *page) : std::string("no page");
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
        x_->DoubleClick(rows[row].first, rows[row].second);
        Reach(step + "-open", [&] { return TreeRows().size() > before; });
    }

    // Clicks a title of the menu bar and waits for its popup.
    void OpenMenu(const std::string& step, int title)
    {
        if (HasFatalFailure())
            return;
        std::vector<std::pair<int, int>> titles;
        Reach(step + "-title", [&] { return (titles = MenuTitles()).size() == kMenuTitles; });
        if (HasFatalFailure())
            return;
        const auto main = MainWindow();
        ASSERT_TRUE(main);
        const int y = x_->Area(*main)->y + kMainWindowEdge + kMenuBarHeight / 2;
        x_->Click((titles[static_cast<std::size_t>(title)].first + titles[static_cast<std::size_t>(title)].second) / 2, y);
        // Drawn, not only mapped: a person types into a menu once it shows.
        Reach(step, [&] { return DrawnPopup().has_value(); });
    }

    // The one popup shown, drawn and not only mapped: where it is.
    std::optional<ScreenRect> DrawnPopup()
    {
        const auto popups = x_->ShownPopups();
        const auto area = popups.size() == 1 ? x_->Area(popups.front()) : std::nullopt;
        return area && ShowsText(x_->Picture(), *area) ? area : std::nullopt;
    }

    // Starts the program (behind a proxy that answers nothing) and takes
    // the examples wizard, by mouse, to the self-test example, which the
    // main window opens maximized.
    void StartSelfTestExample()
    {
        StartWithWizard();
        ChooseSelfTestExample();
    }

    // Starts the program, which shows the examples wizard over its main
    // window at a first start.
    void StartWithWizard()
    {
        proxy_.emplace(std::vector<zor_test::HttpScript>{});
        QmdeAddExamplePages(pui::GetModuleHandleW(nullptr));
        StartProgram("127.0.0.1:" + std::to_string(proxy_->Port()));
        Reach("1-wizard", [&] { return WizardDrawn(); });
    }

    // The wizard drawn, not only mapped: its page shows its text.
    bool WizardDrawn()
    {
        const auto wizard = Wizard();
        const auto area = wizard ? x_->Area(*wizard) : std::nullopt;
        return area && MainWindow() && ShowsText(x_->Picture(), *area);
    }

    // From the wizard's first page to the self-test example.
    void ChooseSelfTestExample()
    {
        ClickInWizard("1-categories", WizardButton(2));
        ClickInWizard("1-self-tests-chosen", WizardItem(kCategoriesPage, kSelfTests), 4);
        ClickInWizard("1-self-test-examples", WizardButton(2));
        ClickInWizard("1-example-chosen", WizardItem(kSelfTestsPage, kSelfTestExample), 4);
        if (HasFatalFailure())
            return;
        const auto finish = WizardButton(1);
        ASSERT_TRUE(finish) << "no Finish button";
        ClickMiddle(*finish);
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
    }

    std::optional<XSession> x_;
    ChildProcess program_;
    int retries_ = 0;
    // Put before each picture's name, so that two roads of a run keep theirs apart.
    std::string picturePrefix_;
    std::optional<zor_test::HttpTestServer> proxy_;
};

} // namespace velmora_desktop
