/*
 * Implements XZorSystem on Linux through the platform layer. Folders and the executable path come
 * as UTF-8 and are turned into UTF-16, and the program's own name is taken from the executable
 * path by BaseName, which GetAppDataFolder and GetExeBaseName share. Every failure is traced and
 * the call still answers.
 */
#include "core/common/System/System.h"

#include "core/common/Object/Tracer.h"
#include "core/common/System/MessageBox.h"
#include "platform/System/Executable.h"
#include "platform/System/Folders.h"
#include "platform/System/Sleep.h"
#include "platform/Text/CodePage.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

std::u16string ProgramDataFolder()
{
    zor::platform::DataFolder folder = zor::platform::ProgramDataFolder();
    // The fallback folder is still returned; only the trace marks it.
    if (folder.fallback)
        ZOR_TRACE();
    return zor::platform::Utf8ToUtf16(folder.path);
}

// The executable's full path; empty, traced, when the system does not tell.
std::u16string ExecutablePath()
{
    std::uint64_t error = 0;
    const std::string path = zor::platform::ExecutablePath(error);
    if (error != 0)
        ZOR_TRACE();
    return zor::platform::Utf8ToUtf16(path);
}

// Linux paths separate with "/" only ("\" may be part of a file name), so the
// executable's path is split at "/" and left as it is.
std::u16string BaseName()
{
    const std::u16string path = ExecutablePath();
    // Without a "/", rfind gives npos and npos + 1 wraps to 0, so the whole path stays. Example:
    // "/opt/app/tool.bin" gives "tool", "pack.tar.gz" gives "pack.tar", and ".profile" gives the
    // empty name.
    std::u16string name = path.substr(path.rfind(u'/') + 1);
    const size_t extension = name.rfind(u'.');
    if (extension != std::u16string::npos)
        name.resize(extension);
    return name;
}

} // namespace

void XZorSystem::ShowMessageBox(const char16_t* caption, const char16_t* text)
{
    ZorUiMessageBoxParams params;
    params.caption = XZorString::OfOrNull(caption);
    params.text = XZorString::OfOrNull(text);
    params.buttons = ZorUiMbButtonsOk;
    params.icon = ZorUiMbIconError;
    params.defaultButton = 1;
    params.ownerLastActivePopup = true;
    ZorUiShowMessageBox(params);
}

void XZorSystem::SleepMicroseconds(int64_t interval)
{
    // Truncated toward zero, so -5 µs is 0 ms and not worth a trace.
    double milliseconds = std::trunc(static_cast<double>(interval) / 1000.0);
    // Example: -1500 µs truncates to -1 ms, which is traced and slept as 0; 2999 µs sleeps 2 ms.
    if (milliseconds < 0) {
        ZOR_TRACE();
        milliseconds = 0;
    }
    if (milliseconds > std::numeric_limits<uint32_t>::max())
        ZOR_TRACE();
    zor::platform::SleepMilliseconds(static_cast<uint64_t>(milliseconds));
}

void XZorSystem::GetProgramDataFolder(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(ProgramDataFolder());
}

void XZorSystem::GetAppDataFolder(CZorPtr<IZorString>& out)
{
    // Relies on the program-data folder already ending with "/"; the result ends with one too.
    const std::u16string folder = ProgramDataFolder() + BaseName() + u"/";
    std::uint64_t error = 0;
    // Its users create files in it straight away.
    if (!zor::platform::MakeFolders(zor::platform::Utf16ToUtf8(folder), error))
        ZOR_TRACE();
    // The path is returned even when creating the folder failed.
    out = XZorString::Of(folder);
}

void XZorSystem::GetExeFolder(CZorPtr<IZorString>& out)
{
    const std::u16string path = ExecutablePath();
    const size_t separator = path.rfind(u'/');
    // The separator is kept, so "/opt/app/tool" gives "/opt/app/". A path without any "/", the
    // empty one after a failure included, gives the empty text.
    out = XZorString::Of(separator == std::u16string::npos ? std::u16string_view()
                                                           : std::u16string_view(path).substr(0, separator + 1));
}

void XZorSystem::GetExeBaseName(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(BaseName());
}

void XZorSystem::NormalizeFolderPath(CZorPtr<IZorString>& out, const char16_t* path)
{
    if (!path) {
        ZOR_TRACE();
        out = XZorString::Of(u"");
        return;
    }
    std::u16string normalized = path;
    for (char16_t& unit : normalized) {
        if (unit == u'\\')
            unit = u'/';
    }
    // Example: "a\b" becomes "a/b/", and the empty path becomes "/".
    if (normalized.empty() || normalized.back() != u'/')
        normalized += u'/';
    out = XZorString::Of(normalized);
}

void XZorSystem::IntegerToString(CZorPtr<IZorString>& out, int64_t value)
{
    // 32 units hold any 64-bit integer in decimal, with its sign and terminator.
    char16_t text[32];
    FormatToBuffer(text, u"%I64d", value);
    out = XZorString::Of(text);
}
