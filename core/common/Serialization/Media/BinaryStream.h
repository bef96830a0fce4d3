// The byte streams under every data stream: writing, reading, and the size
// and position of a stream backed by a file.
#pragma once

#include "core/common/Object/Interfaces.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"

#include <cstdint>

struct IZorBinaryStreamO : IZorBase {
    static constexpr uint64_t kIid = 0x14f64fb1185815b6;
    using Extends = IZorBase;

    [[nodiscard]] virtual CZorPtr<IZorRc> Write(const void* bytes, uint64_t count) = 0;
    [[nodiscard]] virtual CZorPtr<IZorRc> Flush() = 0;

protected:
    ~IZorBinaryStreamO() = default;
};

struct IZorBinaryStreamI : IZorBase {
    static constexpr uint64_t kIid = 0x7122200b621075f2;
    using Extends = IZorBase;

    // Reading past the end is bad data. A null destination skips the bytes
    // where the stream can skip.
    [[nodiscard]] virtual CZorPtr<IZorRc> Read(void* destination, uint64_t count) = 0;
    // The bytes left to read, so that readers can refuse a stored count that
    // the input cannot hold before allocating for it; UINT64_MAX when the
    // stream cannot tell.
    virtual uint64_t GetRemaining() = 0;

protected:
    ~IZorBinaryStreamI() = default;
};

struct IZorFileStreamProperties : IZorBase {
    static constexpr uint64_t kIid = 0x3edf40175611de92;
    using Extends = IZorBase;

    [[nodiscard]] virtual CZorPtr<IZorRc> GetSize(uint64_t& size) = 0;
    [[nodiscard]] virtual CZorPtr<IZorRc> SeekCurrent(int64_t delta) = 0;
    [[nodiscard]] virtual CZorPtr<IZorRc> SeekBegin(uint64_t position) = 0;
    [[nodiscard]] virtual CZorPtr<IZorRc> SeekEnd(int64_t delta) = 0;
    [[nodiscard]] virtual CZorPtr<IZorRc> GetPosition(uint64_t& position) = 0;

protected:
    ~IZorFileStreamProperties() = default;
};

// Answered by streams over files that can push what was written to the disk,
// for saves that must survive a crash (write a temporary file, sync it, then
// rename it over the old one). Flush alone promises no such thing.
struct IZorFileStreamSync : IZorBase {
    static constexpr uint64_t kIid = 0x5d1c0f3e8a7b4c21;
    using Extends = IZorBase;

    [[nodiscard]] virtual CZorPtr<IZorRc> SyncToDisk() = 0;

protected:
    ~IZorFileStreamSync() = default;
};
