#include "platform/ui/Dialog.h"
#include "platform/ui/Internal/TestHooks.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Internal/UiState.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Opener.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Timer.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/tests/DialogTestSupport.h"
#include "platform/ui/tests/FileDialogTestSupport.h"
#include "testing/TestFolder.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWindow>

#include <gtest/gtest-spi.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zor::platform::ui::tests {
namespace {

using MessageBoxTest = UiTest;

TEST_F(MessageBoxTest, TheHookSeesOwnerCaptionTextAndStyle)
{
    const HWND owner = TopLevel();
    std::vector<std::u16string> seen;
    // The hook gets the caption before the text, the reverse of MessageBoxW's order, and its
    // return value becomes MessageBoxW's result.
    SetMessageBoxHook([&](HWND boxOwner, std::u16string_view caption, std::u16string_view text, UINT style) {
        EXPECT_EQ(boxOwner, owner);
        EXPECT_EQ(style, MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON3);
        seen = {std::u16string(caption), std::u16string(text)};
        return IDNO;
    });
    EXPECT_EQ(MessageBoxW(owner, u"Save the changes?", u"Velmora", MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON3), IDNO);
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"Velmora", u"Save the changes?"}));
}

TEST_F(MessageBoxTest, TheBoxIsAModalDialogWithEnterAndEscape)
{
    // Each case gives a style, the keys to press and the button expected. Escape with a lone OK
    // answers IDOK. Escape is ignored with Yes and No, so the following Enter takes default button
    // 2, IDNO. Tab moves the focus from the default OK to Cancel.
    struct Case {
        const char* name;
        UINT style;
        std::vector<int> keys;
        int answer;
    };
    const std::vector<Case> cases = {
        {"Enter on OK", MB_OK, {VK_RETURN}, IDOK},
        {"Escape with OK alone", MB_OK | MB_ICONINFORMATION, {VK_ESCAPE}, IDOK},
        {"Escape with Cancel", MB_YESNOCANCEL | MB_DEFBUTTON3, {VK_ESCAPE}, IDCANCEL},
        {"Enter on the third default", MB_YESNOCANCEL | MB_DEFBUTTON3, {VK_RETURN}, IDCANCEL},
        {"Escape does nothing for Yes and No", MB_YESNO | MB_DEFBUTTON2, {VK_ESCAPE, VK_RETURN}, IDNO},
        {"Enter on the first default", MB_OKCANCEL | MB_ICONERROR, {VK_RETURN}, IDOK},
        {"Enter on the button Tab moved to", MB_OKCANCEL, {VK_TAB, VK_RETURN}, IDCANCEL},
    };
    const HWND owner = TopLevel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BOOL ownerEnabled = TRUE;
        std::u16string text;
        // Runs once the box exists. It records whether the owner is disabled at that moment and
        // queues each key to be pressed, in the given order, when the loop is idle.
        SetModalDialogHook([&](HWND box) {
            ownerEnabled = IsWindowEnabled(owner);
            for (const int key : c.keys)
                testing::WhenIdle([box, key] { testing::PressKey(box, key); });
        });
        EXPECT_EQ(MessageBoxW(owner, u"Text", u"Caption", c.style), c.answer);
        EXPECT_FALSE(ownerEnabled);
        // After the box closes, its owner is enabled again.
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
}

TEST_F(MessageBoxTest, TheIconStandsLeftOfTheText)
{
    // Coloured pixels: the icons have colour, the text is grey.
    const auto coloured = [](HWND box) {
        const testing::Snapshot shot(box);
        int count = 0;
        // Above the buttons, where the icon's top part lies.
        for (int y = 0; y < 34; ++y)
            for (int x = 0; x < 50; ++x) {
                const std::uint32_t pixel = shot.Pixel(x, y);
                // Counts pixels whose low byte and third byte differ by more than 60. For
                // 0x00C83214 these are 20 and 200, 180 apart, so it counts; equal bytes never do.
                count += std::abs(static_cast<int>(pixel & 0xFF) - static_cast<int>((pixel >> 16) & 0xFF)) > 60 ? 1 : 0;
            }
        return count;
    };
    // With no icon the area must hold no colour; with each icon, more than 50 pixels must be
    // coloured.
    for (const UINT icon : {0u, MB_ICONWARNING, MB_ICONERROR}) {
        SCOPED_TRACE(icon);
        int found = -1;
        SetModalDialogHook([&](HWND box) {
            // The box is measured once its loop is idle, then Enter closes it.
            testing::WhenIdle([&found, &coloured, box] {
                found = coloured(box);
                testing::PressKey(box, VK_RETURN);
            });
        });
        EXPECT_EQ(MessageBoxW(nullptr, u"Text", u"Caption", MB_OK | icon), IDOK);
        if (icon)
            EXPECT_GT(found, 50);
        else
            EXPECT_EQ(found, 0);
    }
}

