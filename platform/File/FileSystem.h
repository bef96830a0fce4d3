// Operations on named files and folders. Paths are UTF-16 on our side and
// UTF-8 towards the system; "/" is the one separator and case matters. Every
// failure is an extended error code (platform/ErrorNumbers.h); 0 is success.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zor::platform {

// The path made absolute against the working folder (unchanged when it is
// absolute already). Nothing is resolved: "." and ".." stay as written.
[[nodiscard]] std::uint64_t AbsolutePath(std::u16string_view path, std::u16string& out);

// Makes sure every folder of the file path's folder part exists, creating
// them from the outermost down; the file-name part after the last "/" is
// ignored. Folders that exist already, or appear meanwhile, are fine. On
// failure `failedFolder` names the folder that could not be made.
[[nodiscard]] std::uint64_t CreateFolderPath(std::u16string_view filePath, std::u16string& failedFolder);

// A file that is missing, or whose folder is missing, counts as removed.
[[nodiscard]] std::uint64_t RemoveFile(std::u16string_view path);

// Renames `from` to `to`, across file systems too (then by copy, flush and
// removal of the original). With `replace` an existing `to` is replaced;
// without it an existing `to` is kErrAlreadyExists and nothing changes.
// A missing `from` is kErrFileNotFound (kErrPathNotFound when its folder is
// missing too); a missing folder of `to` is kErrPathNotFound.
[[nodiscard]] std::uint64_t MoveFile(std::u16string_view from, std::u16string_view to, bool replace);

struct FileInfo {
    std::uint64_t size = 0;  // 0 for a folder
    bool isFolder = false;
    std::int64_t modifiedNanoseconds = 0;  // since 1970-01-01 00:00 UTC
};

// What the system knows of a named file, without opening it.
[[nodiscard]] std::uint64_t StatPath(std::u16string_view path, FileInfo& info);

// The names of the entries of a folder that are not folders themselves
// (without "." and ".."), sorted by their UTF-16 units.
[[nodiscard]] std::uint64_t ListFolderFiles(std::u16string_view folder, std::vector<std::u16string>& names);

} // namespace zor::platform
