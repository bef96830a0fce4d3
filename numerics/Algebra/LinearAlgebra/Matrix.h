// CZorLabMatrix, the dense rows x cols matrix, stored row-major in one settable
// block of reals, and XZorLabMatrix, the helpers every matrix routine shares.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "numerics/Algebra/LinearAlgebra/MatrixInterfaces.h"

#include <cstdint>

class CZorLabMatrix final : public CZorBaseImpl<CZorObject, IZorLabMatrix, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0xadb53385;

    // rows x cols zeros.
    CZorLabMatrix(uint64_t rows, uint64_t cols);
    // Keeps the block itself (no copy) and does not compare its count with
    // rows x cols: indices beyond the block are the block's to trace. An
    // object that is no settable block of reals is traced and replaced by
    // an empty block.
    CZorLabMatrix(uint64_t rows, uint64_t cols, IZorBase* block);

    uint64_t GetClassId() override { return kClassId; }

    void GetSize(uint64_t* rows, uint64_t* cols) override;
    // Element (row, col) is block element row * cols + col.
    double Get(uint64_t row, uint64_t col) override { return block_->Get(row * cols_ + col); }
    void Set(uint64_t row, uint64_t col, double value) override { block_->Set(row * cols_ + col, value); }

    // rows, cols, then the block's own body (count, elements) without a class id.
    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    // Hands the matrix out as IZorLabMatrix.
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CZorLabMatrix() override = default;

    CZorPtr<IZorBlockRealM> block_;
    uint64_t rows_;
    uint64_t cols_;
};

struct XZorLabMatrix {
    // Every element (i, j) inside the reported size becomes x on the diagonal
    // and 0 elsewhere; a non-square matrix gets x on the diagonal of its
    // leading square part, and x = 0 clears the matrix. A null matrix is traced.
    static void SetIdentity(IZorLabMatrix* matrix, double x);
};