// A path of that many characters.
std::u16string LongPath(std::size_t length)
{
    std::u16string path = u"/home/investor/";
    // Appends the segment until the path is at least that long, then cuts it to exactly that
    // length. For 300, the 15-character start and 29 segments of 10 make 305, cut to 300. A length
    // under 15 cuts into the start itself.
    while (path.size() < length)
        path += u"Portfolios";
    path.resize(length);
    return path;
}

// A save that failed on a long path, or a text taller than the screen: the
// box, with the frame and title bar the window system draws around it,
// stays inside the work area, even where its owner hangs off the screen,
// its text breaks into lines, also inside one long word, and every button
// stays in view.
TEST_F(MessageBoxTest, TheBoxFitsTheWorkAreaWithItsButtonsInView)
{
    const std::u16string path = LongPath(300);
    const std::u16string manyLines = ManyLines();
    struct Case {
        const char* name;
        RECT workArea;
        std::u16string text;
        UINT style;
        std::vector<int> buttons;
    };
    const std::vector<Case> cases = {
        {"a 300-character path", RECT{0, 0, 800, 600}, u"Cannot save " + path + u".", MB_OK | MB_ICONERROR, {IDOK}},
        {"a 300-character path on a narrow work area", RECT{100, 20, 420, 580}, path, MB_OK | MB_ICONERROR, {IDOK}},
        {"a 2,800-character path", RECT{0, 0, 800, 600}, u"Cannot save " + LongPath(2800) + u".", MB_OK | MB_ICONERROR,
         {IDOK}},
        {"more lines than the work area holds", RECT{0, 40, 800, 400}, manyLines, MB_YESNOCANCEL | MB_ICONWARNING,
         {IDYES, IDNO, IDCANCEL}},
    };
    // A main window, framed as the box is.
    const HWND owner = TopLevel(600, 450, 400, 300, WS_VISIBLE | WS_CAPTION);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The work area is set before the box opens, so the box is laid out for it. The owner, at
        // 600,450 and 400 by 300, reaches past 800,600 and so hangs off the larger work areas.
        testing::SetWorkArea(c.workArea);
        RECT frame{};
        std::vector<RECT> buttons;
        std::vector<bool> visible;
        int lastLineInk = -1;
        SetModalDialogHook([&](HWND box) {
            testing::WhenIdle([&, box] {
                // FramedRectangle includes the frame and title bar the window system adds, which
                // the work area must also hold.
                frame = testing::FramedRectangle(box);
                for (const int id : c.buttons) {
                    RECT button{};
                    GetWindowRect(GetDlgItem(box, id), &button);
                    buttons.push_back(button);
                    visible.push_back(IsWindowVisible(GetDlgItem(box, id)) != FALSE);
                }
                // The text's last lines, in the lowest quarter of its item.
                RECT text{};
                // The text item has id -1. Its screen rectangle is moved into the box's client
                // coordinates, where the snapshot's pixels are. For an item from y 40 to 240, the
                // lowest quarter counted is rows 190 to 240.
                GetWindowRect(GetDlgItem(box, -1), &text);
                POINT topLeft{text.left, text.top};
                POINT bottomRight{text.right, text.bottom};
                ScreenToClient(box, &topLeft);
                ScreenToClient(box, &bottomRight);
                lastLineInk = testing::Snapshot(box).CountDark(
                    RECT{topLeft.x, bottomRight.y - (bottomRight.y - topLeft.y) / 4, bottomRight.x, bottomRight.y});
                // Escape closes each style: a lone OK answers IDOK and Yes/No/Cancel answers
                // IDCANCEL, so the result is nonzero.
                testing::PressKey(box, VK_ESCAPE);
            });
        });
        EXPECT_NE(MessageBoxW(owner, c.text.c_str(), u"Velmora", c.style), 0);
        EXPECT_TRUE(RectInside(frame, c.workArea)) << RectText(frame);
        ASSERT_EQ(buttons.size(), c.buttons.size());
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_TRUE(visible[i]) << i;
            EXPECT_TRUE(RectInside(buttons[i], frame)) << RectText(buttons[i]);
            EXPECT_TRUE(RectInside(buttons[i], c.workArea)) << RectText(buttons[i]);
        }
        EXPECT_GT(lastLineInk, 0) << "the text goes on down to its item's foot";
    }
}

