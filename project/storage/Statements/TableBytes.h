// The bytes a select reads a table into. Big tables get a block of pages that
// is kept for the next select once its result set lets it go, so reading
// table after table fills pages that are already there instead of faulting
// in fresh ones; the kept block is one at most, and the system may take its
// pages back whenever it needs memory.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Values/Buffers/BufferV.h"
#include "platform/System/PageBlock.h"

#include <cstdint>

class CZorDbCsvTableBytes final : public CZorBaseImpl<CZorObject, IZorBufferV> {
public:
    static constexpr uint64_t kClassId = 0x3f1c9a7e52d8b604;
    // Smaller tables take an ordinary buffer: their pages cost little.
    static constexpr uint64_t kBlockSize = uint64_t(4) << 20;

    // A buffer of size bytes, not yet written, whose first 8 bytes and the 8
    // behind its end are zero, as CZorBufferV::NewSized gives them.
    static CZorPtr<IZorBufferV> NewSized(uint64_t size);

    explicit CZorDbCsvTableBytes(zor::platform::PageBlock block) noexcept : block_(std::move(block)) {}

    uint64_t GetClassId() override { return kClassId; }
    uint64_t GetSize() override { return size_; }
    const unsigned char* GetData() override { return block_.Data(); }
    unsigned char* GetWritableData() override { return block_.Data(); }
    unsigned char* Resize(uint64_t size) override;

private:
    // Hands the block on to the next select.
    ~CZorDbCsvTableBytes() override;

    zor::platform::PageBlock block_;
    uint64_t size_ = 0;
};
