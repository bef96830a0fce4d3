#include "testing/TestHome.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <system_error>

namespace {

constexpr const char* kOwnerFile = ".owner";

} // namespace

bool ZorHoldTestHome(const std::filesystem::path& home)
{
    // Locked under another name and then renamed, so that a sweep never
    // finds the owner file unlocked while its owner is alive.
    const std::filesystem::path claim = home / ".owner.claim";
    const int fd = ::open(claim.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::rename(claim.c_str(), (home / kOwnerFile).c_str()) != 0) {
        ::close(fd);
        return false;
    }
    return true;  // the descriptor stays open until the process ends
}

void ZorSweepStaleTestHomes(const std::filesystem::path& folder)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!entry.path().filename().string().starts_with("velmora-test-"))
            continue;
        const int fd = ::open((entry.path() / kOwnerFile).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        const bool abandoned = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        if (abandoned)
            std::filesystem::remove_all(entry.path(), error);
    }
}
