/*
 * Implements the acceptance driver: helpers that find windows, menu items and tree rows through
 * the window layer, and ProgramTest, which installs hooks and then runs the program's entry. Steps
 * queue in steps_ and are taken one at a time from OnIdle. Expected message-box answers and file
 * paths are consumed in order by their hooks. Once Fail sets failed_, every box is answered no and
 * each idle turn calls WindDown until the loop ends.
 */
#include "desktop/acceptance/ProgramDriver.h"

#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Values/Integers.h"
#include "desktop/Application/Application.h"
#include "desktop/Application/ProgramEntry.h"
#include "explorer/MainWindow/CZorUiExpMainCallback.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/WindowClass.h"
#include "ui/Image/ImageListInterfaces.h"
#include "desktop/MainTree/Empty/EmptyCallback.h"
#include "platform/Text/CodePage.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "project/storage/Configuration/DbCsvConfiguration.h"
#include "project/storage/Configuration/DbCsvStdConfiguration.h"
#include "testing/StdSettings.h"
#include "testing/Strings.h"
#include "ui/Frame/Window/Window.h"
#include "ui/WinMain/WinMain.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace velmora_acceptance {
namespace {

// How long a failed road may take to close its windows before the loop is
// ended without them.
constexpr auto kWindDownLimit = 10s;

// Depth-first search: an item's own text is checked before its submenu, so the first match in menu
// order wins, nested submenus included.
std::optional<pui::MenuItemView> FindItem(const std::vector<pui::MenuItemView>& items, std::u16string_view text)
{
    for (const pui::MenuItemView& item : items) {
        if (item.text == text)
            return item;
        if (auto inner = FindItem(item.items, text))
            return inner;
    }
    return std::nullopt;
}

} // namespace

pui::HWND MainWindow()
{
    auto frame = CZorPtr<IZorUiWinFrame>::Query(ZorUiGetMainWindow());
    return frame ? frame->GetHwnd() : nullptr;
}

