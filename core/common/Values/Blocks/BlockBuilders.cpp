/*
 * Creates, copies and freezes integer and real blocks held in builders; New and Copy replace
 * whatever the builder held, and Freeze moves the block out as an interface.
 */
#include "core/common/Values/Blocks/BlockBuilders.h"

#include "core/common/Object/Tracer.h"

#include <utility>

namespace {

// Fills fresh up to fresh's own count and only then moves it into b, so b keeps its old block
// until the copy is done. A null source comes with count 0, so the loop never reads it.
template <class Block, class Source>
void CopyInto(CZorPtr<Block>& b, CZorPtr<Block> fresh, Source* source)
{
    for (uint64_t i = 0, count = fresh->GetCount(); i < count; ++i)
        fresh->Set(i, source->Get(i));
    b = std::move(fresh);
}

} // namespace

void XZorBlockInteger::New(Builder& b, uint64_t count)
{
    b = CZorBlockInteger::New(count);
}

void XZorBlockInteger::Copy(Builder& b, IZorBlockInteger* source)
{
    CopyInto(b, CZorBlockInteger::New(source ? source->GetCount() : 0), source);
}

void XZorBlockInteger::Freeze(Builder& b, CZorPtr<IZorBlockInteger>& out)
{
    if (!b)
        ZOR_TRACE();
    // Queried before the reset so the reference outlives emptying the builder; an empty builder
    // yields a null out.
    out = CZorPtr<IZorBlockInteger>::Query(b);
    b.Reset();
}

void XZorBlockIntegerM::New(Builder& b, uint64_t count)
{
    b = CZorBlockIntegerM::New(count);
}

void XZorBlockReal::New(Builder& b, uint64_t count)
{
    b = CZorBlockReal::New(count);
}

void XZorBlockReal::Copy(Builder& b, IZorBlockReal* source)
{
    CopyInto(b, CZorBlockReal::New(source ? source->GetCount() : 0), source);
}

void XZorBlockReal::Freeze(Builder& b, CZorPtr<IZorBlockReal>& out)
{
    out = CZorPtr<IZorBlockReal>::Query(b);
    b.Reset();
}

void XZorBlockReal::FreezeM(Builder& b, CZorPtr<IZorBlockRealM>& out)
{
    // frozen is released on return, and the builder is empty afterwards whatever the query for
    // IZorBlockRealM gives.
    CZorPtr<IZorBlockReal> frozen;
    Freeze(b, frozen);
    out = CZorPtr<IZorBlockRealM>::Query(frozen);
}

void XZorBlockRealM::New(Builder& b, uint64_t count)
{
    b = CZorBlockRealM::New(count);
}

void XZorBlockRealM::Copy(Builder& b, IZorBlockReal* source)
{
    CopyInto(b, CZorBlockRealM::New(source ? source->GetCount() : 0), source);
}

void XZorBlockRealV::Freeze(Builder& b, CZorPtr<IZorBlockRealV>& out)
{
    out = CZorPtr<IZorBlockRealV>::Query(b);
    b.Reset();
}
