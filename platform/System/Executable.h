// The running program's own file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zor::platform {

// The executable's full path (UTF-8, of any length) as the system named it the
// first time it was asked, which a program does at start-up
// (TakeExecutablePath). Replacing the file while the program runs (a rebuild,
// a package upgrade) changes what /proc/self/exe links to, and everything
// named after the executable would move with it. Empty with the extended error
// of that first read when the system gave none.
std::string ExecutablePath(std::uint64_t& error);

// Takes the path now unless it was taken already; the first thing a program's
// main does.
void TakeExecutablePath();

// The path a /proc/self/exe link names: once the file the program runs from
// was replaced or removed, the kernel appends " (deleted)", which is no part
// of the file's name. Only the last such mark is the kernel's.
std::string_view ExecutablePathOfLink(std::string_view link);

// How the link is read. Tests replace the reader to show that the path taken
// stays; a path already taken is never read again.
using ExecutableLinkReader = std::string (*)(std::uint64_t& error);
// The reader of /proc/self/exe.
std::string ReadExecutableLink(std::uint64_t& error);
// Installs a reader (null: ReadExecutableLink) and answers the one it replaces.
ExecutableLinkReader SetExecutableLinkReader(ExecutableLinkReader reader);

} // namespace zor::platform
