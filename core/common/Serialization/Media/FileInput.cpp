/*
 * Implements file-backed byte streams over a platform File, and the functions that open them. The
 * reading class holds the file and answers reads, remaining bytes, size and seeks. The writing
 * class derives from it, so one object reads, writes and seeks on a single file position. The open
 * functions map platform error numbers to return codes noted with the path, and wrap the opened
 * file in a new stream handed out through out.
 */
#include "core/common/Serialization/Media/FileInput.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Serialization/Media/FileFunctions.h"
#include "platform/ErrorNumbers.h"
#include "platform/File/FileSystem.h"

#include <string_view>

using zor::platform::File;
using zor::platform::SeekFrom;

namespace {

// One system call is never asked for more than this, whatever the platform could take.
constexpr uint64_t kLargestTransfer = 0xFFFFFFFF;

std::u16string_view PathView(const char16_t* path)
{
    return path ? std::u16string_view(path) : std::u16string_view();
}

struct SeekSites {
    uint64_t negative;
    uint64_t other;
};

// Seeking before the start is reported as bad data, and any other failure as a file I/O error,
// each under the caller's site.
CZorPtr<IZorRc> SeekFailure(uint64_t error, const SeekSites& sites)
{
    if (error == zor::platform::kErrNegativeSeek)
        return ZorRcNew(sites.negative, ZorErrBadData, error);
    return ZorRcNew(sites.other, ZorErrFileIo, error);
}

constexpr SeekSites kSeekSites{0xf4f1320051e775e5, 0x24dcd1b8140543b9};

} // namespace

// ------------------------------------------------- CZorWinFileBinaryStreamI

CZorPtr<IZorRc> CZorWinFileBinaryStreamI::Read(void* destination, uint64_t count)
{
    // Zero bytes succeed without touching the file, even with a null destination.
    if (count == 0)
        return nullptr;
    if (!destination) {
        ZOR_TRACE();
        return ZorRcNew(0xd244d8e31441c219, ZorErrInvalidCall, 0);
    }
    // Larger counts are refused before the cast to size_t, so the cast never truncates where
    // size_t has 32 bits.
    if (count > kLargestTransfer) {
        ZOR_TRACE();
        return ZorRcNew(0x891239e0bc8a64d2, ZorErrBadData, count);
    }
    size_t done = 0;
    if (const uint64_t error = file_.Read(destination, static_cast<size_t>(count), done))
        return ZorRcNew(0xeaddfc28669a59ff, ZorErrBadData, error);
    // A short read means the end was met: the bytes read are consumed and the call still fails.
    if (done < count)
        return ZorRcNew(0x97491f018605dc4a, ZorErrBadData, 0);
    if (done > count)
        return ZorRcNew(0xe90086a5b97d09b6, ZorErrSystemCall, 0);
    return nullptr;
}

uint64_t CZorWinFileBinaryStreamI::GetRemaining()
{
    uint64_t size = 0;
    uint64_t position = 0;
    // If either query fails, the remaining count is unknown, not zero.
    if (file_.Size(size) != 0 || file_.Position(position) != 0)
        return UINT64_MAX;
    // A position past the end gives 0 rather than a wrapped difference: size 100 at position 120
    // answers 0.
    return size > position ? size - position : 0;
}

CZorPtr<IZorRc> CZorWinFileBinaryStreamI::GetSize(uint64_t& size)
{
    // Zeroed first, so a failure never leaves the caller's old value.
    size = 0;
    if (const uint64_t error = file_.Size(size))
        return ZorRcNew(0x4f6ad074c56f74d1, ZorErrFileIo, error);
    return nullptr;
}

CZorPtr<IZorRc> CZorWinFileBinaryStreamI::SeekCurrent(int64_t delta)
{
    uint64_t position = 0;
    if (const uint64_t error = file_.Seek(delta, SeekFrom::Current, position))
        return SeekFailure(error, kSeekSites);
    return nullptr;
}

CZorPtr<IZorRc> CZorWinFileBinaryStreamI::SeekBegin(uint64_t position)
{
    // A position of 2^63 or more reads as negative, and is refused as such.
    uint64_t reached = 0;
    if (const uint64_t error = file_.Seek(static_cast<int64_t>(position), SeekFrom::Begin, reached))
        return SeekFailure(error, kSeekSites);
    return nullptr;
}

CZorPtr<IZorRc> CZorWinFileBinaryStreamI::SeekEnd(int64_t delta)
{
    uint64_t position = 0;
    if (const uint64_t error = file_.Seek(delta, SeekFrom::End, position))
        return SeekFailure(error, kSeekSites);
    return nullptr;
}

CZorPtr<IZorRc> CZorWinFileBinaryStreamI::GetPosition(uint64_t& position)
{
    position = 0;
    // A separate pair of sites tells a failed position query apart from a failed seek.
    if (const uint64_t error = file_.Position(position))
        return SeekFailure(error, {0x852596f6514a23b, 0x30781d50e55dea32});
    return nullptr;
}

// ------------------------------------------------- CZorWinFileBinaryStreamO

