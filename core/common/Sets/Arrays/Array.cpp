/*
 * Implements the fixed-length arrays as one heap block: the object, then count element pointers
 * right behind it, sized by the operator new that takes Slots. The two classes differ only in
 * class id, QueryInterface, Load and NewSameClass; the last of these lets Reallocate keep the
 * class when the builder resizes. Loading reads a count, creates the array through the class's own
 * factory, then fills it with ReadElements.
 */
#include "core/common/Sets/Arrays/Array.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Arrays/ArrayShared.h"

#include <algorithm>
#include <limits>
#include <new>
#include <utility>

// The elements sit right behind the object for both classes.
static_assert(sizeof(CZorArrayM) == sizeof(CZorArray));
// The slots start at this + 1, so the object's size must keep them aligned as pointers.
static_assert(sizeof(CZorArray) % alignof(IZorBase*) == 0);

namespace {

constexpr uint64_t kSerializeCountSite = 0xdf4005aae02d0143;
constexpr uint64_t kSerializeElementSite = 0xee475c766ecb6ed3;

// Create is the class's factory, NewPlain or NewSettable, fixed at compile time so that one body
// serves both Load functions.
template <CZorPtr<CZorArray> (*Create)(uint64_t)>
CZorPtr<IZorRc> LoadArray(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out, uint64_t countSite,
                          uint64_t elementSite)
{
    uint64_t count = 0;
    if (auto rc = ZorArrayShared::ReadCount(in, countSite, count))
        return rc;
    const CZorPtr<CZorArray> array = Create(count);
    if (auto rc = ZorArrayShared::ReadElements(in, registry, *array, count, elementSite))
        return rc;
    out.Assign(static_cast<IZorArray*>(array.Get()));
    return nullptr;
}

} // namespace

void* CZorArray::operator new(std::size_t size, Slots slots)
{
    constexpr uint64_t kMax = std::numeric_limits<std::size_t>::max();
    // Checks that size + count * sizeof(IZorBase*) fits in size_t before computing it; with a
    // 64-bit size_t, 2^61 slots already throw bad_alloc.
    if (slots.count > (kMax - size) / sizeof(IZorBase*))
        throw std::bad_alloc();
    return ::operator new(size + slots.count * sizeof(IZorBase*));
}

void CZorArray::operator delete(void* block, Slots) noexcept
{
    ::operator delete(block);
}

void CZorArray::operator delete(void* block) noexcept
{
    ::operator delete(block);
}

CZorArray::CZorArray(uint64_t count) noexcept : count_(count)
{
    std::fill_n(Elements(), count, nullptr);
}

CZorArray::~CZorArray()
{
    IZorBase** elements = Elements();
    while (count_ > 0) {
        if (IZorBase* element = elements[--count_])
            element->Release();
    }
}

CZorPtr<CZorArray> CZorArray::NewPlain(uint64_t count)
{
    return CZorPtr<CZorArray>(new (Slots{count}) CZorArray(count));
}

CZorPtr<CZorArray> CZorArray::Reallocate(uint64_t count)
{
    CZorPtr<CZorArray> fresh = NewSameClass(count);
    // kept is the shorter length. Growing 3 to 4 moves all 3 references and leaves the fresh
    // fourth slot null. Shrinking 3 to 2 moves two references and leaves the third here, released
    // when this array's destructor runs.
    const uint64_t kept = std::min(count, count_);
    std::copy_n(Elements(), kept, fresh->Elements());
    // References beyond the new length are this array's to drop.
    std::fill_n(Elements(), kept, nullptr);
    return fresh;
}

void* CZorArray::QueryInterface(uint64_t iid)
{
    // CZorArray itself derives from IZorArrayM, so the base lookup would answer it; this check
    // keeps plain arrays from handing it out.
    if (iid == IZorArrayM::kIid)
        return nullptr;
    return CZorBaseImpl::QueryInterface(iid);
}

int64_t CZorArray::Compare(IZorClassId* other)
{
    // GetClassId is virtual, so a CZorArrayM compares and hashes under its own class id and
    // compares unequal to a plain array with the same elements.
    return ZorArrayShared::Compare(this, GetClassId(), other);
}

uint64_t CZorArray::Hash()
{
    return ZorArrayShared::Hash(this, GetClassId());
}

void CZorArray::Get(CZorPtr<IZorBase>& out, uint64_t index)
{
    if (index >= count_) {
        ZOR_TRACE();
        out.Reset();
        return;
    }
    out.Assign(Elements()[index]);
}

void CZorArray::Set(uint64_t index, IZorBase* element)
{
    if (index >= count_) {
        ZOR_TRACE();
        return;
    }
    // The new element gains its reference before the old one is released, so setting a slot to the
    // element it already holds keeps that element alive.
    if (element)
        element->AddRef();
    IZorBase* old = std::exchange(Elements()[index], element);
    if (old)
        old->Release();
}

void CZorArray::Move(uint64_t from, uint64_t to)
{
    if (to >= count_ || from >= count_) {
        ZOR_TRACE();
        return;
    }
    ZorArrayShared::MoveSlots(Elements(), from, to);
}

void CZorArray::Swap(uint64_t i, uint64_t j)
{
    bool bad = false;
    if (i >= count_) {
        ZOR_TRACE();
        bad = true;
    }
    if (j >= count_) {
        ZOR_TRACE();
        bad = true;
    }
    if (!bad)
        std::swap(Elements()[i], Elements()[j]);
}

CZorPtr<IZorRc> CZorArray::Serialize(IZorDataStreamO& out)
{
    return ZorArrayShared::Serialize(this, out, kSerializeCountSite, kSerializeElementSite);
}

CZorPtr<IZorRc> CZorArray::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    return LoadArray<NewPlain>(in, registry, out, 0x8b120d560b86fe40, 0xc7e71789f8259af4);
}

void* CZorArrayM::QueryInterface(uint64_t iid)
{
    if (iid == IZorArrayM::kIid)
        return static_cast<IZorArrayM*>(this);
    return CZorArray::QueryInterface(iid);
}

CZorPtr<CZorArray> CZorArrayM::NewSettable(uint64_t count)
{
    return CZorPtr<CZorArray>(new (Slots{count}) CZorArrayM(count));
}

CZorPtr<IZorRc> CZorArrayM::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    return LoadArray<NewSettable>(in, registry, out, 0x30b63b50ea3eb22b, 0x1cb60fb596b3ab24);
}
