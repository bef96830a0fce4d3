/*
 * Converts UTF-16 paths to the UTF-8 the system takes and turns failed file calls into extended
 * codes. It tells a missing file from a missing folder by checking the parent with stat.
 * ReadLinkText reads a link's text into a buffer that grows until the text fits.
 */
#include "platform/File/PathText.h"

#include "platform/ErrorNumbers.h"
#include "platform/Text/CodePage.h"

#include <cerrno>
#include <cstddef>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zor::platform {

namespace {

// Enough for most links at the first try.
constexpr std::size_t kFirstLinkBytes = 256;

} // namespace

std::uint64_t SystemPath(std::u16string_view path, std::string& out)
{
    out.clear();
    if (path.find(u'\0') != std::u16string_view::npos)
        return ExtendedErrorFromErrno(EINVAL);
    out = Utf16ToUtf8(path);
    return 0;
}

std::uint64_t MissingPathError(const std::string& path)
{
    std::size_t end = path.size();
    // Trailing slashes are dropped first: "/a/b/" gives parent "/a", "name" gives ".", and "/x"
    // gives "/".
    while (end > 1 && path[end - 1] == '/')
        --end;
    const std::size_t slash = path.rfind('/', end - 1);
    std::string parent;
    if (slash == std::string::npos)
        parent = ".";
    else if (slash == 0)
        parent = "/";
    else
        parent = path.substr(0, slash);
    struct stat info {};
    const bool folderExists = ::stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    return folderExists ? kErrFileNotFound : kErrPathNotFound;
}

std::uint64_t FileCallError(int err, const std::string& path)
{
    switch (err) {
    case ENOENT: return MissingPathError(path);
    case EISDIR: return kErrAccessDenied;
    default: return ExtendedErrorFromErrno(err);
    }
}

std::uint64_t RenameError(int err, const std::string& source)
{
    if (err != ENOENT)
        return FileCallError(err, source);
    struct stat info {};
    // When lstat still finds the source, the missing part lies on the new name's side, so the
    // folder there is missing.
    return ::lstat(source.c_str(), &info) == 0 ? kErrPathNotFound : MissingPathError(source);
}

int ReadLinkText(const char* link, std::string& out)
{
    // readlink does not say whether it truncated, so grow until it surely did not.
    std::string text(kFirstLinkBytes, '\0');
    for (;;) {
        const ssize_t length = ::readlink(link, text.data(), text.size());
        if (length < 0)
            return errno;
        // A result equal to the buffer size may be cut short, so the buffer doubles, 256 then 512,
        // and readlink runs again.
        if (static_cast<std::size_t>(length) < text.size()) {
            text.resize(static_cast<std::size_t>(length));
            out = std::move(text);
            return 0;
        }
        text.resize(text.size() * 2);
    }
}

} // namespace zor::platform