TEST_F(MessageBoxTest, BoxesDialogsAndOpenersWithoutAHookFailTheTestAtOnce)
{
    // Without a hook, each call records a nonfatal failure naming its kind and returns its failing
    // value: 0, -1, 2 as an instance handle, and FALSE.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(MessageBoxW(nullptr, u"Text", u"Caption", MB_OK), 0), "message box");
    // Static, so the template is registered only on the first run in a process.
    static const char16_t* const name = RegisterTemplate(9101, ShellDialog(100, 50, WS_POPUP, {}));
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(DialogBoxParamW(GetModuleHandleW(nullptr), name, nullptr, nullptr, 0), -1), "modal dialog");
    EXPECT_NONFATAL_FAILURE(
        EXPECT_EQ(ShellExecuteW(nullptr, u"open", u"https://example.com/", nullptr, nullptr, SW_SHOWNORMAL),
                  reinterpret_cast<HINSTANCE>(std::uintptr_t{2})),
        "opener");
    char16_t buffer[16] = {};
    OPENFILENAMEW record;
    record.lpstrFile = buffer;
    record.nMaxFile = 16;
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(GetOpenFileNameW(&record)), "file dialog");
}

TEST_F(MessageBoxTest, TheFileDialogHooksAnswerFillsTheBuffer)
{
    const HWND owner = TopLevel();
    static constexpr char16_t kFilter[] = u"Models (*.qm)\0*.qm\0All files\0*.*\0";
    // nFilterIndex counts from 1, so 2 picks the second pair of this double-null-terminated list.
    char16_t buffer[32] = u"start.qm";
    OPENFILENAMEW record;
    record.lStructSize = sizeof record;
    record.hwndOwner = owner;
    record.lpstrFilter = kFilter;
    record.nFilterIndex = 2;
    record.lpstrFile = buffer;
    // The answer has 20 characters, 13 for the folder part and 7 for the name, with ü as one
    // UTF-16 unit; with its terminator it needs 21.
    record.nMaxFile = 21; // the answer and its terminator, exactly
    record.lpstrInitialDir = u"/data/models";

    std::optional<std::u16string> answer = u"/data/models/grün.qm";
    std::vector<bool> saves;
    // The hook is handed the record as given, including the buffer's starting text, and a flag
    // that is true for a save dialog.
    SetFileDialogHook([&](const OPENFILENAMEW& asked, bool save) {
        EXPECT_EQ(asked.hwndOwner, owner);
        EXPECT_EQ(std::u16string(asked.lpstrFile), u"start.qm");
        EXPECT_EQ(asked.nFilterIndex, 2u);
        EXPECT_EQ(std::u16string(asked.lpstrInitialDir), u"/data/models");
        saves.push_back(save);
        return answer;
    });
    EXPECT_TRUE(GetSaveFileNameW(&record));
    EXPECT_EQ(std::u16string(buffer), u"/data/models/grün.qm");

    // A path that does not fit would name another file.
    std::copy_n(u"start.qm", 9, buffer);
    answer = u"/data/models/a-much-longer-name.qm";
    // The 34-character answer needs 35 units against 21, so the call fails and leaves the buffer
    // as it was.
    EXPECT_FALSE(GetOpenFileNameW(&record));
    EXPECT_EQ(std::u16string(buffer), u"start.qm");
    // No answer acts as a cancel and gives FALSE; the hook is still called, as the third false in
    // saves shows.
    answer.reset();
    EXPECT_FALSE(GetOpenFileNameW(&record));
    EXPECT_EQ(saves, (std::vector<bool>{true, false, false}));
}

