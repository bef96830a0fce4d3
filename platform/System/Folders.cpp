/*
 * Finds and creates the folders the program writes to, each path ending with "/".
 * ProgramDataFolder tries $XDG_DATA_HOME, then $HOME/.local/share/, creating each with
 * MakeFolders, and otherwise falls back to the per-user temporary folder. That folder goes through
 * OpenPrivateFolder, which checks ownership and permissions on the opened descriptor.
 */
#include "platform/System/Folders.h"

#include "platform/ErrorNumbers.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zor::platform {

namespace {

constexpr mode_t kPrivateMode = 0700;

// An absolute folder from the environment, with a trailing "/", or empty.
std::string AbsoluteFromEnvironment(const char* variable)
{
    const char* value = std::getenv(variable);
    // Unset and relative values both give empty; "/x" becomes "/x/".
    if (!value || value[0] != '/')
        return {};
    std::string path = value;
    if (path.back() != '/')
        path += '/';
    return path;
}

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

bool MakeFolders(const std::string& path, std::uint64_t& error)
{
    error = 0;
    if (IsFolder(path))
        return true;
    // Each prefix ending before a "/" is one level to create.
    for (std::size_t end = path.find('/', 1); end != std::string::npos; end = path.find('/', end + 1)) {
        // For "/a/b/" the levels are "/a" and "/a/b"; for "/a/b" only "/a", and the last level is
        // made below.
        const std::string level = path.substr(0, end);
        // EEXIST is tolerated even when the name is a file; the IsFolder check below catches that.
        if (::mkdir(level.c_str(), kPrivateMode) != 0 && errno != EEXIST) {
            error = LastExtendedError();
            return false;
        }
    }
    if (path.back() != '/' && ::mkdir(path.c_str(), kPrivateMode) != 0 && errno != EEXIST) {
        error = LastExtendedError();
        return false;
    }
    if (!IsFolder(path)) {
        error = kErrPathNotFound;
        return false;
    }
    return true;
}

int OpenPrivateFolder(const std::string& path, std::uint64_t& error)
{
    error = 0;
    if (::mkdir(path.c_str(), kPrivateMode) != 0 && errno != EEXIST) {
        error = LastExtendedError();
        return -1;
    }
    // O_NOFOLLOW refuses a link in the last component, and fstat then inspects what was actually
    // opened, not the name.
    const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) {
        // A symbolic link shows as ELOOP (or ENOTDIR when it leads to a file).
        error = LastExtendedError();
        return -1;
    }
    struct stat info {};
    if (::fstat(folder, &info) != 0) {
        error = LastExtendedError();
        ::close(folder);
        return -1;
    }
    if (info.st_uid != ::geteuid()) {
        error = kErrAccessDenied;
        ::close(folder);
        return -1;
    }
    // Any group or other bit is cleared on the descriptor itself, so the name cannot be swapped in
    // between.
    if ((info.st_mode & 077) != 0 && ::fchmod(folder, kPrivateMode) != 0) {
        error = LastExtendedError();
        ::close(folder);
        return -1;
    }
    return folder;
}

std::string PrivateTempFolder()
{
    std::string path = "/tmp/velmora-" + std::to_string(::geteuid()) + "/";
    std::uint64_t ignored = 0;
    // Whoever uses the folder reports the failure when it touches a file.
    const int folder = OpenPrivateFolder(path, ignored);
    if (folder >= 0)
        ::close(folder);
    return path;
}

std::string LockFolder()
{
    const std::string runtime = AbsoluteFromEnvironment("XDG_RUNTIME_DIR");
    // The velmora/ level under the runtime folder is named here but not created.
    return runtime.empty() ? PrivateTempFolder() : runtime + "velmora/";
}

DataFolder ProgramDataFolder()
{
    std::string candidate = AbsoluteFromEnvironment("XDG_DATA_HOME");
    std::uint64_t error = 0;
    if (!candidate.empty() && MakeFolders(candidate, error))
        return {candidate, false};
    candidate = AbsoluteFromEnvironment("HOME");
    if (!candidate.empty()) {
        candidate += ".local/share/";
        if (MakeFolders(candidate, error))
            return {candidate, false};
    }
    // Marked as fallback so callers know neither environment folder could be made.
    return {PrivateTempFolder(), true};
}

} // namespace zor::platform
