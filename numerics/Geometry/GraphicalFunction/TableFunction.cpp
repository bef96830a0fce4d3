/*
 * Keeps table points interleaved in one block of reals, point i at elements 2i and 2i + 1, for the
 * immutable table and the growing one. The growing table resizes its block before each write so
 * that Store's two elements exist. Freeze moves a built block into a new immutable table without
 * copying it.
 */
#include "numerics/Geometry/GraphicalFunction/TableFunction.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/Blocks/BlockReal.h"

namespace {

// The largest point index whose two elements a block count can still address.
constexpr uint64_t kLastAddressablePoint = (UINT64_MAX - 2) / 2;

template <class Block>
void ReadPoint(Block& block, uint64_t i, double* x, double* y)
{
    if (x)
        *x = block.Get(2 * i);
    if (y)
        *y = block.Get(2 * i + 1);
}

} // namespace

// ---------------------------------------------------------------- CZorLabTableFunction

void CZorLabTableFunction::GetPoint(uint64_t i, double* x, double* y)
{
    if (!block_) {
        ZOR_TRACE();
        return;
    }
    ReadPoint(*block_, i, x, y);
}

// ---------------------------------------------------------------- CZorLabTableFunctionV

CZorLabTableFunctionV::CZorLabTableFunctionV() : block_(ZorNew<CZorBlockRealV>(0))
{
}

void CZorLabTableFunctionV::Freeze(XZorBlockRealV::Builder& holder, CZorPtr<IZorLabTableFunction>& out)
{
    out.Reset();
    CZorPtr<IZorBlockRealV> taken;
    XZorBlockRealV::Freeze(holder, taken);
    // The immutable table needs only the read interface of the taken block.
    auto block = CZorPtr<IZorBlockReal>::Query(taken);
    if (!block) {
        ZOR_TRACE();
        return;
    }
    const auto table = ZorNew<CZorLabTableFunction>(std::move(block));
    out.Assign(static_cast<IZorLabTableFunction*>(table.Get()));
}

void CZorLabTableFunctionV::GetPoint(uint64_t i, double* x, double* y)
{
    ReadPoint(*block_, i, x, y);
}

void CZorLabTableFunctionV::Append(double x, double y)
{
    const uint64_t count = block_->GetCount();
    // The block grows first so that both Sets land inside it.
    block_->Resize(count + 2);
    block_->Set(count, x);
    block_->Set(count + 1, y);
}

void CZorLabTableFunctionV::AppendAt(uint64_t i, double x, double y)
{
    // 2i + 2 must fit in 64 bits: the largest allowed i gives 2i + 2 = UINT64_MAX - 1, one more
    // would wrap.
    if (i > kLastAddressablePoint) {
        ZOR_TRACE();
        return;
    }
    uint64_t size = block_->GetCount() + 2;
    // A far i grows to exactly i + 1 points: 3 points (count 6) and i = 5 give size 12, not 8.
    if (2 * i + 2 > size) {
        ZOR_TRACE();
        size = 2 * i + 2;
    }
    block_->Resize(size);
    Store(i, x, y);
}

void CZorLabTableFunctionV::SetPoint(uint64_t i, double x, double y)
{
    if (i > kLastAddressablePoint) {
        ZOR_TRACE();
        return;
    }
    // Unlike AppendAt, a point inside the table leaves the count unchanged.
    if (block_->GetCount() < 2 * i + 2) {
        ZOR_TRACE();
        block_->Resize(2 * i + 2);
    }
    Store(i, x, y);
}

void CZorLabTableFunctionV::Store(uint64_t i, double x, double y)
{
    block_->Set(2 * i, x);
    block_->Set(2 * i + 1, y);
}
