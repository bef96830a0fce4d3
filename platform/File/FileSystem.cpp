/*
 * Carries out operations on named files: each entry point converts its UTF-16 path with
 * SystemPath, makes the system call, and turns failures into extended codes through FileCallError
 * or RenameError. MoveFile tries a rename first. When the file system refuses the no-replace
 * rename, it falls back to a hard link and an unlink. Across file systems it uses MoveAcross,
 * which copies through Descriptor, CopyContent and WriteAll. CreateFolderPath walks the path from
 * AbsolutePath folder by folder, and ListFolderFiles gathers, filters and sorts entry names.
 */
#include "platform/File/FileSystem.h"

#include "platform/ErrorNumbers.h"
#include "platform/File/PathText.h"
#include "platform/Text/CodePage.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zor::platform {

namespace {

// Folders get the usual permissions less the umask; they hold the user's own data.
constexpr mode_t kNewFolderMode = 0777;
constexpr std::size_t kCopyChunk = 64 * 1024;

// stat follows links, so a link to a folder counts as a folder, and any stat failure counts as no
// folder.
bool IsFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

class Descriptor {
public:
    explicit Descriptor(int value) noexcept : value_(value) {}
    ~Descriptor()
    {
        if (value_ >= 0)
            ::close(value_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const noexcept { return value_; }
    // Closes now, for callers that must know the close went well.
    bool Close() noexcept
    {
        const int value = value_;
        value_ = -1;
        return value < 0 || ::close(value) == 0;
    }

private:
    int value_;
};

std::uint64_t WriteAll(int descriptor, const char* bytes, std::size_t count)
{
    while (count > 0) {
        const ssize_t put = ::write(descriptor, bytes, count);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return LastExtendedError();
        }
        // A write that takes nothing would loop forever, so it is reported as EIO.
        if (put == 0)
            return ExtendedErrorFromErrno(EIO);
        bytes += put;
        count -= static_cast<std::size_t>(put);
    }
    return 0;
}

std::uint64_t CopyContent(int source, int target)
{
    std::vector<char> chunk(kCopyChunk);
    for (;;) {
        const ssize_t got = ::read(source, chunk.data(), chunk.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return LastExtendedError();
        }
        if (got == 0)
            return 0;
        if (const std::uint64_t error = WriteAll(target, chunk.data(), static_cast<std::size_t>(got)))
            return error;
    }
}

// A rename cannot cross file systems: the file is copied, the copy made
// durable, and only then the original removed, so a failure on the way
// leaves the original in place.
std::uint64_t MoveAcross(const std::string& from, const std::string& to, bool replace)
{
    Descriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (source.Get() < 0)
        return FileCallError(errno, from);
    struct stat info {};
    if (::fstat(source.Get(), &info) != 0)
        return LastExtendedError();
    // Only a regular file's bytes can be copied, so anything else reports the cross-device errno.
    if (!S_ISREG(info.st_mode))
        return ExtendedErrorFromErrno(EXDEV);

    // With replace an existing target is emptied; without it O_EXCL refuses an existing one, so
    // nothing is overwritten.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (replace ? O_TRUNC : O_EXCL);
    Descriptor target(::open(to.c_str(), flags, info.st_mode & 07777));
    if (target.Get() < 0)
        return FileCallError(errno, to);
    std::uint64_t error = CopyContent(source.Get(), target.Get());
    if (error == 0 && ::fsync(target.Get()) != 0)
        error = LastExtendedError();
    // A failing close can be where a write error shows up, so it counts unless an error came
    // first.
    if (!target.Close() && error == 0)
        error = LastExtendedError();
    if (error != 0) {
        ::unlink(to.c_str());
        return error;
    }
    // The copy is durable by now, so a failing unlink leaves both files and reports the source's
    // error.
    if (::unlink(from.c_str()) != 0)
        return FileCallError(errno, from);
    return 0;
}

// For file systems that cannot rename without replacing: a hard link is
// refused when the name exists, which is the same promise. Answers an errno.
int MoveByLink(const std::string& from, const std::string& to)
{
    if (::link(from.c_str(), to.c_str()) != 0)
        return errno;
    // Removing the old name failed, so the new link is dropped again to leave one name as before.
    if (::unlink(from.c_str()) != 0) {
        const int err = errno;
        ::unlink(to.c_str());
        return err;
    }
    return 0;
}

} // namespace

std::uint64_t AbsolutePath(std::u16string_view path, std::u16string& out)
{
    out.clear();
    if (!path.empty() && path.front() == u'/') {
        out = path;
        return 0;
    }
    std::vector<char> folder(256);
    // getcwd fails with ERANGE while the buffer is too short; the buffer grows 256, 512, 1024
    // until the folder fits.
    while (::getcwd(folder.data(), folder.size()) == nullptr) {
        if (errno != ERANGE)
            return LastExtendedError();
        folder.resize(folder.size() * 2);
    }
    out = Utf8ToUtf16(folder.data());
    // A working folder "/home/u" and path "a.txt" give "/home/u/a.txt"; the root "/" gets no
    // second slash.
    if (out.empty() || out.back() != u'/')
        out += u'/';
    out += path;
    return 0;
}

std::uint64_t CreateFolderPath(std::u16string_view filePath, std::u16string& failedFolder)
{
    failedFolder.clear();
    std::u16string absolute;
    if (const std::uint64_t error = AbsolutePath(filePath, absolute))
        return error;
    // The first "/" is the root; every later one ends a folder to make sure of.
    for (std::size_t end = absolute.find(u'/', 1); end != std::u16string::npos; end = absolute.find(u'/', end + 1)) {
        const std::u16string_view folder(absolute.data(), end + 1);
        std::string system;
        if (const std::uint64_t error = SystemPath(folder, system)) {
            failedFolder = folder;
            return error;
        }
        if (IsFolder(system))
            continue;
        // EEXIST is let through, as for a folder made by someone else between IsFolder and mkdir.
        if (::mkdir(system.c_str(), kNewFolderMode) != 0 && errno != EEXIST) {
            failedFolder = folder;
            return FileCallError(errno, system);
        }
    }
    return 0;
}

std::uint64_t RemoveFile(std::u16string_view path)
{
    std::string system;
    if (const std::uint64_t error = SystemPath(path, system))
        return error;
    // ENOENT and ENOTDIR mean the name, or a folder on its way, is gone, which counts as removed.
    if (::unlink(system.c_str()) == 0 || errno == ENOENT || errno == ENOTDIR)
        return 0;
    return FileCallError(errno, system);
}

std::uint64_t MoveFile(std::u16string_view from, std::u16string_view to, bool replace)
{
    std::string source;
    std::string target;
    if (const std::uint64_t error = SystemPath(from, source))
        return error;
    if (const std::uint64_t error = SystemPath(to, target))
        return error;

    int err = 0;
    if (replace) {
        if (::rename(source.c_str(), target.c_str()) != 0)
            err = errno;
    } else if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
        err = errno;
        // EINVAL or ENOSYS come from file systems or kernels without RENAME_NOREPLACE, so the link
        // route takes over.
        if (err == EINVAL || err == ENOSYS)
            err = MoveByLink(source, target);
    }
    if (err == 0)
        return 0;
    // Also reached when the link route crosses file systems; MoveAcross then refuses an existing
    // target through O_EXCL.
    if (err == EXDEV)
        return MoveAcross(source, target, replace);
    return RenameError(err, source);
}

