#include "platform/File/PathText.h"

#include "platform/ErrorNumbers.h"
#include "platform/Text/CodePage.h"

#include <cerrno>
#include <sys/stat.h>

namespace zor::platform {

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
    return ::lstat(source.c_str(), &info) == 0 ? kErrPathNotFound : MissingPathError(source);
}

} // namespace zor::platform
