#include "platform/System/Executable.h"

#include "platform/ErrorNumbers.h"
#include "platform/File/PathText.h"

#include <atomic>
#include <cstddef>
#include <memory>

namespace zor::platform {

namespace {

constexpr std::string_view kDeletedMark = " (deleted)";

std::atomic<ExecutableLinkReader> gLinkReader{&ReadExecutableLink};

struct TakenPath {
    std::string path;
    std::uint64_t error = 0;
};

// Taken once, under the compiler's guard, by whichever thread asks first.
// Never destroyed: the trace log names its folder after the executable, and a
// line may be traced by a static object's destructor after this one's turn.
const TakenPath& Taken()
{
    alignas(TakenPath) static std::byte storage[sizeof(TakenPath)];
    static const TakenPath* const taken = [] {
        TakenPath* first = std::construct_at(reinterpret_cast<TakenPath*>(storage));
        first->path = std::string(ExecutablePathOfLink(gLinkReader.load()(first->error)));
        return first;
    }();
    return *taken;
}

} // namespace

std::string ReadExecutableLink(std::uint64_t& error)
{
    std::string path;
    const int err = ReadLinkText("/proc/self/exe", path);
    error = err == 0 ? 0 : ExtendedErrorFromErrno(err);
    return path;
}

std::string_view ExecutablePathOfLink(std::string_view link)
{
    if (link.size() > kDeletedMark.size() && link.ends_with(kDeletedMark))
        link.remove_suffix(kDeletedMark.size());
    return link;
}

ExecutableLinkReader SetExecutableLinkReader(ExecutableLinkReader reader)
{
    return gLinkReader.exchange(reader ? reader : &ReadExecutableLink);
}

std::string ExecutablePath(std::uint64_t& error)
{
    const TakenPath& taken = Taken();
    error = taken.error;
    return taken.path;
}

void TakeExecutablePath() { Taken(); }

} // namespace zor::platform