TEST_F(MessageBoxTest, HelpAndShellOpenHandTheirTextToTheOpener)
{
    std::vector<std::u16string> opened;
    SetOpenerHook([&](std::u16string_view text) { opened.emplace_back(text); });
    DWORD_PTR cookie = 0;
    // HH_INITIALIZE writes a cookie through the pointer in data and returns null.
    EXPECT_EQ(HtmlHelpW(nullptr, nullptr, HH_INITIALIZE, reinterpret_cast<DWORD_PTR>(&cookie)), nullptr);
    // A help file path maps to a folder beside it, named after the file without its extension. A
    // page after "::" opens inside that folder, a ">" window suffix is dropped, and with no page
    // index.htm opens. The third path has no extension, so its name is used as it stands.
    EXPECT_NE(HtmlHelpW(GetDesktopWindow(), u"/opt/velmora/Velmora.chm::/home.htm>QmWindow", HH_DISPLAY_TOPIC, 0), nullptr);
    EXPECT_NE(HtmlHelpW(nullptr, u"/opt/velmora/Velmora.chm>QmWindow", HH_DISPLAY_TOPIC, 0), nullptr);
    EXPECT_NE(HtmlHelpW(nullptr, u"/opt/velmora.d/Velmora::/a/b.htm", HH_DISPLAY_TOPIC, 0), nullptr);
    HtmlHelpW(nullptr, nullptr, HH_UNINITIALIZE, cookie);
    // "open" hands the text unchanged to the opener and returns a value above 32; "print" opens
    // nothing and returns 2.
    const HINSTANCE started = ShellExecuteW(nullptr, u"open", u"https://example.com/forum?a=1&b=2", nullptr, nullptr, SW_SHOWNORMAL);
    EXPECT_GT(reinterpret_cast<std::uintptr_t>(started), 32u);
    EXPECT_EQ(ShellExecuteW(nullptr, u"print", u"/tmp/x.txt", nullptr, nullptr, SW_SHOWNORMAL),
              reinterpret_cast<HINSTANCE>(std::uintptr_t{2}));
    EXPECT_EQ(opened, (std::vector<std::u16string>{u"/opt/velmora/Velmora/home.htm", u"/opt/velmora/Velmora/index.htm",
                                                   u"/opt/velmora.d/Velmora/a/b.htm", u"https://example.com/forum?a=1&b=2"}));
}

