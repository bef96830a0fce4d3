#include "platform/File/Replace.h"

#include "platform/ErrorNumbers.h"
#include "platform/File/FileSystem.h"
#include "platform/File/PathText.h"
#include "platform/Text/CodePage.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace zor::platform {

namespace {

// The system's own limit on links followed in one path.
constexpr int kMaxLinkHops = 40;
// Read, write and execute for owner, group and others: what a replaced file
// hands on. Set-id bits are left behind, as a fresh copy would be.
constexpr mode_t kPermissionBits = 0777;

// The temporary file's name: "~", the 64-bit FNV-1a hash of the target's
// name in hex, and this suffix.
constexpr std::u16string_view kTemporaryPrefix = u"~";
constexpr std::u16string_view kTemporarySuffix = u".saving";
constexpr std::uint64_t kFnvOffsetBasis = 0xcbf29ce484222325;
constexpr std::uint64_t kFnvPrime = 0x100000001b3;
constexpr int kHashDigits = 16;

// The folder part of a path with its trailing "/", empty when there is none.
std::string_view FolderPart(std::string_view path)
{
    return path.substr(0, path.rfind('/') + 1);
}

// The old file's permission bits; false when there is no regular file.
bool OldPermissions(const std::string& target, mode_t& mode)
{
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    mode = info.st_mode & kPermissionBits;
    return true;
}

// Answers an errno.
int RenameWithMode(const std::string& from, const std::string& to, bool keepMode, mode_t mode)
{
    if (keepMode && ::chmod(from.c_str(), mode) != 0)
        return errno;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::u16string TemporaryPathBeside(std::u16string_view path)
{
    const std::size_t nameStart = path.rfind(u'/') + 1;  // 0 when there is no folder part
    std::uint64_t hash = kFnvOffsetBasis;
    for (const char16_t unit : path.substr(nameStart)) {
        hash ^= unit;
        hash *= kFnvPrime;
    }
    std::u16string temporary(path.substr(0, nameStart));
    temporary += kTemporaryPrefix;
    for (int digit = kHashDigits - 1; digit >= 0; --digit)
        temporary += u"0123456789abcdef"[(hash >> (4 * digit)) & 0xF];
    temporary += kTemporarySuffix;
    return temporary;
}

// For a replacement on another file system than `target`: a copy beside the
// target takes its place, so that the last step is still one rename.
// Answers MoveFile's codes; on failure nothing is left beside the target.
std::uint64_t ReplaceFromAcross(std::u16string_view replacement, const std::u16string& target,
                                const std::string& system, bool keepMode, mode_t mode)
{
    std::u16string staged;
    if (const std::uint64_t error = ClearTemporaryBeside(target, staged))
        return error;
    std::string stagedSystem;
    if (const std::uint64_t error = SystemPath(staged, stagedSystem))
        return error;
    // MoveFile keeps its finished copy when the original cannot be removed.
    if (const std::uint64_t error = MoveFile(replacement, staged, true)) {
        ::unlink(stagedSystem.c_str());
        return error;
    }
    if (const int err = RenameWithMode(stagedSystem, system, keepMode, mode)) {
        ::unlink(stagedSystem.c_str());
        return RenameError(err, stagedSystem);
    }
    return 0;
}

} // namespace

std::uint64_t ResolveReplaceTarget(std::u16string_view path, std::u16string& target)
{
    target.clear();
    std::string current;
    if (const std::uint64_t error = SystemPath(path, current))
        return error;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            const int err = errno;
            if (err != ENOENT && err != ENOTDIR)
                return FileCallError(err, current);
            // A missing name is the end of the chain: a plain path's missing
            // folders are made by whoever writes it, a link's are not.
            if (hop > 0 && MissingPathError(current) != kErrFileNotFound)
                return kErrPathNotFound;
            break;
        }
        if (!S_ISLNK(info.st_mode))
            break;
        if (hop == kMaxLinkHops)
            return ExtendedErrorFromErrno(ELOOP);
        std::string destination;
        if (const int err = ReadLinkText(current.c_str(), destination))
            return FileCallError(err, current);
        if (destination.empty() || destination.front() != '/')
            destination.insert(0, FolderPart(current));
        current = std::move(destination);
    }
    target = Utf8ToUtf16(current);
    // A name that is no UTF-8 would come back as another name.
    if (Utf16ToUtf8(target) != current) {
        target.clear();
        return ExtendedErrorFromErrno(EILSEQ);
    }
    return 0;
}

std::uint64_t ClearTemporaryBeside(std::u16string_view path, std::u16string& temporary)
{
    temporary = TemporaryPathBeside(path);
    return RemoveFile(temporary);
}

std::uint64_t ReplaceFile(std::u16string_view replacement, std::u16string_view path)
{
    std::u16string target;
    if (const std::uint64_t error = ResolveReplaceTarget(path, target))
        return error;
    std::string source;
    std::string system;
    if (const std::uint64_t error = SystemPath(replacement, source))
        return error;
    if (const std::uint64_t error = SystemPath(target, system))
        return error;
    mode_t mode = 0;
    const bool keepMode = OldPermissions(system, mode);

    const int err = RenameWithMode(source, system, keepMode, mode);
    if (err == EXDEV)
        return ReplaceFromAcross(replacement, target, system, keepMode, mode);
    if (err == 0)
        return 0;
    return RenameError(err, source);
}

} // namespace zor::platform
