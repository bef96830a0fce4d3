/*
 * Implements the dense matrix. Both constructors hand their block to the shared block helpers, and
 * Get and Set map (row, col) to element row * cols + col of that one block. Serialize writes rows,
 * cols and the block body, and Load reads them back in the same order. Load rejects any shape
 * whose product differs from the stored element count before a matrix is built. Each failing step
 * returns the stream's code stacked under its own site id, and SetIdentity works through the
 * interface, so it fills any IZorLabMatrix.
 */
#include "numerics/Algebra/LinearAlgebra/Matrix.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Values/Blocks/BlockReal.h"
#include "numerics/Algebra/LinearAlgebra/MatrixBlock.h"

namespace {

// Stored-format site ids: they name the field that failed in a saved project.
constexpr uint64_t kSerializeRows = 0xa97e4668954dc2bf;
constexpr uint64_t kSerializeCols = 0xd0b0b8f64842d157;
constexpr uint64_t kSerializeBlock = 0xa790bfae496ac328;
constexpr uint64_t kLoadRows = 0xdada11fb050c8cbf;
constexpr uint64_t kLoadCols = 0xeda89b9aeb7c00fb;
constexpr uint64_t kLoadBlock = 0xb2924228caf1d69a;
constexpr uint64_t kLoadShape = ZOR_SITE("Matrix.cpp:Load.Shape");

} // namespace

CZorLabMatrix::CZorLabMatrix(uint64_t rows, uint64_t cols)
    : block_(ZorLabMatrixBlock::Zeros(rows * cols)), rows_(rows), cols_(cols)
{
}

CZorLabMatrix::CZorLabMatrix(uint64_t rows, uint64_t cols, IZorBase* block)
    : block_(ZorLabMatrixBlock::Take(block)), rows_(rows), cols_(cols)
{
}

void CZorLabMatrix::GetSize(uint64_t* rows, uint64_t* cols)
{
    if (rows)
        *rows = rows_;
    if (cols)
        *cols = cols_;
}

CZorPtr<IZorRc> CZorLabMatrix::Serialize(IZorDataStreamO& out)
{
    // The order rows, cols, body must match the reads in Load; changing it makes every saved
    // matrix unreadable.
    if (auto rc = out.WriteUInteger(rows_))
        return ZorRcStack(kSerializeRows, rc);
    if (auto rc = out.WriteUInteger(cols_))
        return ZorRcStack(kSerializeCols, rc);
    if (auto rc = ZorLabMatrixBlock::WriteBody(out, block_.Get()))
        return ZorRcStack(kSerializeBlock, rc);
    return nullptr;
}

CZorPtr<IZorRc> CZorLabMatrix::Load(IZorDataStreamI& in, IZorIntegerMap*, CZorPtr<IZorBase>& out)
{
    uint64_t rows = 0;
    uint64_t cols = 0;
    CZorPtr<IZorBlockRealM> block;
    if (auto rc = in.ReadUInteger(rows))
        return ZorRcStack(kLoadRows, rc);
    if (auto rc = in.ReadUInteger(cols))
        return ZorRcStack(kLoadCols, rc);
    if (auto rc = CZorBlockRealM::Load(in, block))
        return ZorRcStack(kLoadBlock, rc);
    // Every loop over the matrix runs rows x cols times: a shape that does not
    // match the stored elements would read past them, or spin for ages.
    uint64_t product = 0;
    // __builtin_mul_overflow returns true when rows x cols does not fit 64 bits, so a wrapped
    // product cannot pass as equal to the count; for example, 3 x 4 needs exactly 12 stored
    // elements.
    if (__builtin_mul_overflow(rows, cols, &product) || product != block->GetCount())
        return ZorRcNew(kLoadShape, ZorErrBadData);
    const auto matrix = ZorNew<CZorLabMatrix>(rows, cols, block.Get());
    out.Assign(static_cast<IZorLabMatrix*>(matrix.Get()));
    return nullptr;
}

void XZorLabMatrix::SetIdentity(IZorLabMatrix* matrix, double x)
{
    if (!matrix) {
        ZOR_TRACE();
        return;
    }
    uint64_t rows = 0;
    uint64_t cols = 0;
    matrix->GetSize(&rows, &cols);
    for (uint64_t i = 0; i < rows; ++i)
        for (uint64_t j = 0; j < cols; ++j)
            matrix->Set(i, j, i == j ? x : 0.0);
}
