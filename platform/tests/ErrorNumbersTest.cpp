/*
 * Checks how errno values become extended error codes. Listed errnos map to fixed platform
 * numbers, and several errnos may share one code. Any other errno becomes a marker ORed with its
 * own value. LastExtendedError applies the same mapping to the current errno.
 */
#include "platform/ErrorNumbers.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace zor::platform {
namespace {

struct ErrnoRow {
    int err;
    std::uint64_t code;
};

TEST(ErrorNumbers, KnownErrnosKeepTheirPlatformNumbers)
{
    // 0 stays 0. EACCES and EPERM share one code, and so do EAGAIN and EWOULDBLOCK.
    constexpr ErrnoRow kRows[] = {
        {0, 0},
        {ENOENT, 2},
        {ENOTDIR, 3},
        {EACCES, 5},
        {EPERM, 5},
        {EEXIST, 183},
        {ECONNRESET, 10054},
        {ETIMEDOUT, 10060},
        {ECONNREFUSED, 10061},
        {ENETUNREACH, 10051},
        {EHOSTUNREACH, 10065},
        {EAGAIN, 10035},
        {EWOULDBLOCK, 10035},
        {EINPROGRESS, 10036},
    };
    for (const ErrnoRow& row : kRows)
        EXPECT_EQ(ExtendedErrorFromErrno(row.err), row.code) << "errno " << row.err;
}

TEST(ErrorNumbers, OtherErrnosAreMarkedAndKept)
{
    for (const int err : {EBADF, EINVAL, ENOSPC, EINTR, ENAMETOOLONG}) {
        // For example EINVAL gives 0x20000000 | EINVAL.
        EXPECT_EQ(ExtendedErrorFromErrno(err), 0x20000000u | static_cast<unsigned>(err)) << "errno " << err;
        // Masking off the low 16 bits leaves exactly kErrErrnoBase, so the errno value sits in
        // those 16 bits.
        EXPECT_EQ(ExtendedErrorFromErrno(err) & ~std::uint64_t{0xFFFF}, kErrErrnoBase);
    }
}

TEST(ErrorNumbers, LastErrorReadsErrno)
{
    errno = ENOTDIR;
    EXPECT_EQ(LastExtendedError(), kErrPathNotFound);
    errno = EISDIR;
    // EISDIR is not in the known list, so it gets the marked form.
    EXPECT_EQ(LastExtendedError(), kErrErrnoBase | EISDIR);
}

} // namespace
} // namespace zor::platform
