// CZorLabSymmetricMatrix: an n x n symmetric matrix that keeps each pair
// (i, j), (j, i) once, as the upper triangle row by row in a block of
// n(n+1)/2 reals. n is not stored: it follows from the block's count.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "numerics/Algebra/LinearAlgebra/MatrixInterfaces.h"

#include <cstdint>

class CZorLabSymmetricMatrix final : public CZorBaseImpl<CZorObject, IZorLabMatrix, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0x88ab462e;

    // n x n zeros.
    explicit CZorLabSymmetricMatrix(uint64_t n);
    // Keeps the block itself. A count that is no triangular number is traced
    // and kept with the n that SizeForCount gives, so that stored data of the
    // wrong length still reads (indices beyond the block are the block's to
    // trace); an object that is no settable block of reals is traced and
    // replaced by an empty block.
    explicit CZorLabSymmetricMatrix(IZorBase* block);

    // The n of a block of `count` elements, n(n+1)/2 = count solved for n and
    // truncated. Exact for triangular counts; a count just below a large
    // triangular number rounds up to that number's n.
    static uint64_t SizeForCount(uint64_t count) noexcept;
    // The block index of (row, col) and of (col, row).
    uint64_t IndexOf(uint64_t row, uint64_t col) const noexcept;

    uint64_t GetClassId() override { return kClassId; }

    void GetSize(uint64_t* rows, uint64_t* cols) override;
    double Get(uint64_t row, uint64_t col) override;
    void Set(uint64_t row, uint64_t col, double value) override;

    // The block's own body only.
    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    // Hands the matrix out as IZorLabMatrix.
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CZorLabSymmetricMatrix() override = default;

    // The index, traced when it lies beyond the block; the block is asked anyway.
    uint64_t CheckedIndex(uint64_t row, uint64_t col);

    CZorPtr<IZorBlockRealM> block_;
    uint64_t n_;
};
