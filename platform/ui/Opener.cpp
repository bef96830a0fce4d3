#include "platform/ui/Opener.h"

#include "platform/Text/CodePage.h"
#include "platform/ui/Internal/TestHooks.h"
#include "platform/ui/Window.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <system_error>
#include <thread>

extern char** environ;

namespace zor::platform::ui {
namespace {

// Starts xdg-open with the text as its one argument, no shell between, and
// waits for it on a thread of its own so that no zombie stays behind.
bool StartOpener(std::u16string_view text)
{
    if (internal::Hooks().opener) {
        internal::Hooks().opener(text);
        return true;
    }
    if (internal::MissingHook("desktop opener"))
        return false;
    std::string argument = Utf16ToUtf8(text);
    std::string program = "xdg-open";
    char* arguments[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments, environ) != 0)
        return false;
    try {
        std::thread([child] {
            int status = 0;
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to wait with: the opener ends on its own, reaped by init
        // once this process ends.
    }
    return true;
}

} // namespace

std::u16string HelpPage(std::u16string_view path)
{
    const std::size_t separator = path.find(u"::");
    std::u16string_view file = path.substr(0, separator);
    std::u16string_view topic = separator == std::u16string_view::npos ? std::u16string_view() : path.substr(separator + 2);
    // The window type follows the last '>' of the part it ends.
    std::u16string_view& typed = separator == std::u16string_view::npos ? file : topic;
    if (const std::size_t window = typed.rfind(u'>'); window != std::u16string_view::npos)
        typed = typed.substr(0, window);
    while (!topic.empty() && (topic.front() == u'/' || topic.front() == u'\\'))
        topic.remove_prefix(1);
    // Without a help file a topic would be looked for at the root.
    if (file.empty())
        return {};
    const std::size_t slash = file.find_last_of(u"/\\");
    const std::size_t dot = file.rfind(u'.');
    if (dot != std::u16string_view::npos && (slash == std::u16string_view::npos || dot > slash))
        file = file.substr(0, dot);
    std::u16string page(file);
    page += u'/';
    page += topic.empty() ? std::u16string_view(u"index.htm") : topic;
    return page;
}

HWND HtmlHelpW(HWND owner, const char16_t* path, UINT command, DWORD_PTR data)
{
    if (internal::Hooks().help)
        internal::Hooks().help(owner, command, path ? std::u16string_view(path) : std::u16string_view(), data);
    switch (command) {
    case HH_INITIALIZE:
        // Each initialisation its own cookie, so that an uninitialisation
        // shows whose it is.
        if (auto* cookie = reinterpret_cast<DWORD_PTR*>(static_cast<std::uintptr_t>(data))) {
            static DWORD_PTR last = 0;
            *cookie = ++last;
        }
        return nullptr;
    case HH_UNINITIALIZE:
        return nullptr;
    case HH_DISPLAY_TOPIC:
        if (const std::u16string page = path ? HelpPage(path) : std::u16string(); !page.empty())
            return StartOpener(page) ? GetDesktopWindow() : nullptr;
        return nullptr;
    default:
        return nullptr;
    }
}

HINSTANCE ShellExecuteW(HWND, const char16_t* verb, const char16_t* file, const char16_t*, const char16_t*, int)
{
    const auto failed = reinterpret_cast<HINSTANCE>(std::uintptr_t{2});
    if ((verb && std::u16string_view(verb) != u"open") || !file || !*file)
        return failed;
    return StartOpener(file) ? reinterpret_cast<HINSTANCE>(std::uintptr_t{42}) : failed;
}

} // namespace zor::platform::ui
