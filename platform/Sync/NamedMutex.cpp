#include "platform/Sync/NamedMutex.h"

#include "platform/ErrorNumbers.h"
#include "platform/System/Folders.h"
#include "platform/Text/CodePage.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace zor::platform {

namespace {

constexpr char kHeldMark = '1';
constexpr char kFreeMark = '0';

// Well below the 255 bytes a file name may have, leaving room for the hash.
constexpr std::size_t kLongestEncodedName = 180;

struct Registry {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<NamedMutex>> byPath;
};

// Never destroyed: a mutex kept in a static object may be released after
// every other static object is gone, and still has to leave the registry.
Registry& TheRegistry()
{
    alignas(Registry) static std::byte storage[sizeof(Registry)];
    static Registry* const registry = std::construct_at(reinterpret_cast<Registry*>(storage));
    return *registry;
}

bool KeptAsIs(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '_';
}

void AppendHex(std::string& out, std::uint64_t value, int digits)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += kDigits[(value >> shift) & 0xF];
}

} // namespace

std::string NamedMutex::LockFileName(std::u16string_view name)
{
    const std::string bytes = Utf16ToUtf8(name);
    std::string encoded;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (KeptAsIs(byte)) {
            encoded += c;
        } else {
            encoded += '%';
            AppendHex(encoded, byte, 2);
        }
    }
    if (encoded.size() > kLongestEncodedName) {
        std::size_t cut = kLongestEncodedName;
        // Never split an escape.
        if (encoded[cut - 1] == '%')
            cut -= 1;
        else if (encoded[cut - 2] == '%')
            cut -= 2;
        encoded.resize(cut);
        std::uint64_t hash = 0xcbf29ce484222325;  // 64-bit FNV-1a of the whole name
        for (const char c : bytes) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 0x100000001b3;
        }
        encoded += '~';
        AppendHex(encoded, hash, 16);
    }
    return encoded + ".lock";
}

std::shared_ptr<NamedMutex> NamedMutex::Open(std::u16string_view name, std::uint64_t& error)
{
    error = 0;
    const std::string folderPath = LockFolder();
    const std::string fileName = LockFileName(name);
    // The lock file is the mutex's identity: names that encode alike share it.
    std::string path = folderPath + fileName;

    Registry& registry = TheRegistry();
    // Held while the file is opened, so that one process never opens a lock
    // file twice: flock locks of two descriptors of one process exclude each
    // other.
    std::lock_guard lock(registry.mutex);
    const auto found = registry.byPath.find(path);
    if (found != registry.byPath.end()) {
        if (auto existing = found->second.lock())
            return existing;
    }

    const int folder = OpenPrivateFolder(folderPath, error);
    if (folder < 0)
        return nullptr;
    const int file = ::openat(folder, fileName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0)
        error = LastExtendedError();
    ::close(folder);
    if (file < 0)
        return nullptr;

    auto mutex = std::make_shared<NamedMutex>(Key{}, path, file);
    registry.byPath.insert_or_assign(std::move(path), mutex);
    return mutex;
}

NamedMutex::NamedMutex(Key key, std::string path, int file) noexcept
    : Mutex(key), path_(std::move(path)), file_(file)
{
}

NamedMutex::~NamedMutex()
{
    {
        Registry& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        const auto found = registry.byPath.find(path_);
        // A new opener may already have put a live mutex under the path.
        if (found != registry.byPath.end() && found->second.expired())
            registry.byPath.erase(found);
    }
    ::close(file_);
}

WaitOutcome NamedMutex::AcquireOuter(const Deadline& deadline)
{
    const WaitOutcome locked = LockFile(deadline);
    if (locked.result != WaitResult::Signalled)
        return locked;
    char mark = 0;
    const bool abandoned = ::pread(file_, &mark, 1, 0) == 1 && mark == kHeldMark;
    WriteMark(kHeldMark);
    return {abandoned ? WaitResult::Abandoned : WaitResult::Signalled};
}

void NamedMutex::ReleaseOuter(bool abandoned)
{
    // An abandoning owner leaves the held mark for the next one to find.
    if (!abandoned)
        WriteMark(kFreeMark);
    ::flock(file_, LOCK_UN);
}

WaitOutcome NamedMutex::LockFile(const Deadline& deadline)
{
    if (deadline.IsInfinite()) {
        while (::flock(file_, LOCK_EX) != 0) {
            if (errno != EINTR)
                return {WaitResult::Failed, LastExtendedError()};
        }
        return {};
    }
    // flock has no time-out: poll it, backing off so that a long wait costs
    // little while a short one still reacts within milliseconds.
    using namespace std::chrono_literals;
    std::chrono::nanoseconds pause = 100us;
    for (;;) {
        if (::flock(file_, LOCK_EX | LOCK_NB) == 0)
            return {};
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return {WaitResult::Failed, LastExtendedError()};
        if (deadline.HasPassed())
            return {WaitResult::TimedOut};
        std::this_thread::sleep_for(std::min(pause, deadline.Remaining()));
        pause = std::min<std::chrono::nanoseconds>(pause * 2, 10ms);
    }
}

void NamedMutex::WriteMark(char mark)
{
    // Without the mark only the abandoned report is lost, never the lock itself.
    if (::pwrite(file_, &mark, 1, 0) != 1) {
    }
}

} // namespace zor::platform
