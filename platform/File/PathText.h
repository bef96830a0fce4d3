// How the file layer hands paths to the system and names what it did not find.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zor::platform {

// The UTF-8 form the system takes. A path holding NUL would be cut short by
// the system and name another file, so it is refused (0 on success).
[[nodiscard]] std::uint64_t SystemPath(std::u16string_view path, std::string& out);

// What a missing path is called: kErrFileNotFound when its folder exists (the
// last component alone is missing), else kErrPathNotFound.
std::uint64_t MissingPathError(const std::string& path);

// The extended error for a failed file call: errno translated, except that a
// folder where a file was expected is access denied, as for any other object
// the caller may not open as a file.
std::uint64_t FileCallError(int err, const std::string& path);

// The extended error for a failed rename of `source`: a missing name is the
// source's own when it is gone, else the new name's folder (kErrPathNotFound).
std::uint64_t RenameError(int err, const std::string& source);

// What the symbolic link at `link` holds, byte for byte: 0, else the errno
// readlink gave.
[[nodiscard]] int ReadLinkText(const char* link, std::string& out);

} // namespace zor::platform
