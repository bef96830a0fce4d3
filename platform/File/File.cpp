/*
 * File owns one open descriptor, closes it once and hands it on only by move. The two opens turn
 * the UTF-16 path into a system path, open it with a retry on EINTR and take a non-blocking flock.
 * Only then do they move the descriptor into `out`, so a failure at any step leaves `out`
 * untouched and the local File closes the descriptor. Read and Write loop over partial transfers.
 * Seek checks the target position against the current position or the size before asking lseek.
 */
#include "platform/File/File.h"

#include "platform/ErrorNumbers.h"
#include "platform/File/PathText.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zor::platform {

namespace {

// Handed to open, which lowers it by the process's umask; it only matters when O_CREAT makes the
// file.
constexpr mode_t kNewFileMode = 0666;

// The largest transfer one system call is asked for; the loops go on from there.
constexpr std::size_t kLargestTransfer = SSIZE_MAX;

// A position that overflows int64 cannot be reached either; only the sign matters.
bool LandsBeforeStart(std::int64_t base, std::int64_t offset)
{
    std::int64_t target = 0;
    // With base 5 and offset -7 the sum is -2, so the answer is true; with base INT64_MAX and
    // offset 1 the sum overflows, and a positive offset means false.
    return !__builtin_add_overflow(base, offset, &target) ? target < 0 : offset < 0;
}

} // namespace

int File::OpenRetrying(const char* path, int flags, unsigned mode)
{
    int descriptor = -1;
    do {
        // O_CLOEXEC keeps the descriptor out of programs this process starts with exec.
        descriptor = ::open(path, flags | O_CLOEXEC, static_cast<mode_t>(mode));
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

std::uint64_t File::TakeLock(int descriptor, bool exclusive)
{
    int result = -1;
    do {
        result = ::flock(descriptor, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0)
        return 0;
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK rather than wait, and that is read
    // as another opener's conflict.
    return errno == EWOULDBLOCK ? kErrSharingViolation : LastExtendedError();
}

File::~File() { Close(); }

// The source is left at -1 so its destructor and Close touch nothing.
File::File(File&& other) noexcept : descriptor_(other.descriptor_) { other.descriptor_ = -1; }

File& File::operator=(File&& other) noexcept
{
    // Without this check a self-move would close the descriptor it is about to keep.
    if (this != &other) {
        Close();
        descriptor_ = other.descriptor_;
        other.descriptor_ = -1;
    }
    return *this;
}

void File::Close() noexcept
{
    if (descriptor_ >= 0) {
        // Closing also drops the flock; a close interrupted by a signal has
        // still released the descriptor on Linux, so it is never retried.
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

std::uint64_t File::OpenForReading(std::u16string_view path, File& out)
{
    std::string system;
    if (const std::uint64_t error = SystemPath(path, system))
        return error;
    File file(OpenRetrying(system.c_str(), O_RDONLY, kNewFileMode));
    if (!file.IsOpen())
        return FileCallError(errno, system);
    struct stat info {};
    if (::fstat(file.descriptor_, &info) != 0)
        return LastExtendedError();
    // A folder opens for reading here but is no file to read.
    if (S_ISDIR(info.st_mode))
        return kErrAccessDenied;
    // Taken last, so a folder or a failed fstat returns before any lock; on failure `file` closes
    // the descriptor on return.
    if (const std::uint64_t error = TakeLock(file.descriptor_, false))
        return error;
    out = std::move(file);
    return 0;
}

std::uint64_t File::OpenForWriting(std::u16string_view path, bool append, File& out)
{
    std::string system;
    if (const std::uint64_t error = SystemPath(path, system))
        return error;
    // Never O_TRUNC: the file may only be emptied once the lock is ours.
    File file(OpenRetrying(system.c_str(), O_RDWR | O_CREAT, kNewFileMode));
    if (!file.IsOpen())
        return FileCallError(errno, system);
    if (const std::uint64_t error = TakeLock(file.descriptor_, true))
        return error;
    // Only the starting position is the end: without O_APPEND, a later Seek moves where writes
    // land.
    if (append) {
        if (::lseek(file.descriptor_, 0, SEEK_END) < 0)
            return LastExtendedError();
    } else if (::ftruncate(file.descriptor_, 0) != 0) {
        return LastExtendedError();
    }
    out = std::move(file);
    return 0;
}

std::uint64_t File::Read(void* destination, std::size_t count, std::size_t& done)
{
    done = 0;
    auto* bytes = static_cast<unsigned char*>(destination);
    while (done < count) {
        // read's result must fit ssize_t, so one call asks for at most SSIZE_MAX bytes.
        const std::size_t ask = std::min(count - done, kLargestTransfer);
        const ssize_t got = ::read(descriptor_, bytes + done, ask);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return LastExtendedError();
        }
        // At the end of the file `done` stays below `count` and the result is still 0.
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return 0;
}

std::uint64_t File::Write(const void* bytes, std::size_t count, std::size_t& done)
{
    done = 0;
    const auto* source = static_cast<const unsigned char*>(bytes);
    while (done < count) {
        const std::size_t ask = std::min(count - done, kLargestTransfer);
        const ssize_t put = ::write(descriptor_, source + done, ask);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return LastExtendedError();
        }
        // A regular file takes at least one byte or says why not; a zero
        // would loop forever, so it ends the write as short.
        if (put == 0)
            break;
        done += static_cast<std::size_t>(put);
    }
    return 0;
}

std::uint64_t File::Seek(std::int64_t offset, SeekFrom from, std::uint64_t& position)
{
    position = 0;
    int whence = SEEK_SET;
    std::int64_t base = 0;
    // Current and End take their base from Position or Size; Begin keeps base 0, so any negative
    // offset from there is refused.
    if (from == SeekFrom::Current) {
        whence = SEEK_CUR;
        if (const std::uint64_t error = Position(position))
            return error;
        base = static_cast<std::int64_t>(position);
    } else if (from == SeekFrom::End) {
        whence = SEEK_END;
        if (const std::uint64_t error = Size(position))
            return error;
        base = static_cast<std::int64_t>(position);
    }
    // Cleared so that a refused or failed seek reports 0, not the base read above.
    position = 0;
    if (LandsBeforeStart(base, offset))
        return kErrNegativeSeek;
    // lseek gets the offset and whence as given; the base only served the check above.
    const off_t result = ::lseek(descriptor_, offset, whence);
    if (result < 0)
        return LastExtendedError();
    position = static_cast<std::uint64_t>(result);
    return 0;
}

std::uint64_t File::Position(std::uint64_t& position)
{
    position = 0;
    const off_t result = ::lseek(descriptor_, 0, SEEK_CUR);
    if (result < 0)
        return LastExtendedError();
    position = static_cast<std::uint64_t>(result);
    return 0;
}

std::uint64_t File::Size(std::uint64_t& size)
{
    size = 0;
    struct stat info {};
    if (::fstat(descriptor_, &info) != 0)
        return LastExtendedError();
    size = static_cast<std::uint64_t>(info.st_size);
    return 0;
}

std::uint64_t File::Flush()
{
    return ::fsync(descriptor_) == 0 ? 0 : LastExtendedError();
}

} // namespace zor::platform
