#include "numerics/Algebra/LinearAlgebra/SymmetricMatrix.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Values/Blocks/BlockReal.h"
#include "numerics/Algebra/LinearAlgebra/MatrixBlock.h"

#include <algorithm>
#include <cmath>

namespace {

// Stored-format site ids: they name the field that failed in a saved project.
constexpr uint64_t kSerializeBlock = 0x9a2d49220fe44c22;
constexpr uint64_t kLoadBlock = 0x4717df567f7a78a1;
constexpr uint64_t kLoadShape = ZOR_SITE("SymmetricMatrix.cpp:Load.Shape");

// Above this, 8 * count + 1 in SizeForCount no longer fits 64 bits.
constexpr uint64_t kMaxCount = (UINT64_MAX - 1) / 8;

} // namespace

CZorLabSymmetricMatrix::CZorLabSymmetricMatrix(uint64_t n)
    : block_(ZorLabMatrixBlock::Zeros(n * (n + 1) / 2)), n_(n)
{
}

CZorLabSymmetricMatrix::CZorLabSymmetricMatrix(IZorBase* block)
    : block_(ZorLabMatrixBlock::Take(block)), n_(SizeForCount(block_->GetCount()))
{
    const uint64_t count = block_->GetCount();
    if (n_ * (n_ + 1) != 2 * count)
        ZOR_TRACE();
}

uint64_t CZorLabSymmetricMatrix::SizeForCount(uint64_t count) noexcept
{
    // n(n+1)/2 = c solves to n = (sqrt(8c + 1) - 1) / 2; the 0.01 keeps a
    // square root that comes out a hair below an odd integer from losing it.
    const double root = std::sqrt(static_cast<double>(8 * count + 1)) + 0.01;
    const auto k = static_cast<uint64_t>(root);
    return (k - 1) / 2;
}

uint64_t CZorLabSymmetricMatrix::IndexOf(uint64_t row, uint64_t col) const noexcept
{
    // Row r of the triangle holds columns r ... n-1 and starts at r(2n - r + 1)/2,
    // the length of the rows above it; that product is always even.
    const uint64_t r = std::min(row, col);
    const uint64_t c = std::max(row, col);
    return ((r * (2 * n_ - r + 1)) >> 1) - r + c;
}

uint64_t CZorLabSymmetricMatrix::CheckedIndex(uint64_t row, uint64_t col)
{
    const uint64_t index = IndexOf(row, col);
    if (index >= block_->GetCount())
        ZOR_TRACE();
    return index;
}

void CZorLabSymmetricMatrix::GetSize(uint64_t* rows, uint64_t* cols)
{
    if (rows)
        *rows = n_;
    if (cols)
        *cols = n_;
}

double CZorLabSymmetricMatrix::Get(uint64_t row, uint64_t col)
{
    return block_->Get(CheckedIndex(row, col));
}

void CZorLabSymmetricMatrix::Set(uint64_t row, uint64_t col, double value)
{
    block_->Set(CheckedIndex(row, col), value);
}

CZorPtr<IZorRc> CZorLabSymmetricMatrix::Serialize(IZorDataStreamO& out)
{
    if (auto rc = ZorLabMatrixBlock::WriteBody(out, block_.Get()))
        return ZorRcStack(kSerializeBlock, rc);
    return nullptr;
}

CZorPtr<IZorRc> CZorLabSymmetricMatrix::Load(IZorDataStreamI& in, IZorIntegerMap*, CZorPtr<IZorBase>& out)
{
    CZorPtr<IZorBlockRealM> block;
    if (auto rc = CZorBlockRealM::Load(in, block))
        return ZorRcStack(kLoadBlock, rc);
    // The size is derived from the count, so only a triangular count gives a
    // matrix whose loops stay inside its elements.
    const uint64_t count = block->GetCount();
    const uint64_t n = count <= kMaxCount ? SizeForCount(count) : 0;
    if (count > kMaxCount || n * (n + 1) / 2 != count)
        return ZorRcNew(kLoadShape, ZorErrBadData);
    const auto matrix = ZorNew<CZorLabSymmetricMatrix>(block.Get());
    out.Assign(static_cast<IZorLabMatrix*>(matrix.Get()));
    return nullptr;
}
