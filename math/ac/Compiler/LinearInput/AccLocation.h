// Where a token begins in a model source: the source object of the item, the
// offset in UTF-16 units, the line from 1 and the column from 0. The fourth
// count is always 0 here but travels with the others wherever a location is
// copied.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"

#include <cstdint>

struct IZorAccLocation : IZorBase {
    ZOR_INTERFACE(IZorAccLocation, IZorBase, 0x490c7f2b37da351c)

    // Null when the item had no source object.
    virtual void GetSource(CZorPtr<IZorBase>& out) = 0;
    virtual uint64_t GetOffset() = 0;
    virtual uint64_t GetLine() = 0;
    virtual uint64_t GetColumn() = 0;
    virtual uint64_t GetReserved() = 0;
};

// Immutable; Compare and Hash are CZorObject's.
class CZorAccLocation final : public CZorBaseImpl<CZorObject, IZorAccLocation> {
public:
    static constexpr uint64_t kClassId = 0x5680b9d31701a165;

    CZorAccLocation(IZorBase* source, uint64_t offset, uint64_t line, uint64_t column) noexcept;

    uint64_t GetClassId() override { return kClassId; }

    void GetSource(CZorPtr<IZorBase>& out) override { out = source_; }
    uint64_t GetOffset() override { return offset_; }
    uint64_t GetLine() override { return line_; }
    uint64_t GetColumn() override { return column_; }
    uint64_t GetReserved() override { return reserved_; }

private:
    ~CZorAccLocation() override = default;

    CZorPtr<IZorBase> source_;
    uint64_t offset_;
    uint64_t line_;
    uint64_t column_;
    uint64_t reserved_ = 0;
};
