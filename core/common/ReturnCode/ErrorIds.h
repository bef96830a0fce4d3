// The error ids every subsystem shares. A subsystem may define further ids of
// its own; these are the ones callers test for across borders.
#pragma once

#include <cstdint>

// Input data bad, cut short, or of a class id no loader knows.
inline constexpr uint64_t ZorErrBadData = 0xf094d1c4;
// Request not possible in this state or for this object.
inline constexpr uint64_t ZorErrInvalidCall = 0xb00b08a9;
// A file-system operation failed; extended code = system error, note = path.
inline constexpr uint64_t ZorErrFileFailed = 0xfa10b8a9;
// A required argument or input is missing, or a request names a command
// that the receiver does not offer.
inline constexpr uint64_t ZorErrInvalidArgument = 0x9a476ec0;
// File or path not found; extended code = system error, note = path.
inline constexpr uint64_t ZorErrFileNotFound = 0xfaf0a5f1;
// A file was refused with access denied; note = path.
inline constexpr uint64_t ZorErrAccessDenied = 0xacce55de;
// A file read, write, size or seek call failed; extended code = system error.
inline constexpr uint64_t ZorErrFileIo = 0xde1089c3;
// A synchronisation or handle call failed; extended code = system error.
inline constexpr uint64_t ZorErrSystemCall = 0xffcb08a9;
// Work stopped by a break flag (a compile, a transfer).
inline constexpr uint64_t ZorErrCancelled = 0x00ca4de3;
