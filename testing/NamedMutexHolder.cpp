// A second process for the named-mutex tests.
//
//   zor_named_mutex_holder <name> try <microseconds>
//       waits that long for the mutex; exit 0 acquired, 1 timed out,
//       3 acquired as abandoned, 2 the mutex could not be had
//   zor_named_mutex_holder <name> hold
//       acquires it, writes "held" and a line end, keeps it until its
//       standard input ends, then unlocks it; exit 0, or 2
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/System/Synchronization/Mutex.h"
#include "core/common/System/Synchronization/WaitFor.h"
#include "platform/Text/CodePage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

int Fail(const char* what, const CZorPtr<IZorRc>& rc)
{
    const std::string text = zor::platform::Utf16ToUtf8(ZorRcText(rc.Get()));
    std::fprintf(stderr, "%s: %s\n", what, text.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || (std::strcmp(argv[2], "try") == 0 && argc < 4)) {
        std::fprintf(stderr, "usage: %s <name> try <microseconds> | <name> hold\n", argv[0]);
        return 2;
    }
    CZorPtr<IZorMutex> mutex;
    if (auto rc = ZorWinCreateNamedMutex(zor::platform::Utf8ToUtf16(argv[1]), mutex))
        return Fail("create", rc);

    const bool hold = std::strcmp(argv[2], "hold") == 0;
    ZorWaitParams params;
    params.infinite = hold;
    params.timeout = hold ? 0 : std::strtoll(argv[3], nullptr, 10);
    if (auto rc = XZorWinWaitFor::Wait(params, mutex.Get()))
        return Fail("wait", rc);
    if (!params.signalled)
        return 1;

    if (hold) {
        std::fputs("held\n", stdout);
        std::fflush(stdout);
        char ignored[64];
        while (::read(STDIN_FILENO, ignored, sizeof ignored) > 0) {
        }
    }
    if (auto rc = mutex->Unlock())
        return Fail("unlock", rc);
    return 0;
}
