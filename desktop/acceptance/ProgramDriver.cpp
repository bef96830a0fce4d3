#include "desktop/acceptance/ProgramDriver.h"

#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Values/Integers.h"
#include "desktop/Application/ProgramEntry.h"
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
#include "testing/Strings.h"
#include "ui/Frame/Window/Window.h"
#include "ui/WinMain/WinMain.h"

#include <cstdlib>
#include <utility>

namespace velmora_acceptance {
namespace {

// How long a failed road may take to close its windows before the loop is
// ended without them.
constexpr auto kWindDownLimit = 10s;

struct Search {
    int id;
    pui::HWND found;
};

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
    std::u16string text(static_cast<std::size_t>(pui::GetWindowTextLengthW(window)) + 1, u'\0');
    text.resize(static_cast<std::size_t>(pui::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

pui::HWND ShownControl(pui::HWND parent, int id)
{
    Search search{id, nullptr};
    pui::EnumChildWindows(
        parent,
        [](pui::HWND window, pui::LPARAM lParam) -> pui::BOOL {
            auto* s = reinterpret_cast<Search*>(lParam);
            if (!s->found && pui::GetDlgCtrlID(window) == s->id && pui::IsWindowVisible(window))
                s->found = window;
            return 1;
        },
        reinterpret_cast<pui::LPARAM>(&search));
    return search.found;
}

std::optional<pui::MenuItemView> MenuItem(int position, std::u16string_view text)
{
    std::optional<pui::MenuItemView> found;
    pui::SetMenuHook([&](pui::HMENU, const std::vector<pui::MenuItemView>& items) -> pui::UINT {
        found = FindItem(items, text);
        return 0;
    });
    pui::testing::OpenMenuBarPopup(MainWindow(), position);
    pui::SetMenuHook(nullptr);
    return found;
}

bool ChooseMenuItem(int position, std::u16string_view text)
{
    std::optional<pui::MenuItemView> found;
    pui::SetMenuHook([&](pui::HMENU, const std::vector<pui::MenuItemView>& items) -> pui::UINT {
        found = FindItem(items, text);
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
    pui::testing::Click(control, pui::POINT{(area.right - area.left) / 2, (area.bottom - area.top) / 2});
}

ProgramTest::ProgramTest() : ZorTestFolder("acceptance") {}

ProgramTest::~ProgramTest()
{
    pui::ClearTestHooks();
    pui::testing::InstallManualClock();
}

void ProgramTest::SetUp()
{
    ZorTestFolder::SetUp();
    // Every run starts from nothing the program ever stored: no settings
    // table, no database, no trace of another run in this process.
    std::filesystem::create_directories(Native("data"));
    setenv("XDG_DATA_HOME", Native("data").c_str(), 1);
    ZorDbCsvReleaseStdConfiguration();
    QmdeResetExamplesWizardStarted();
}

void ProgramTest::Step(std::string name, std::function<bool()> ready, std::function<void()> act,
                       std::chrono::milliseconds limit)
{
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
    return dialog_ && pui::IsWindow(dialog_) ? dialog_ : nullptr;
}

int32_t ProgramTest::RunProgram(const Settings& settings)
{
    XZorObjectMap::Builder pairs;
    XZorObjectMap::New(pairs);
    for (const auto& [key, value] : settings) {
        if (const auto* number = std::get_if<std::int64_t>(&value))
            pairs->Set(ZorTestString(key).Get(), static_cast<IZorInteger*>(ZorNew<CZorInteger>(*number).Get()));
        else
            pairs->Set(ZorTestString(key).Get(), ZorTestString(std::get<std::u16string>(value)).Get());
    }
    CZorPtr<IZorObjectMap> frozen;
    XZorObjectMap::Freeze(pairs, frozen);
    if (ZorDbCsvSaveStdConfiguration(frozen.Get(), ZorDbCsvConfigurationTable))
        ADD_FAILURE() << "the settings could not be written";
    frozen.Reset();
    // The program reads its settings itself, as at a real start.
    ZorDbCsvReleaseStdConfiguration();

    pui::SetMessageBoxHook([this](pui::HWND, std::u16string_view caption, std::u16string_view text, pui::UINT) {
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
        if (failed_ || fileAnswers_.empty()) {
            Fail("an unexpected file dialog");
            return std::nullopt;
        }
        std::u16string path = std::move(fileAnswers_.front());
        fileAnswers_.pop_front();
        return path;
    });
    pui::SetModalDialogHook([this](pui::HWND dialog) { dialog_ = dialog; });
    pui::SetIdleHook([this] { return OnIdle(); });
    // The program's timers and its runs work on the real clock.
    pui::SetLoopClock(nullptr);

    static char name[] = "velmora";
    static char* arguments[] = {name, nullptr};
    const int32_t exitCode = QmdeRunProgram(1, arguments);

    pui::SetIdleHook(nullptr);
    pui::testing::InstallManualClock();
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
    if (!stepDeadline_)
        stepDeadline_ = now + step.limit;
    if (!step.ready()) {
        if (now > *stepDeadline_)
            Fail("it did not come about in time");
        return pui::kIdleHookLongestWait;
    }
    ScriptStep current = std::move(step);
    steps_.pop_front();
    stepDeadline_.reset();
    acting_ = true;
    current.act();
    acting_ = false;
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
    const std::string name = steps_.empty() ? "after the last step" : steps_.front().name;
    ADD_FAILURE() << "step \"" << name << "\": " << why;
    if (const pui::HWND shown = Dialog() ? Dialog() : MainWindow())
        Picture(shown, "failed-" + name);
}

void ProgramTest::WindDown()
{
    const auto now = std::chrono::steady_clock::now();
    if (!windDownDeadline_)
        windDownDeadline_ = now + kWindDownLimit;
    if (now > *windDownDeadline_) {
        pui::PostQuitMessage(pui::testing::kIdleExitCode);
        return;
    }
    if (const pui::HWND dialog = Dialog()) {
        pui::PostMessageW(dialog, pui::WM_COMMAND, pui::IDCANCEL, 0);
        return;
    }
    if (const pui::HWND main = MainWindow())
        pui::PostMessageW(main, pui::WM_CLOSE, 0, 0);
}

} // namespace velmora_acceptance
