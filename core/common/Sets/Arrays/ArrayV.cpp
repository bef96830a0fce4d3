/*
 * Implements the growable array over elements_, which owns one reference per non-null slot. Every
 * path that stores an element adds a reference or hands one over, and every path that takes one
 * out releases it once the slot is gone. Out-of-range indexes make Get, Move, Swap and RemoveAt
 * trace and leave the array unchanged, while Set and Insert append instead. Compare, hash and the
 * stored form come from ZorArrayShared, so they match the fixed arrays apart from the class id.
 */
#include "core/common/Sets/Arrays/ArrayV.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Arrays/ArrayShared.h"

#include <algorithm>
#include <utility>

CZorArrayV::CZorArrayV(uint64_t count)
{
    elements_.Reserve(count);
    for (uint64_t i = 0; i < count; ++i)
        *elements_.InsertAt(i) = nullptr;
}

CZorArrayV::~CZorArrayV()
{
    Clear();
}

int64_t CZorArrayV::Compare(IZorClassId* other)
{
    return ZorArrayShared::Compare(this, kClassId, other);
}

uint64_t CZorArrayV::Hash()
{
    return ZorArrayShared::Hash(this, kClassId);
}

void CZorArrayV::Get(CZorPtr<IZorBase>& out, uint64_t index)
{
    if (index >= elements_.Count()) {
        ZOR_TRACE();
        out.Reset();
        return;
    }
    out.Assign(elements_.Data()[index]);
}

void CZorArrayV::Set(uint64_t index, IZorBase* element)
{
    const uint64_t count = elements_.Count();
    if (index >= count) {
        // With 3 elements, Set(3, x) appends silently, while Set(7, x) is traced and also appends,
        // at index 3.
        if (index > count)
            ZOR_TRACE();
        Append(element);
        return;
    }
    if (element)
        element->AddRef();
    IZorBase* old = std::exchange(elements_.Data()[index], element);
    if (old)
        old->Release();
}

void CZorArrayV::Move(uint64_t from, uint64_t to)
{
    const uint64_t count = elements_.Count();
    if (to >= count || from >= count) {
        ZOR_TRACE();
        return;
    }
    ZorArrayShared::MoveSlots(elements_.Data(), from, to);
}

void CZorArrayV::Swap(uint64_t i, uint64_t j)
{
    const uint64_t count = elements_.Count();
    bool bad = false;
    if (i >= count) {
        ZOR_TRACE();
        bad = true;
    }
    if (j >= count) {
        ZOR_TRACE();
        bad = true;
    }
    if (!bad)
        std::swap(elements_.Data()[i], elements_.Data()[j]);
}

void CZorArrayV::Insert(uint64_t index, IZorBase* element)
{
    if (index > elements_.Count()) {
        ZOR_TRACE();
        // An index past the end is clamped, so the element is appended rather than lost.
        index = elements_.Count();
    }
    if (element)
        element->AddRef();
    *elements_.InsertAt(index) = element;
}

void CZorArrayV::RemoveAt(uint64_t index)
{
    if (index >= elements_.Count()) {
        ZOR_TRACE();
        return;
    }
    IZorBase* removed = elements_.Data()[index];
    elements_.RemoveAt(index);
    // Released last: its destructor may look at this array.
    if (removed)
        removed->Release();
}

void CZorArrayV::Clear()
{
    while (elements_.Count() > 0) {
        // Elements are released starting from the last, while the rest are still held.
        if (IZorBase* element = elements_.TakeLast())
            element->Release();
    }
    elements_.Free();
}

void CZorArrayV::Append(IZorBase* element)
{
    Insert(elements_.Count(), element);
}

void CZorArrayV::AppendAll(IZorArray* source)
{
    if (!source)
        return;
    const uint64_t added = source->GetCount();
    // added is read before anything is appended, so a source that is this array copies only its
    // original elements. Detach passes the reference from Get into the slot without another
    // AddRef.
    elements_.Reserve(elements_.Count() + added);
    for (uint64_t i = 0; i < added; ++i) {
        CZorPtr<IZorBase> element;
        source->Get(element, i);
        *elements_.InsertAt(elements_.Count()) = element.Detach();
    }
}

CZorPtr<IZorRc> CZorArrayV::Serialize(IZorDataStreamO& out)
{
    return ZorArrayShared::Serialize(this, out, 0x583781d96d921826, 0xc93ff5d25d25e69e);
}

CZorPtr<IZorRc> CZorArrayV::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    constexpr uint64_t kCountSite = 0xe5e975948c6ae50e;
    constexpr uint64_t kElementSite = 0x107b4253dd428438;
    uint64_t count = 0;
    if (auto rc = ZorArrayShared::ReadCount(in, kCountSite, count))
        return rc;
    // The constructor fills count null slots for ReadElements to Set.
    const CZorPtr<CZorArrayV> array = ZorNew<CZorArrayV>(count);
    if (auto rc = ZorArrayShared::ReadElements(in, registry, *array, count, kElementSite))
        return rc;
    out.Assign(static_cast<IZorArrayV*>(array.Get()));
    return nullptr;
}
