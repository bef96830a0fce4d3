// A mutex shared by every process of the user that opens the same name.
//
// Inside the process all openers of a name share one recursive owner-thread
// mutex; across processes its first acquisition also takes an exclusive flock
// on "<lock folder>/<encoded name>.lock", given back with the last unlock. The
// file's first byte records whether an owner holds it, so that an owner that
// ended without unlocking (its thread, or its whole process) shows to the next
// one as abandoned.
#pragma once

#include "platform/Sync/Mutex.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zor::platform {

class NamedMutex final : public Mutex {
public:
    // This process's mutex of that name, creating its lock file when it is
    // the first; null with the extended error when the lock file cannot be had.
    // The lock folder is looked up at every call.
    static std::shared_ptr<NamedMutex> Open(std::u16string_view name, std::uint64_t& error);

    // The file name a mutex name becomes: its UTF-8 bytes with everything but
    // letters, digits, "-" and "_" percent-encoded (so no name can climb out
    // of the folder or hide as a dot file), shortened with a hash of the full
    // name when it would be too long for a file name, then ".lock".
    static std::string LockFileName(std::u16string_view name);

    NamedMutex(Key key, std::string path, int file) noexcept;
    ~NamedMutex() override;

protected:
    WaitOutcome AcquireOuter(const Deadline& deadline) override;
    void ReleaseOuter(bool abandoned) override;

private:
    WaitOutcome LockFile(const Deadline& deadline);
    void WriteMark(char mark);

    // The lock file's path.
    const std::string path_;
    const int file_;
};

} // namespace zor::platform
