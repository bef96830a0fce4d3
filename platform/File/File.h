// An open file, locked the way the program's readers and writers expect: a
// writer holds the file exclusively, readers share it with other readers. The
// locks are advisory flocks taken without waiting, so two openers that
// conflict (in this process or another) see a sharing violation at once
// instead of blocking. Every failure is an extended error code
// (platform/ErrorNumbers.h); 0 means success.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zor::platform {

class SavingFile;

enum class SeekFrom { Begin, Current, End };

class File {
public:
    File() noexcept = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens an existing file, shared with other readers. A missing file is
    // kErrFileNotFound, a missing folder on the way kErrPathNotFound, a
    // writer holding it kErrSharingViolation, a folder kErrAccessDenied.
    [[nodiscard]] static std::uint64_t OpenForReading(std::u16string_view path, File& out);

    // Opens the file for reading and writing, alone, creating it when
    // missing. Without append it is emptied; with append it keeps its bytes
    // and the position is its end. Emptying waits for the lock, so a file
    // that someone else has open is never cut. Folders are not created: a
    // missing one is kErrPathNotFound.
    [[nodiscard]] static std::uint64_t OpenForWriting(std::u16string_view path, bool append, File& out);

    bool IsOpen() const noexcept { return descriptor_ >= 0; }

    // Reads until `count` bytes are in or the file ends; `done` says how many
    // arrived, so a short count with no error is the end of the file.
    [[nodiscard]] std::uint64_t Read(void* destination, std::size_t count, std::size_t& done);

    // Writes all `count` bytes unless the system refuses; `done` says how
    // many went out before the refusal.
    [[nodiscard]] std::uint64_t Write(const void* bytes, std::size_t count, std::size_t& done);

    // Moves the position; from Begin the offset must not be negative. A
    // position that would fall before the start is kErrNegativeSeek and
    // leaves the position where it was.
    [[nodiscard]] std::uint64_t Seek(std::int64_t offset, SeekFrom from, std::uint64_t& position);
    [[nodiscard]] std::uint64_t Position(std::uint64_t& position);
    [[nodiscard]] std::uint64_t Size(std::uint64_t& size);

    // Pushes written bytes to the disk, for saves that must survive a crash.
    [[nodiscard]] std::uint64_t Flush();

private:
    // A save's temporary file (Replace.h) is made, locked and judged with
    // these same opens and locks, by ways no named open offers.
    friend class SavingFile;

    explicit File(int descriptor) noexcept : descriptor_(descriptor) {}
    void Close() noexcept;
    static int OpenRetrying(const char* path, int flags, unsigned mode);
    // Without waiting: a conflict is the other opener's, reported at once.
    [[nodiscard]] static std::uint64_t TakeLock(int descriptor, bool exclusive);

    int descriptor_ = -1;
};

} // namespace zor::platform
