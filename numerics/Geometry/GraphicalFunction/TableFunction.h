// The two table-function classes: CZorLabTableFunction, immutable, and
// CZorLabTableFunctionV, which grows point by point. Both keep the points
// interleaved in one block of reals, x0, y0, x1, y1, ...; a trailing odd
// element is no point.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "numerics/Geometry/GraphicalFunction/TableFunctionInterfaces.h"

#include <cstdint>
#include <utility>

class CZorLabTableFunction final : public CZorBaseImpl<CZorObject, IZorLabTableFunction> {
public:
    static constexpr uint64_t kClassId = 0x71ef80c49a98474c;

    // Keeps the block itself; a null block makes an empty table.
    explicit CZorLabTableFunction(CZorPtr<IZorBlockReal> block) noexcept : block_(std::move(block)) {}

    uint64_t GetClassId() override { return kClassId; }

    uint64_t GetCount() override { return block_ ? block_->GetCount() / 2 : 0; }
    void GetPoint(uint64_t i, double* x, double* y) override;

private:
    ~CZorLabTableFunction() override = default;

    CZorPtr<IZorBlockReal> block_;
};

class CZorLabTableFunctionV final : public CZorBaseImpl<CZorObject, IZorLabTableFunctionV> {
public:
    static constexpr uint64_t kClassId = 0x1ad24395f75d8756;

    // An empty table.
    CZorLabTableFunctionV();

    // Hands a block of interleaved points over as an immutable table without
    // copying it, so a series of many thousand points costs nothing to
    // publish; the holder is left empty. An empty holder is traced and gives null.
    static void Freeze(XZorBlockRealV::Builder& holder, CZorPtr<IZorLabTableFunction>& out);

    uint64_t GetClassId() override { return kClassId; }

    uint64_t GetCount() override { return block_->GetCount() / 2; }
    void GetPoint(uint64_t i, double* x, double* y) override;
    // Each growth reallocates the block exactly; producers of long series
    // build the block and Freeze it instead.
    void Append(double x, double y) override;
    void AppendAt(uint64_t i, double x, double y) override;
    void SetPoint(uint64_t i, double x, double y) override;

private:
    ~CZorLabTableFunctionV() override = default;

    // Elements 2i and 2i + 1; the block's count must already cover them.
    void Store(uint64_t i, double x, double y);

    CZorPtr<IZorBlockRealV> block_;
};