std::u16string WindowText(pui::HWND window)
{
    // One extra character leaves room for the terminator; the resize keeps only the characters
    // copied, so a window with no title gives an empty string.
    std::u16string text(static_cast<std::size_t>(pui::GetWindowTextLengthW(window)) + 1, u'\0');
    text.resize(static_cast<std::size_t>(pui::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

pui::HWND FindShownChild(pui::HWND parent, const std::function<bool(pui::HWND)>& match)
{
    struct Search {
        const std::function<bool(pui::HWND)>& match;
        pui::HWND found;
    } search{match, nullptr};
    // The callback always returns 1, so enumeration runs to the end, but found is set only once,
    // which keeps the first match.
    pui::EnumChildWindows(
        parent,
        [](pui::HWND window, pui::LPARAM lParam) -> pui::BOOL {
            auto* s = reinterpret_cast<Search*>(lParam);
            if (!s->found && pui::IsWindowVisible(window) && s->match(window))
                s->found = window;
            return 1;
        },
        reinterpret_cast<pui::LPARAM>(&search));
    return search.found;
}

pui::HWND ShownControl(pui::HWND parent, int id)
{
    return FindShownChild(parent, [id](pui::HWND window) { return pui::GetDlgCtrlID(window) == id; });
}

pui::HWND ShownControlOfClass(pui::HWND parent, std::u16string_view className)
{
    return FindShownChild(parent, [className](pui::HWND window) {
        char16_t name[64] = {};
        // The length returned bounds the comparison; a class name longer than 63 characters is cut
        // before it is compared.
        const int length = pui::GetClassNameW(window, name, 64);
        return std::u16string_view(name, static_cast<std::size_t>(length)) == className;
    });
}

bool ClickPropertyTab(int index)
{
    const pui::HWND main = MainWindow();
    // With no main window, a null handle goes to ClickTab.
    const pui::HWND tabs = main ? ShownControlOfClass(main, pui::WC_TABCONTROLW) : nullptr;
    return pui::testing::ClickTab(tabs, index);
}

std::optional<pui::MenuItemView> MenuItem(int position, std::u16string_view text)
{
    std::optional<pui::MenuItemView> found;
    // Returning 0 chooses nothing, so the popup only lets the hook read the items.
    pui::SetMenuHook([&](pui::HMENU, const std::vector<pui::MenuItemView>& items) -> pui::UINT {
        found = FindItem(items, text);
        return 0;
    });
    pui::testing::OpenMenuBarPopup(MainWindow(), position);
    // The hook is removed as soon as the popup returns, so menus that the program opens later are
    // not intercepted.
    pui::SetMenuHook(nullptr);
    return found;
}

bool ChooseMenuItem(int position, std::u16string_view text)
{
    std::optional<pui::MenuItemView> found;
    pui::SetMenuHook([&](pui::HMENU, const std::vector<pui::MenuItemView>& items) -> pui::UINT {
        found = FindItem(items, text);
        // An absent or greyed item answers 0, which makes ChooseMenuItem return false.
        return found && found->enabled ? found->id : 0;
    });
    const pui::UINT chosen = pui::testing::OpenMenuBarPopup(MainWindow(), position);
    pui::SetMenuHook(nullptr);
    return chosen != 0;
}

void ClickControl(pui::HWND control)
{
    pui::RECT area{};
    pui::GetClientRect(control, &area);
    // Near the left edge: a radio button or check box answers only on its
    // mark and its text, which may end well before its rectangle does.
    pui::testing::Click(control, pui::POINT{std::min(8, (area.right - area.left) / 2), (area.bottom - area.top) / 2});
}

bool IsChecked(pui::HWND button)
{
    // Only BST_CHECKED counts; an indeterminate check box reads as unchecked.
    return pui::SendMessageW(button, pui::BM_GETCHECK, 0, 0) == static_cast<pui::LRESULT>(pui::BST_CHECKED);
}

pui::HWND TreeControl()
{
    const pui::HWND main = MainWindow();
    return main ? ShownControl(main, static_cast<int>(ZorUiExpTreeId)) : nullptr;
}

std::vector<TreeRow> VisibleRows()
{
    std::vector<TreeRow> rows;
    const pui::HWND tree = TreeControl();
    if (!tree)
        return rows;
    pui::RECT client{};
    pui::GetClientRect(tree, &client);
    // TVGN_NEXTVISIBLE steps only into expanded items, so rows in collapsed branches are never
    // listed.
    auto item = reinterpret_cast<pui::HTREEITEM>(pui::SendMessageW(tree, pui::TVM_GETNEXTITEM, pui::TVGN_FIRSTVISIBLE, 0));
    for (; item; item = reinterpret_cast<pui::HTREEITEM>(
                     pui::SendMessageW(tree, pui::TVM_GETNEXTITEM, pui::TVGN_NEXTVISIBLE, reinterpret_cast<pui::LPARAM>(item)))) {
        TreeRow row;
        char16_t text[256] = {};
        pui::TVITEMW record;
        record.mask = pui::TVIF_TEXT | pui::TVIF_IMAGE | pui::TVIF_STATE;
        record.hItem = item;
        record.stateMask = pui::TVIS_SELECTED | pui::TVIS_EXPANDED | pui::TVIS_OVERLAYMASK;
        record.pszText = text;
        // Labels longer than 255 characters are cut.
        record.cchTextMax = 256;
        pui::SendMessageW(tree, pui::TVM_GETITEMW, 0, reinterpret_cast<pui::LPARAM>(&record));
        row.item = item;
        row.label = text;
        row.image = record.iImage;
        // The overlay index sits in bits 8 to 11 of the state; shifting by 8 gives the overlay
        // number, which is 0 for none.
        row.overlay = static_cast<int>((record.state & pui::TVIS_OVERLAYMASK) >> 8);
        row.selected = (record.state & pui::TVIS_SELECTED) != 0;
        row.expanded = (record.state & pui::TVIS_EXPANDED) != 0;
        // Depth counts the parent steps up to the top, so a top-level item stays at 0.
        for (auto up = item; (up = reinterpret_cast<pui::HTREEITEM>(pui::SendMessageW(
                                  tree, pui::TVM_GETNEXTITEM, pui::TVGN_PARENT, reinterpret_cast<pui::LPARAM>(up))));)
            ++row.depth;
        // The item's handle goes in first, as the message wants it.
        std::memcpy(static_cast<void*>(&row.text), &item, sizeof item);
        // A wParam of 1 asks for the label's rectangle only; an item whose rectangle cannot be
        // obtained is skipped.
        if (!pui::SendMessageW(tree, pui::TVM_GETITEMRECT, 1, reinterpret_cast<pui::LPARAM>(&row.text)))
            continue;
        // The first row whose top is at or below the client bottom ends the walk; a row that is
        // partly shown at the bottom is still kept.
        if (row.text.top >= client.bottom)
            break;
        // The icon is taken as 17 pixels wide, ending one pixel left of the label: a text.left of
        // 40 gives an icon from 22 to 39.
        row.icon = pui::RECT{row.text.left - 18, row.text.top, row.text.left - 1, row.text.bottom};
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<TreeRow> RowWithImage(int image)
{
    // Every call reads the tree afresh and returns the first match from the top.
    for (TreeRow& row : VisibleRows())
        if (row.image == image)
            return std::move(row);
    return std::nullopt;
}

std::optional<TreeRow> RowWithLabel(std::u16string_view label)
{
    for (TreeRow& row : VisibleRows())
        if (row.label == label)
            return std::move(row);
    return std::nullopt;
}

std::vector<TreeRow> RowsUnder(const TreeRow& parent)
{
    std::vector<TreeRow> under;
    bool inside = false;
    // The parent is matched by depth, label and image, not by handle, so the first row alike is
    // taken. Collection stops at the first later row that is not deeper.
    for (TreeRow& row : VisibleRows()) {
        if (inside && row.depth <= parent.depth)
            break;
        if (inside)
            under.push_back(std::move(row));
        else if (row.depth == parent.depth && row.label == parent.label && row.image == parent.image)
            inside = true;
    }
    return under;
}

int TreeImage(std::uint64_t imageId)
{
    const auto list = CZorPtr<IZorUiWinImageList>::Query(CQmdeApplication::GetTreeImageList());
    // Both lookups answer -1 when the application's list is not a window image list.
    return list ? static_cast<int>(list->GetImageIndex(imageId)) : -1;
}

int TreeOverlay(std::uint64_t overlayId)
{
    const auto list = CZorPtr<IZorUiWinImageList>::Query(CQmdeApplication::GetTreeImageList());
    return list ? static_cast<int>(list->GetOverlayNumber(overlayId)) : -1;
}

int CountColour(const pui::testing::Snapshot& picture, pui::RECT area, pui::COLORREF colour)
{
    int count = 0;
    // The right and bottom edges are exclusive.
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            count += picture.Pixel(x, y) == colour ? 1 : 0;
    return count;
}

ProgramTest::ProgramTest() : ZorTestFolder("acceptance") {}

ProgramTest::~ProgramTest()
{
    // The hooks and the manual clock are restored here as well, for a run that returned early or
    // was never made.
    pui::ClearTestHooks();
    pui::testing::InstallManualClock();
}

void ProgramTest::SetUp()
{
    ZorTestFolder::SetUp();
    // Every run starts from nothing the program ever stored: no settings
    // table, no database, no trace of another run in this process.
    std::filesystem::create_directories(Native("data"));
    // Overwrites any existing XDG_DATA_HOME, so the program's data goes under this test's folder.
    setenv("XDG_DATA_HOME", Native("data").c_str(), 1);
    ZorDbCsvReleaseStdConfiguration();
    QmdeResetExamplesWizardStarted();
}

void ProgramTest::Step(std::string name, std::function<bool()> ready, std::function<void()> act,
                       std::chrono::milliseconds limit)
{
    // Steps run in the order added. A step's limit counts from the first idle turn that looks at
    // it, not from this call.
    steps_.push_back({std::move(name), std::move(ready), std::move(act), limit});
}

void ProgramTest::Picture(pui::HWND window, const std::string& name) const
{
    pui::testing::Snapshot(window).Save(name);
}

void ProgramTest::ExpectBox(std::u16string caption, int answer)
{
    boxAnswers_.emplace_back(std::move(caption), answer);
}

void ProgramTest::ExpectFileDialog(std::u16string path)
{
    fileAnswers_.push_back(std::move(path));
}

pui::HWND ProgramTest::Dialog() const
{
    // A dialog that has closed since the hook recorded it reads as null.
    return dialog_ && pui::IsWindow(dialog_) ? dialog_ : nullptr;
}

int32_t ProgramTest::RunProgram(const Settings& settings)
{
    // The program reads its settings itself, as at a real start.
    if (!ZorTestWriteSettings(settings))
        ADD_FAILURE() << "the settings could not be written";

    pui::SetMessageBoxHook([this](pui::HWND, std::u16string_view caption, std::u16string_view text, pui::UINT) {
        // Every box's text is recorded, even after a failure. A box whose caption differs from the
        // next expected one fails the run, gets IDCANCEL, and leaves the queue untouched.
        boxes_.emplace_back(text);
        if (failed_)
            return pui::IDNO;
        if (boxAnswers_.empty() || boxAnswers_.front().first != caption) {
            Fail("an unexpected message box \"" + zor::platform::Utf16ToUtf8(caption) + "\": " +
                 zor::platform::Utf16ToUtf8(text));
            return pui::IDCANCEL;
        }
        const int answer = boxAnswers_.front().second;
        boxAnswers_.pop_front();
        return answer;
    });
    pui::SetFileDialogHook([this](const pui::OPENFILENAMEW&, bool) -> std::optional<std::u16string> {
        // After a failure, Fail returns at once; the nullopt answer acts as a cancelled dialog.
        if (failed_ || fileAnswers_.empty()) {
            Fail("an unexpected file dialog");
            return std::nullopt;
        }
        std::u16string path = std::move(fileAnswers_.front());
        fileAnswers_.pop_front();
        return path;
    });
    pui::SetModalDialogHook([this](pui::HWND dialog) { dialog_ = dialog; });
    // The loop gets back what OnIdle returns: 0 after a step acted, the longest wait otherwise.
    pui::SetIdleHook([this] { return OnIdle(); });
    // The program's timers and its runs work on the real clock.
    pui::SetLoopClock(nullptr);

    // Static, so that the argument strings are writable and outlive the call.
    static char name[] = "velmora";
    static char* arguments[] = {name, nullptr};
    const int32_t exitCode = QmdeRunProgram(1, arguments);

    pui::SetIdleHook(nullptr);
    pui::testing::InstallManualClock();
    // Steps still queued after a clean exit mean that the program ended early; a failed run has
    // already reported.
    if (!failed_ && !steps_.empty())
        ADD_FAILURE() << "the program ended before step \"" << steps_.front().name << "\"";
    return exitCode;
}

std::int64_t ProgramTest::OnIdle()
{
    // An action that runs a nested loop of its own is not interrupted.
    if (acting_)
        return pui::kIdleHookLongestWait;
    if (failed_) {
        WindDown();
        return pui::kIdleHookLongestWait;
    }
    if (steps_.empty())
        return pui::kIdleHookLongestWait;
    const auto now = std::chrono::steady_clock::now();
    ScriptStep& step = steps_.front();
    // The deadline is set on the first turn that sees this step and cleared once the step runs.
    if (!stepDeadline_)
        stepDeadline_ = now + step.limit;
    if (!step.ready()) {
        if (now > *stepDeadline_)
            Fail("it did not come about in time");
        return pui::kIdleHookLongestWait;
    }
    // The step leaves the queue before act runs; if its checks fail, it is pushed back to the
    // front so that Fail names it and not the next step.
    ScriptStep current = std::move(step);
    steps_.pop_front();
    stepDeadline_.reset();
    acting_ = true;
    current.act();
    acting_ = false;
    // HasFailure also counts failures recorded earlier in this test; the failed_ test stops a
    // second report.
    if (::testing::Test::HasFailure() && !failed_) {
        steps_.push_front(std::move(current));
        Fail("its checks failed");
    }
    return 0;
}

void ProgramTest::Fail(const std::string& why)
{
    if (failed_)
        return;
    failed_ = true;
    // The picture is of the open dialog if there is one, otherwise of the main window, and is
    // named failed-<step>.
    const std::string name = steps_.empty() ? "after the last step" : steps_.front().name;
    ADD_FAILURE() << "step \"" << name << "\": " << why;
    if (const pui::HWND shown = Dialog() ? Dialog() : MainWindow())
        Picture(shown, "failed-" + name);
}

void ProgramTest::WindDown()
{
    const auto now = std::chrono::steady_clock::now();
    // The wind-down clock starts at the first call; 10 seconds later the loop is told to quit with
    // kIdleExitCode.
    if (!windDownDeadline_)
        windDownDeadline_ = now + kWindDownLimit;
    if (now > *windDownDeadline_) {
        pui::PostQuitMessage(pui::testing::kIdleExitCode);
        return;
    }
    if (const pui::HWND dialog = Dialog()) {
        // An open dialog is cancelled first, one per idle turn; the main window gets WM_CLOSE only
        // once no dialog remains.
        pui::PostMessageW(dialog, pui::WM_COMMAND, pui::IDCANCEL, 0);
        return;
    }
    if (const pui::HWND main = MainWindow())
        pui::PostMessageW(main, pui::WM_CLOSE, 0, 0);
}

} // namespace velmora_acceptance
