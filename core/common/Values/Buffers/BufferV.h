// Growable byte buffers. The block always holds 8 zero bytes behind the last
// byte in use, so 8-bit or UTF-16 text written into a buffer is terminated
// without the size counting the terminator.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"

#include <cstdint>

struct IZorBuffer : IZorBase {
    ZOR_INTERFACE(IZorBuffer, IZorBase, 0x8c50d9d96393c539)

    virtual uint64_t GetSize() = 0;
    virtual const unsigned char* GetData() = 0;
};

struct IZorBufferV : IZorBuffer {
    ZOR_INTERFACE(IZorBufferV, IZorBuffer, 0xdfe13da29e9fa104)

    virtual unsigned char* GetWritableData() = 0;
    // Keeps the bytes up to the smaller size; bytes beyond the old size are
    // undefined until written. Earlier data pointers are invalid afterwards.
    virtual unsigned char* Resize(uint64_t size) = 0;
};

class CZorBufferV final : public CZorBaseImpl<CZorObject, IZorBufferV, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0x6459747858d87b08;

    // Size 0.
    CZorBufferV();

    // A buffer of size bytes, not yet written; its first 8 bytes and the 8
    // behind its end are zero.
    static CZorPtr<CZorBufferV> NewSized(uint64_t size);

    uint64_t GetClassId() override { return kClassId; }
    // Other buffers byte by byte as unsigned values, then the longer after.
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override;

    uint64_t GetSize() override { return size_; }
    const unsigned char* GetData() override { return data_; }
    unsigned char* GetWritableData() override { return data_; }
    unsigned char* Resize(uint64_t size) override;

    // The size, then the bytes.
    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    // Hands the buffer out as IZorBufferV. A stored size beyond the bytes the
    // stream has left is refused before anything is allocated.
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

    // The hash of any bytes by the buffer's rule.
    static uint64_t HashBytes(const unsigned char* bytes, uint64_t size) noexcept;

private:
    ~CZorBufferV() override;

    unsigned char* data_;
    uint64_t size_;
    // Bytes the block holds before its 8 terminator bytes; at least size_.
    uint64_t capacity_ = 0;
};

struct XZorWinBufferV {
    // The ANSI code-page bytes of zero-terminated UTF-16 text, without a
    // terminating byte of their own; null text gives null.
    static void FromWideText(CZorPtr<IZorBufferV>& out, const char16_t* text);
};

struct XZorBufferV {
    // out receives the buffer, the builder becomes null; a null builder gives null.
    static void Freeze(CZorPtr<CZorBufferV>& b, CZorPtr<IZorBufferV>& out);
};