TEST_F(MessageBoxTest, TheHelpHookSeesEveryViewerCallAndEachInitialisationHasItsOwnCookie)
{
    struct Call {
        HWND owner;
        UINT command;
        std::u16string path;
        DWORD_PTR data;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    std::vector<std::u16string> opened;
    std::vector<std::size_t> openedBefore;
    // Records every call together with the opener's count at that moment, to show the order in
    // which the two hooks run.
    SetHelpHook([&](HWND owner, UINT command, std::u16string_view path, DWORD_PTR data) {
        openedBefore.push_back(opened.size());
        calls.push_back(Call{owner, command, std::u16string(path), data});
    });
    SetOpenerHook([&](std::u16string_view text) { opened.emplace_back(text); });
    DWORD_PTR first = 0;
    DWORD_PTR second = 0;
    // Each HH_INITIALIZE writes its own nonzero cookie. The hook sees the cookie's address as
    // data, while HH_UNINITIALIZE later passes the cookie itself.
    HtmlHelpW(nullptr, nullptr, HH_INITIALIZE, reinterpret_cast<DWORD_PTR>(&first));
    HtmlHelpW(nullptr, nullptr, HH_INITIALIZE, reinterpret_cast<DWORD_PTR>(&second));
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    const HWND desktop = GetDesktopWindow();
    HtmlHelpW(desktop, u"/h/Velmora.chm>QmWindow", HH_DISPLAY_TOPIC, 0);
    // Without a help file the topic would be a page at the root: nothing opens.
    EXPECT_EQ(HtmlHelpW(desktop, u"::/home.htm>QmWindow", HH_DISPLAY_TOPIC, 0), nullptr);
    HtmlHelpW(nullptr, nullptr, HH_UNINITIALIZE, first);
    const std::vector<Call> expected = {{nullptr, HH_INITIALIZE, u"", reinterpret_cast<DWORD_PTR>(&first)},
                                        {nullptr, HH_INITIALIZE, u"", reinterpret_cast<DWORD_PTR>(&second)},
                                        {desktop, HH_DISPLAY_TOPIC, u"/h/Velmora.chm>QmWindow", 0},
                                        {desktop, HH_DISPLAY_TOPIC, u"::/home.htm>QmWindow", 0},
                                        {nullptr, HH_UNINITIALIZE, u"", first}};
    EXPECT_EQ(calls, expected);
    // The hook saw the page's call before the page went to the opener.
    EXPECT_EQ(openedBefore, (std::vector<std::size_t>{0, 0, 0, 1, 1}));
    // Only the display call that named a help file opened a page, its folder's index.htm.
    EXPECT_EQ(opened, std::vector<std::u16string>{u"/h/Velmora/index.htm"});
}

} // namespace
} // namespace zor::platform::ui::tests