CZorPtr<IZorRc> CZorWinFileBinaryStreamO::Write(const void* bytes, uint64_t count)
{
    if (count == 0)
        return nullptr;
    if (!bytes)
        return ZorRcNew(0x3345895bdd8d9d97, ZorErrInvalidCall, 0);
    if (count > kLargestTransfer)
        return ZorRcNew(0xe29b23e2ae03713f, ZorErrBadData, count);
    size_t done = 0;
    if (const uint64_t error = file_.Write(bytes, static_cast<size_t>(count), done))
        return ZorRcNew(0x22370c3726563455, ZorErrFileIo, error);
    // A partial write is a failure, and the rest of the bytes is not sent again.
    if (done < count)
        return ZorRcNew(0x44ad08c743890092, ZorErrFileIo, 0);
    return nullptr;
}

CZorPtr<IZorRc> CZorWinFileBinaryStreamO::SyncToDisk()
{
    // Uses the platform's flush to push data to the disk, unlike Flush, which does nothing.
    if (const uint64_t error = file_.Flush())
        return ZorRcNew(ZOR_SITE("FileInput.cpp:SyncToDisk"), ZorErrFileIo, error);
    return nullptr;
}

// ---------------------------------------------------------- opening files

CZorPtr<IZorRc> ZorWinOpenFileForWriting(bool append, const char16_t* path, CZorPtr<IZorBinaryStreamO>& out)
{
    // An empty or null path is refused before the platform sees it.
    if (!path || !*path)
        return ZorRcNew(0x6c5af1559d14660a, ZorErrInvalidCall, 0);
    File file;
    uint64_t error = File::OpenForWriting(path, append, file);
    // A missing folder is created and the open is tried once more. A second failure of any kind is
    // reported under one site, without the sharing and access cases below.
    if (error == zor::platform::kErrPathNotFound) {
        if (auto rc = ZorWinCreateDirectoryPath(path))
            return ZorRcStack(0x52923b66b0623f15, rc);
        error = File::OpenForWriting(path, append, file);
        if (error)
            return ZorRcNew(0x6f1d8a70d7405508, ZorErrFileFailed, error, path);
    }
    switch (error) {
    case 0: break;
    case zor::platform::kErrSharingViolation: return ZorRcNew(0x675c9f9f3e4c9711, ZorErrFileFailed, error, path);
    case zor::platform::kErrAccessDenied: return ZorRcNew(0x980139e1e49dc901, ZorErrAccessDenied, error, path);
    default: return ZorRcNew(0x614384722df4f752, ZorErrFileFailed, error, path);
    }
    // The file is moved into the stream, which closes it when its last reference is released.
    const auto stream = ZorNew<CZorWinFileBinaryStreamO>(std::move(file));
    // The cast picks the IZorBinaryStreamO base. out is touched only here, so every failure leaves
    // it as it was.
    out.Assign(static_cast<IZorBinaryStreamO*>(stream.Get()));
    return nullptr;
}

CZorPtr<IZorRc> ZorWinOpenFileForReading(const char16_t* path, CZorPtr<IZorBinaryStreamI>& out)
{
    // Emptied first, so every failure returns with out null.
    out.Reset();
    // A null path is only traced, then goes on to the open as an empty view.
    if (!path)
        ZOR_TRACE();
    File file;
    switch (const uint64_t error = File::OpenForReading(PathView(path), file)) {
    case 0: break;
    // A missing file and a missing folder both count as not found.
    case zor::platform::kErrFileNotFound:
    case zor::platform::kErrPathNotFound: return ZorRcNew(0xf6248cb316a753ee, ZorErrFileNotFound, error, path);
    case zor::platform::kErrSharingViolation: return ZorRcNew(0xd2f96c65d4ba35b4, ZorErrFileFailed, error, path);
    default:
        ZOR_TRACE();
        return ZorRcNew(0xb4b5db6e4544b4d2, ZorErrFileFailed, error, path);
    }
    const auto stream = ZorNew<CZorWinFileBinaryStreamI>(std::move(file));
    out.Assign(static_cast<IZorBinaryStreamI*>(stream.Get()));
    return nullptr;
}

CZorPtr<IZorRc> XZorFileInput::GetSize(const char16_t* path, uint64_t& size)
{
    size = 0;
    zor::platform::FileInfo info;
    switch (const uint64_t error = zor::platform::StatPath(PathView(path), info)) {
    case 0: break;
    case zor::platform::kErrFileNotFound:
    case zor::platform::kErrPathNotFound: return ZorRcNew(0xf9f3224c281f2b91, ZorErrFileNotFound, error, path);
    case zor::platform::kErrSharingViolation:
        ZOR_TRACE();
        return ZorRcNew(0x1bf236c6e7600c21, ZorErrFileFailed, error, path);
    default: return ZorRcNew(0x608bc3d3aa80a764, ZorErrFileFailed, error, path);
    }
    // size stays 0 on every failure path and takes the stat result only here.
    size = info.size;
    return nullptr;
}
