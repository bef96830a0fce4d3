// Runs a piece of a test as a user whom file modes bind. The tests may run
// as root, who writes a read-only file and empties a read-only folder at
// will, and so never meets what every other user meets. The piece runs on a
// thread of its own that gives up, for itself alone, the capabilities that
// override file modes; the thread keeps its user, so the test's files stay
// its own, and the rest of the process keeps its capabilities.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <functional>
#include <thread>

// False when the capabilities could not be given up; `body` has not run then.
[[nodiscard]] inline bool ZorTestRunBoundByFileModes(const std::function<void()>& body)
{
    bool bound = false;
    std::thread([&] {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};  // 0: this thread
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
        if (::syscall(SYS_capget, &header, data) != 0)
            return;
        for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            data[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
        // The raw call changes the calling thread only; the C library's
        // wrappers for identity changes would change every thread.
        if (::syscall(SYS_capset, &header, data) != 0)
            return;
        bound = true;
        body();
    }).join();
    return bound;
}