namespace zor::platform::ui::tests {
namespace {

using FileDialogTest = UserFileDialogTest;

// The owner stays disabled while the dialog, a window of its own above it,
// takes the user's keys.
TEST_F(FileDialogTest, DialogTakesKeysWhileItsOwnerIsDisabled)
{
    const HWND owner = TopLevel(100, 100, 600, 400, WS_VISIBLE | WS_CAPTION);
    char16_t buffer[260] = {};
    const std::u16string old = Path("old.zeq");
    std::copy(old.begin(), old.end(), buffer);
    OPENFILENAMEW record;
    record.hwndOwner = owner;
    record.lpstrFilter = u"Velmora files (*.zeq)\0*.zeq\0";
    record.lpstrFile = buffer;
    record.nMaxFile = 260;
    // Runs once the dialog has shown. The owner is disabled, the dialog is modal, and its window
    // is transient for the owner's widget window, so it stays above it. Ctrl+A selects the preset
    // name so the typed one replaces it, and Return accepts.
    testing::WhenIdle([&] {
        QFileDialog* dialog = ShownDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(IsWindowEnabled(owner));
        EXPECT_TRUE(dialog->isEnabled());
        EXPECT_TRUE(dialog->isModal());
        ASSERT_NE(dialog->windowHandle(), nullptr);
        EXPECT_EQ(dialog->windowHandle()->transientParent(), internal::Find(*internal::State(), owner)->widget->windowHandle());
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        Press(name, Qt::Key_A, QString(), Qt::ControlModifier);
        for (const QChar typed : QStringLiteral("new.zeq"))
            Press(name, Qt::Key_unknown, QString(typed));
        Press(name, Qt::Key_Return, QStringLiteral("\r"));
    });
    // The buffer starts with the old path and ends with the typed one, inside the test folder; the
    // owner is enabled again once the dialog closes.
    EXPECT_TRUE(GetSaveFileNameW(&record));
    EXPECT_EQ(std::u16string(buffer), Path("new.zeq"));
    EXPECT_TRUE(IsWindowEnabled(owner));
}

// Sets an environment variable, or removes it, for the life of the object.
class EnvironmentSetting {
public:
    // Keeps the pointer, not a copy, so name must outlive the object. The earlier value is saved,
    // or left empty when the variable was unset.
    EnvironmentSetting(const char* name, const std::optional<std::string>& value) : name_(name)
    {
        if (const char* before = std::getenv(name))
            before_ = before;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    // Restores the saved value, or removes the variable if there was none.
    ~EnvironmentSetting()
    {
        if (before_)
            setenv(name_, before_->c_str(), 1);
        else
            unsetenv(name_);
    }
    // Copying is deleted so that only one object restores the earlier value.
    EnvironmentSetting(const EnvironmentSetting&) = delete;
    EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;

private:
    const char* name_;
    std::optional<std::string> before_;
};

TEST_F(FileDialogTest, StartsInTheFilesFolderElseTheDocumentsElseHome)
{
    std::filesystem::create_directories(folder_ / "projects");
    std::filesystem::create_directories(folder_ / "documents");
    std::filesystem::create_directories(folder_ / "home");
    // No user folders configured: the documents folder is the environment's.
    const EnvironmentSetting config("XDG_CONFIG_HOME", (folder_ / "config").string());
    const EnvironmentSetting home("HOME", (folder_ / "home").string());
    struct Case {
        std::u16string file;
        std::optional<std::string> documents;
        std::filesystem::path expected;
    };
    // A file with a folder part starts in that folder. A bare name starts in the documents folder
    // the environment names. A documents folder that does not exist, or none named at all, falls
    // back to HOME.
    const Case cases[] = {
        {Path("projects/model.zeq"), (folder_ / "documents").string(), folder_ / "projects"},
        {u"model.zeq", (folder_ / "documents").string(), folder_ / "documents"},
        {u"model.zeq", (folder_ / "missing").string(), folder_ / "home"},
        {u"model.zeq", std::nullopt, folder_ / "home"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.string());
        // Made inside the loop, so each case's setting is undone before the next case runs.
        const EnvironmentSetting documents("XDG_DOCUMENTS_DIR", c.documents);
        char16_t buffer[260] = {};
        std::copy(c.file.begin(), c.file.end(), buffer);
        OPENFILENAMEW record;
        record.hwndOwner = TopLevel();
        record.lpstrFile = buffer;
        record.nMaxFile = 260;
        QString directory;
        testing::WhenIdle([&] {
            QFileDialog* dialog = ShownDialog();
            ASSERT_NE(dialog, nullptr);
            directory = dialog->directory().absolutePath();
            // Escape cancels, so GetSaveFileNameW returns FALSE after the folder has been read.
            Press(dialog, Qt::Key_Escape);
        });
        EXPECT_FALSE(GetSaveFileNameW(&record));
        EXPECT_EQ(directory, QString::fromStdString(c.expected.string()));
    }
}

// The files a watch on a folder saw opened or read, by name.
class FileReads {
public:
    // Non-blocking, so the read loop in Files ends when no events are queued instead of waiting
    // for more.
    explicit FileReads(const std::filesystem::path& folder)
        : watch_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(watch_, 0);
        // Opens and reads of entries in the folder are reported with their names.
        EXPECT_GE(inotify_add_watch(watch_, folder.c_str(), IN_OPEN | IN_ACCESS), 0);
    }
    ~FileReads() { close(watch_); }
    FileReads(const FileReads&) = delete;
    FileReads& operator=(const FileReads&) = delete;

