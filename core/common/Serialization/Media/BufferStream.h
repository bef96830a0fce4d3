// Byte streams over a buffer in memory: the writer overwrites from the start
// of its buffer and grows it to exactly the bytes written; the reader refuses
// a read past the end without moving.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Media/BinaryStream.h"
#include "core/common/Values/Buffers/BufferV.h"

#include <cstdint>

class CZorBufferStreamO final : public CZorBaseImpl<CZorObject, IZorBinaryStreamO> {
public:
    static constexpr uint64_t kClassId = 0x1cc16d610480b4bd;

    // Writes into the object's IZorBufferV, from offset 0.
    explicit CZorBufferStreamO(IZorBase* buffer);

    uint64_t GetClassId() override { return kClassId; }
    [[nodiscard]] CZorPtr<IZorRc> Write(const void* bytes, uint64_t count) override;
    [[nodiscard]] CZorPtr<IZorRc> Flush() override { return nullptr; }

private:
    ~CZorBufferStreamO() override = default;

    CZorPtr<IZorBufferV> buffer_;
    uint64_t position_ = 0;
};

class CZorBufferStreamI final : public CZorBaseImpl<CZorObject, IZorBinaryStreamI> {
public:
    static constexpr uint64_t kClassId = 0xc209b66ac38d72a3;

    // Reads the object's IZorBuffer, from offset 0.
    explicit CZorBufferStreamI(IZorBase* buffer);

    uint64_t GetClassId() override { return kClassId; }
    [[nodiscard]] CZorPtr<IZorRc> Read(void* destination, uint64_t count) override;
    uint64_t GetRemaining() override;

private:
    ~CZorBufferStreamI() override = default;

    CZorPtr<IZorBuffer> buffer_;
    uint64_t position_ = 0;
};
