// Operations on named files and folders, reported as return codes whose note
// is the path concerned.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"

// Makes sure every folder of the file path's folder part exists; what follows
// the last "/" is taken as the file name and left alone. A relative path is
// taken from the working folder.
[[nodiscard]] CZorPtr<IZorRc> ZorWinCreateDirectoryPath(const char16_t* filePath);

// A missing file, or one whose folder is missing, is deleted already.
[[nodiscard]] CZorPtr<IZorRc> ZorWinDeleteFile(const char16_t* path);

// Renames a file, copying it when the new path lies on another file system.
// An existing file at the new path is replaced unless noReplace is set.
[[nodiscard]] CZorPtr<IZorRc> ZorWinMoveFile(bool noReplace, const char16_t* existingPath, const char16_t* newPath);

// Puts the file at `replacement` in the place of `path` in one rename: a
// symbolic link is replaced at the end of its chain and stays a link, and
// the new file keeps the old one's permissions (platform/File/Replace.h).
// The codes are ZorWinMoveFile's.
[[nodiscard]] CZorPtr<IZorRc> ZorWinReplaceFile(const char16_t* replacement, const char16_t* path);