std::uint64_t StatPath(std::u16string_view path, FileInfo& info)
{
    info = {};
    std::string system;
    if (const std::uint64_t error = SystemPath(path, system))
        return error;
    struct stat status {};
    if (::stat(system.c_str(), &status) != 0)
        return FileCallError(errno, system);
    info.isFolder = S_ISDIR(status.st_mode);
    info.size = info.isFolder ? 0 : static_cast<std::uint64_t>(status.st_size);
    info.modifiedNanoseconds =
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return 0;
}

std::uint64_t ListFolderFiles(std::u16string_view folder, std::vector<std::u16string>& names)
{
    names.clear();
    std::string system;
    if (const std::uint64_t error = SystemPath(folder, system))
        return error;
    DIR* directory = ::opendir(system.c_str());
    if (!directory)
        return FileCallError(errno, system);
    std::vector<std::u16string> found;
    int error = 0;
    for (;;) {
        // readdir tells its end from a failure only through errno.
        errno = 0;
        const dirent* entry = ::readdir(directory);
        if (!entry) {
            error = errno;
            break;
        }
        const std::string name = entry->d_name;
        // A name whose stat fails is kept; one that leads to a folder, through a link too, is
        // skipped.
        if (name == "." || name == ".." || IsFolder(system + "/" + name))
            continue;
        found.push_back(Utf8ToUtf16(name));
    }
    ::closedir(directory);
    if (error != 0)
        return FileCallError(error, system);
    // std::sort on u16string compares char16_t units, so "B" comes before "a".
    std::sort(found.begin(), found.end());
    names = std::move(found);
    return 0;
}

} // namespace zor::platform
