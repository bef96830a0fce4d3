/*
 * Wraps the platform's folder, delete, move and replace calls. Each nonzero platform error becomes
 * a return code carrying the error number and a path, and success becomes null. A null path
 * becomes an empty view before reaching the platform, except in the folder creator, which refuses
 * it outright.
 */
#include "core/common/Serialization/Media/FileFunctions.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "platform/ErrorNumbers.h"
#include "platform/File/FileSystem.h"
#include "platform/File/Replace.h"

#include <string>
#include <string_view>

namespace {

std::u16string_view PathView(const char16_t* path)
{
    return path ? std::u16string_view(path) : std::u16string_view();
}

// A failed move or replace, noted with the file that was to be moved.
CZorPtr<IZorRc> MoveFailure(uint64_t error, const char16_t* existingPath)
{
    // Only kErrFileNotFound gets its own code; any other error is a general file failure, and both
    // are noted with the source path.
    if (error == zor::platform::kErrFileNotFound)
        return ZorRcNew(0x2f514040108d9573, ZorErrFileNotFound, error, existingPath);
    return ZorRcNew(0x6e03536465027133, ZorErrFileFailed, error, existingPath);
}

} // namespace

CZorPtr<IZorRc> ZorWinCreateDirectoryPath(const char16_t* filePath)
{
    if (!filePath) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("FileFunctions.cpp:NullFolderPath"), ZorErrInvalidCall);
    }
    std::u16string failedFolder;
    // On failure the platform names, in failedFolder, the folder it could not make, and the report
    // carries that folder instead of the file path.
    const uint64_t error = zor::platform::CreateFolderPath(filePath, failedFolder);
    if (error == 0)
        return nullptr;
    // No folder named means the path could not even be made absolute.
    if (failedFolder.empty())
        return ZorRcNew(0x8792c7a25996a4ba, ZorErrFileFailed, error, filePath);
    return ZorRcNew(0xa6282a63c324ab4, ZorErrFileFailed, error, failedFolder.c_str());
}

CZorPtr<IZorRc> ZorWinDeleteFile(const char16_t* path)
{
    if (const uint64_t error = zor::platform::RemoveFile(PathView(path)))
        return ZorRcNew(0x5e6ea8e0c9cc4a45, ZorErrFileFailed, error, path);
    return nullptr;
}

CZorPtr<IZorRc> ZorWinMoveFile(bool noReplace, const char16_t* existingPath, const char16_t* newPath)
{
    if (const uint64_t error = zor::platform::MoveFile(PathView(existingPath), PathView(newPath), !noReplace))
        return MoveFailure(error, existingPath);
    return nullptr;
}

CZorPtr<IZorRc> ZorWinReplaceFile(const char16_t* replacement, const char16_t* path)
{
    // A failure is noted with the replacement's path, the file that was to be moved, not the path
    // being replaced.
    if (const uint64_t error = zor::platform::ReplaceFile(PathView(replacement), PathView(path)))
        return MoveFailure(error, replacement);
    return nullptr;
}