    // Listing the folder opens the folder itself, which names no file.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        alignas(inotify_event) char buffer[4096];
        // Each event is a fixed header followed by len bytes of name, so the next event starts
        // that far past the header. Events for directories are skipped.
        for (ssize_t got; (got = read(watch_, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && !(event->mask & IN_ISDIR))
                    names.emplace_back(event->name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        return names;
    }

private:
    int watch_;
};

// A file whose name tells nothing of its kind, as every file in /proc, is
// listed with a type and never opened: a read may block for good there.
TEST_F(FileDialogTest, ListsFilesByTheirNamesWithoutOpeningThem)
{
    // The contents would tell each file's kind if read; the dialog must name a type for each file
    // without opening it.
    const std::vector<std::string> names = {"kmsg", "status", "picture"};
    ZorTestWriteFile(folder_ / names[0], "<6>[    0.000000] Linux version\n");
    ZorTestWriteFile(folder_ / names[1], "#!/bin/sh\necho status\n");
    ZorTestWriteFile(folder_ / names[2], "\x89PNG\r\n\x1a\n");
    // The watch starts after the files are written, so writing them is not counted.
    const FileReads reads(folder_);
    char16_t buffer[260] = {};
    const std::u16string folder = Path("");
    OPENFILENAMEW record;
    record.hwndOwner = TopLevel();
    record.lpstrFile = buffer;
    record.nMaxFile = 260;
    record.lpstrInitialDir = folder.c_str();
    QStringList types;
    const QString listed = QString::fromUtf8(folder_.string());
    testing::WhenIdle([&] {
        QFileDialog* dialog = ShownDialog();
        ASSERT_NE(dialog, nullptr);
        auto* model = dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        // Waits until the model lists at least the three files, then reads each row's type and
        // rejects the dialog, which makes GetOpenFileNameW return FALSE.
        WhenShown([model, listed, &names] { return model->rowCount(model->index(listed)) >= static_cast<int>(names.size()); },
                  [&, dialog, model] {
                      const QModelIndex shown = model->index(listed);
                      for (int row = 0; row < model->rowCount(shown); ++row)
                          types << model->type(model->index(row, 0, shown));
                      dialog->reject();
                  },
                  "every file of its folder listed");
    });
    EXPECT_FALSE(GetOpenFileNameW(&record));
    EXPECT_EQ(types.size(), static_cast<qsizetype>(names.size()));
    for (const QString& type : types)
        EXPECT_FALSE(type.isEmpty()) << "each file is listed with its type";
    // The watch saw no file in the folder opened or read.
    EXPECT_EQ(reads.Files(), std::vector<std::string>{});
}

// With no hook and no test handler the user's dialog appears: Qt's own
// file dialog, run in the layer's modal loop over a disabled owner.
TEST_F(FileDialogTest, WithoutAHookQtsFileDialogRunsInTheModalLoop)
{
    ZorTestWriteFile(folder_ / "grün.qm", "model");
    ZorTestWriteFile(folder_ / "notes.txt", "notes");
    const HWND owner = TopLevel();
    // Patterns within one filter are separated by ';' and must appear space-separated in Qt's name
    // filter; nFilterIndex 2 selects Texts.
    static constexpr char16_t kFilter[] = u"Models (*.qm)\0*.qm\0Texts\0*.txt;*.text\0";
    char16_t buffer[260] = {};
    const std::u16string folder = Path(""); // ends with a separator
    OPENFILENAMEW record;
    record.hwndOwner = owner;
    record.lpstrFilter = kFilter;
    record.nFilterIndex = 2;
    record.lpstrFile = buffer;
    record.nMaxFile = 260;
    // The dialog starts in lpstrInitialDir. Since the folder ends with a separator, appending the
    // name gives the expected path.
    record.lpstrInitialDir = folder.c_str();
    QStringList filters;
    QString selectedFilter;
    QString directory;
    BOOL ownerEnabled = TRUE;
    testing::WhenIdle([&] {
        QFileDialog* dialog = ShownDialog();
        ASSERT_NE(dialog, nullptr);
        ownerEnabled = IsWindowEnabled(owner);
        filters = dialog->nameFilters();
        selectedFilter = dialog->selectedNameFilter();
        directory = dialog->directory().absolutePath();
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        for (const QChar typed : QStringLiteral("grün.qm"))
            Press(name, Qt::Key_unknown, QString(typed));
        Press(name, Qt::Key_Return, QStringLiteral("\r"));
    });
    const BOOL chosen = GetOpenFileNameW(&record);
    EXPECT_TRUE(chosen);
    EXPECT_EQ(std::u16string(buffer), folder + u"grün.qm");
    // The owner was disabled while the dialog ran and is enabled again afterwards.
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(filters, (QStringList{QStringLiteral("Models (*.qm)"), QStringLiteral("Texts (*.txt *.text)")}))
        << "each pattern shown once";
    EXPECT_EQ(selectedFilter, QStringLiteral("Texts (*.txt *.text)"));
    EXPECT_EQ(directory, QString::fromUtf8(folder_.string()));
}

} // namespace
} // namespace zor::platform::ui::tests
