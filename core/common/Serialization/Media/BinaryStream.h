// The byte streams under every data stream: writing, reading, and the size
// and position of a stream backed by a file.
#pragma once

#include "core/common/Object/Interfaces.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"

#include <cstdint>

struct IZorBinaryStreamO : IZorBase {
    ZOR_INTERFACE(IZorBinaryStreamO, IZorBase, 0x14f64fb1185815b6)

    [[nodiscard]] virtual CZorPtr<IZorRc> Write(const void* bytes, uint64_t count) = 0;
    [[nodiscard]] virtual CZorPtr<IZorRc> Flush() = 0;
};

struct IZorBinaryStreamI : IZorBase {
    ZOR_INTERFACE(IZorBinaryStreamI, IZorBase, 0x7122200b621075f2)

    // Reading past the end is bad data. A null destination skips the bytes
    // where the stream can skip.
    [[nodiscard]] virtual CZorPtr<IZorRc> Read(void* destination, uint64_t count) = 0;
    // The bytes left to read, so that readers can refuse a stored count that
    // the input cannot hold before allocating for it; UINT64_MAX when the
    // stream cannot tell.
    virtual uint64_t GetRemaining() = 0;
};

struct IZorFileStreamProperties : IZorBase {
    ZOR_INTERFACE(IZorFileStreamProperties, IZorBase, 0x3edf40175611de92)

    [[nodiscard]] virtual CZorPtr<IZorRc> GetSize(uint64_t& size) = 0;
    [[nodiscard]] virtual CZorPtr<IZorRc> SeekCurrent(int64_t delta) = 0;
    [[nodiscard]] virtual CZorPtr<IZorRc> SeekBegin(uint64_t position) = 0;
    [[nodiscard]] virtual CZorPtr<IZorRc> SeekEnd(int64_t delta) = 0;
    [[nodiscard]] virtual CZorPtr<IZorRc> GetPosition(uint64_t& position) = 0;
};

// Answered by streams over files that can push what was written to the disk,
// for saves that must survive a crash (write a temporary file, sync it, then
// rename it over the old one). Flush alone promises no such thing.
struct IZorFileStreamSync : IZorBase {
    ZOR_INTERFACE(IZorFileStreamSync, IZorBase, 0x5d1c0f3e8a7b4c21)

    [[nodiscard]] virtual CZorPtr<IZorRc> SyncToDisk() = 0;
};
