// The extended error codes the program reports keep the Win32 and Winsock
// numbers its return codes and stored logs already speak; errno values are
// translated here, once.
#pragma once

#include <cstdint>

namespace zor::platform {

inline constexpr std::uint64_t kErrFileNotFound = 2;
inline constexpr std::uint64_t kErrPathNotFound = 3;
inline constexpr std::uint64_t kErrAccessDenied = 5;
// A lock conflict; only the file layer knows that EWOULDBLOCK meant one.
inline constexpr std::uint64_t kErrSharingViolation = 32;
inline constexpr std::uint64_t kErrInsufficientBuffer = 122;
// lseek's EINVAL has other causes; the caller that knows the offset was
// negative reports this one.
inline constexpr std::uint64_t kErrNegativeSeek = 131;
inline constexpr std::uint64_t kErrAlreadyExists = 183;
inline constexpr std::uint64_t kErrNotOwner = 288;
inline constexpr std::uint64_t kErrWouldBlock = 10035;
inline constexpr std::uint64_t kErrInProgress = 10036;
inline constexpr std::uint64_t kErrNetworkUnreachable = 10051;
inline constexpr std::uint64_t kErrConnectionReset = 10054;
inline constexpr std::uint64_t kErrTimedOut = 10060;
inline constexpr std::uint64_t kErrConnectionRefused = 10061;
inline constexpr std::uint64_t kErrHostUnreachable = 10065;
// The name service's answers: no such host, a temporary failure worth trying
// again, and any other failure of the lookup.
inline constexpr std::uint64_t kErrHostNotFound = 11001;
inline constexpr std::uint64_t kErrTryAgain = 11002;
inline constexpr std::uint64_t kErrNoRecovery = 11003;

// Marks an errno that has no code of its own; the errno sits in the low bits.
inline constexpr std::uint64_t kErrErrnoBase = 0x20000000;

// 0 stays 0 (no error).
std::uint64_t ExtendedErrorFromErrno(int err);

// The calling thread's errno, translated.
std::uint64_t LastExtendedError();

} // namespace zor::platform
