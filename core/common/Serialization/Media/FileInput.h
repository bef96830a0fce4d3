// Byte streams over files. A stream opened for reading shares the file with
// other readers only; one opened for writing holds it alone, and can also be
// read, sized and positioned through the same object, on one shared position.
// Releasing the last reference closes the file; there is no other close.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Media/BinaryStream.h"
#include "platform/File/File.h"

#include <cstdint>
#include <utility>

class CZorWinFileBinaryStreamI : public CZorBaseImpl<CZorObject, IZorBinaryStreamI, IZorFileStreamProperties> {
public:
    static constexpr uint64_t kClassId = 0x64f2cef4;

    // Takes over an open file.
    explicit CZorWinFileBinaryStreamI(zor::platform::File file) noexcept : file_(std::move(file)) {}

    uint64_t GetClassId() override { return kClassId; }

    // A file stream cannot skip: a null destination is refused. A read that
    // meets the end fails as bad data after consuming what was there.
    [[nodiscard]] CZorPtr<IZorRc> Read(void* destination, uint64_t count) override;
    // The size less the position; UINT64_MAX when the system cannot tell.
    uint64_t GetRemaining() override;

    [[nodiscard]] CZorPtr<IZorRc> GetSize(uint64_t& size) override;
    [[nodiscard]] CZorPtr<IZorRc> SeekCurrent(int64_t delta) override;
    [[nodiscard]] CZorPtr<IZorRc> SeekBegin(uint64_t position) override;
    [[nodiscard]] CZorPtr<IZorRc> SeekEnd(int64_t delta) override;
    [[nodiscard]] CZorPtr<IZorRc> GetPosition(uint64_t& position) override;

protected:
    ~CZorWinFileBinaryStreamI() override = default;

    zor::platform::File file_;
};

class CZorWinFileBinaryStreamO final
    : public CZorBaseImpl<CZorWinFileBinaryStreamI, IZorBinaryStreamO, IZorFileStreamSync> {
public:
    static constexpr uint64_t kClassId = 0x3e26baee;

    using CZorBaseImpl::CZorBaseImpl;

    uint64_t GetClassId() override { return kClassId; }

    // At most 0xFFFFFFFF bytes in one call.
    [[nodiscard]] CZorPtr<IZorRc> Write(const void* bytes, uint64_t count) override;
    // Nothing is buffered above the system, so there is nothing to push.
    [[nodiscard]] CZorPtr<IZorRc> Flush() override { return nullptr; }
    [[nodiscard]] CZorPtr<IZorRc> SyncToDisk() override;

private:
    ~CZorWinFileBinaryStreamO() override = default;
};

// Opens the file alone for reading and writing, creating it and, when its
// folder is missing, the folders on the way. Without append the file is
// emptied; with append writing goes on at its end. out is filled only on
// success.
[[nodiscard]] CZorPtr<IZorRc> ZorWinOpenFileForWriting(bool append, const char16_t* path,
                                                       CZorPtr<IZorBinaryStreamO>& out);

// Opens an existing file for reading, shared with other readers. out is
// emptied first and filled only on success.
[[nodiscard]] CZorPtr<IZorRc> ZorWinOpenFileForReading(const char16_t* path, CZorPtr<IZorBinaryStreamI>& out);

struct XZorFileInput {
    // The size of a named file without opening it; 0 on failure.
    [[nodiscard]] static CZorPtr<IZorRc> GetSize(const char16_t* path, uint64_t& size);
};
