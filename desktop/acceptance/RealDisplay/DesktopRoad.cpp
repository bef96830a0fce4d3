// The program on a real X server with a window manager, driven only by real
// pointer and key input as a person drives it: the examples wizard by mouse,
// menus opened by clicking their titles, the real Save As dialog answered by
// typing, the main window moved through the window manager, and File > Exit. A picture of the whole screen after each step goes to
// snapshots/desktop/.
#include "desktop/acceptance/RealDisplay/XSession.h"

#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Values/Integers.h"
#include "desktop/Examples/ExamplePages.h"
#include "platform/Text/CodePage.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Resource.h"
#include "project/storage/Configuration/DbCsvConfiguration.h"
#include "project/storage/Configuration/DbCsvStdConfiguration.h"
#include "testing/HttpTestServer.h"
#include "testing/StdSettings.h"
#include "testing/Strings.h"

#include <gtest/gtest.h>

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
// How far the road moves the main window.
constexpr int kMoveBy = 60;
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
std::vector<std::pair<int, int>> TitlesIn(const ScreenPicture& picture, const ScreenRect& strip)
{
    std::vector<std::pair<int, int>> titles;
    int lastDark = -1000;
    for (int x = strip.x; x < std::min(strip.Right(), picture.width); ++x) {
        bool dark = false;
        for (int y = strip.y; y < std::min(strip.Bottom(), picture.height) && !dark; ++y)
            dark = Grey(picture.Pixel(x, y)) < kDarkText;
        if (!dark)
            continue;
        if (x - lastDark > kTitleGap)
            titles.emplace_back(x, x);
        titles.back().second = x;
        lastDark = x;
    }
    return titles;
}

bool SameArea(const ScreenPicture& a, const ScreenPicture& b, const ScreenRect& area)
{
    for (int y = std::max(area.y, 0); y < std::min(area.Bottom(), a.height); ++y)
        for (int x = std::max(area.x, 0); x < std::min(area.Right(), a.width); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y))
                return false;
    return true;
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
    Reach("1-wizard", [&] { return Wizard() && MainWindow(); });
    ClickInWizard("1-categories", WizardButton(2));
    ClickInWizard("1-self-tests-chosen", WizardItem(kCategoriesPage, kSelfTests), 4);
    ClickInWizard("1-self-test-examples", WizardButton(2));
    ClickInWizard("1-example-chosen", WizardItem(kSelfTestsPage, kSelfTestExample), 4);
    if (!HasFatalFailure())
        x_->Click(WizardButton(1)->x + WizardButton(1)->width / 2, WizardButton(1)->y + WizardButton(1)->height / 2);
    Reach("1-example-open", [&] { return !Wizard() && MainWindow() && x_->Title(*MainWindow()) == kProgramTitle; });
    if (HasFatalFailure())
        return;

    // 2 Menus open by a click on their titles; Escape closes them.
    OpenMenu("2-file-menu", kFileTitle);
    if (!HasFatalFailure())
        x_->Key("Escape");
    Reach("2-file-menu-closed", [&] { return x_->ShownPopups().empty() && MenuTitles().size() == kMenuTitles; });

    // 3 Optimize Now asks for the project's file in the real Save As dialog,
    // which takes the typed path while the main window waits.
    const std::filesystem::path saved = RoadFolder() / "documents" / "selftest.zeq";
    OpenMenu("3-execution-menu", kExecutionTitle);
    if (!HasFatalFailure())
        x_->Type("n");
    std::optional<unsigned long> dialog;
    // Shown and holding the keyboard, its owner waiting behind it.
    Reach("3-save-as", [&] { return (dialog = SaveAsDialog()).has_value() && x_->IsFocused(*dialog); });
    if (!HasFatalFailure()) {
        const ScreenRect main = *x_->Area(*MainWindow());
        const ScreenRect shown = *x_->Area(*dialog);
        EXPECT_LT(std::abs(shown.x + shown.width / 2 - (main.x + main.width / 2)), main.width / 4) << "not over its owner";
        x_->Key("a", {"Control_L"});
        x_->Type(saved.string());
        x_->Key("Return");
    }
    Reach("3-saved", [&] { return std::filesystem::exists(saved) && !SaveAsDialog(); });
    if (HasFatalFailure())
        return;
    EXPECT_EQ(x_->Title(*MainWindow()), saved.string() + " - " + kProgramTitle);

    // 4 The window manager moves the main window by its title bar.
    {
        const unsigned long main = *MainWindow();
        const ScreenRect before = *x_->Area(main);
        const FrameExtents frame = x_->Frame(main);
        ASSERT_GT(frame.top, 0) << "the main window has no title bar";
        // A first click on the title bar gives the window manager the window.
        x_->Click(before.x + before.width / 2, before.y - frame.top / 2);
        Reach("4-focused", [&] { return x_->IsFocused(main); });
        x_->Drag(before.x + before.width / 2, before.y - frame.top / 2, before.x + before.width / 2 + kMoveBy,
                 before.y - frame.top / 2 + kMoveBy);
        Reach("4-moved", [&] {
            const auto now = x_->Area(main);
            return now && now->x == before.x + kMoveBy && now->y == before.y + kMoveBy && now->width == before.width;
        });
        // The moved window shows its menu bar whole.
        Reach("4-menu-bar", [&] { return MenuTitles().size() == kMenuTitles; });
    }
    if (HasFatalFailure())
        return;

    // 5 File > Exit; changes are saved when the program asks.
    OpenMenu("5-file-menu", kFileTitle);
    if (!HasFatalFailure())
        x_->Type("x");
    bool asked = false;
    Reach("5-exit", [&] {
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
