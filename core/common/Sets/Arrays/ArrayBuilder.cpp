/*
 * Builds fixed-length arrays by replacing the builder's object whenever the length changes.
 * Append, AppendAll and RemoveAt call Reallocate, which moves the kept references into a new block
 * of the same class, and assigning the result to the builder drops the old block. Freeze ends the
 * build by moving the builder into an interface reference.
 */
#include "core/common/Sets/Arrays/ArrayBuilder.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"

#include <utility>

void XZorArray::New(Builder& b)
{
    b = CZorArray::NewPlain(0);
}

void XZorArray::NewSized(Builder& b, uint64_t count)
{
    b = CZorArray::NewPlain(count);
}

void XZorArray::Copy(Builder& b, IZorArray* source)
{
    const uint64_t count = source ? source->GetCount() : 0;
    Builder fresh = CZorArray::NewPlain(count);
    for (uint64_t i = 0; i < count; ++i) {
        CZorPtr<IZorBase> element;
        source->Get(element, i);
        fresh->Set(i, element.Get());
    }
    b = std::move(fresh);
}

void XZorArray::Append(Builder& b, IZorBase* element)
{
    if (!b) {
        ZOR_TRACE();
        return;
    }
    const uint64_t count = b->GetCount();
    // The extra slot starts null, so Set only adds the element's reference.
    b = b->Reallocate(count + 1);
    b->Set(count, element);
}

void XZorArray::AppendAll(Builder& b, IZorArray* source)
{
    if (!b) {
        ZOR_TRACE();
        return;
    }
    if (!source)
        return;
    const uint64_t count = b->GetCount();
    const uint64_t added = source->GetCount();
    // The source may be the builder's own array, so read it before it moves.
    CZorPtr<IZorArray> keep(source);
    Builder fresh = b->Reallocate(count + added);
    // When the source is the builder's own array, Reallocate has already nulled its first count
    // slots, so the elements are read from fresh instead. For example, 3 elements appended to
    // themselves copy fresh[0..2] into fresh[3..5].
    if (ZorComparable::IsSame(keep.Get(), static_cast<IZorArray*>(b.Get())))
        keep.Assign(static_cast<IZorArray*>(fresh.Get()));
    for (uint64_t i = 0; i < added; ++i) {
        CZorPtr<IZorBase> element;
        keep->Get(element, i);
        fresh->Set(count + i, element.Get());
    }
    b = std::move(fresh);
}

void XZorArray::RemoveAt(Builder& b, uint64_t index)
{
    if (!b) {
        ZOR_TRACE();
        return;
    }
    const uint64_t count = b->GetCount();
    if (index >= count) {
        ZOR_TRACE();
        return;
    }
    // For index 0 of [a, b, c]: Set releases a, Move rotates the null to the end giving [b, c,
    // null], and Reallocate drops that last slot.
    b->Set(index, nullptr);
    b->Move(index, count - 1);
    b = b->Reallocate(count - 1);
}

void XZorArray::Freeze(Builder& b, CZorPtr<IZorArray>& out)
{
    out = std::move(b);
}

CZorPtr<IZorArray> XZorArray::NewEmpty()
{
    return Of({});
}

CZorPtr<IZorArray> XZorArray::Of(std::span<IZorBase* const> elements)
{
    Builder b;
    NewSized(b, elements.size());
    for (size_t i = 0; i < elements.size(); ++i)
        b->Set(i, elements[i]);
    CZorPtr<IZorArray> out;
    Freeze(b, out);
    return out;
}

void XZorArray::FreezeM(Builder& b, CZorPtr<IZorArrayM>& out)
{
    CZorPtr<IZorArray> frozen;
    Freeze(b, frozen);
    // The query goes through QueryInterface, which a CZorArray refuses for IZorArrayM and a
    // CZorArrayM answers.
    out = CZorPtr<IZorArrayM>::Query(frozen);
}

void XZorArrayM::New(Builder& b)
{
    b = CZorArrayM::NewSettable(0);
}

void XZorArrayM::NewSized(Builder& b, uint64_t count)
{
    b = CZorArrayM::NewSettable(count);
}
