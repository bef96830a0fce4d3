// The sequence interfaces: read-only, settable with a fixed length, and growable.
// Elements are references to any interface (or null); the array owns one
// reference per non-null element. Index errors are traced, never reported.
#pragma once

#include "core/common/Object/Interfaces.h"
#include "core/common/Object/Ptr.h"

#include <cstdint>
#include <type_traits>

struct IZorArray : IZorBase {
    ZOR_INTERFACE(IZorArray, IZorBase, 0x31b58d2e)

    virtual uint64_t GetCount() = 0;
    // The element with a reference for the receiver; null past the end (traced).
    virtual void Get(CZorPtr<IZorBase>& out, uint64_t index) = 0;
};

struct IZorArrayM : IZorArray {
    ZOR_INTERFACE(IZorArrayM, IZorArray, 0x43de99d2)

    virtual void Set(uint64_t index, IZorBase* element) = 0;
    // The element at `from` ends at `to`; those between shift toward `from`.
    virtual void Move(uint64_t from, uint64_t to) = 0;
    virtual void Swap(uint64_t i, uint64_t j) = 0;
};

struct IZorArrayV : IZorArrayM {
    ZOR_INTERFACE(IZorArrayV, IZorArrayM, 0x8cce8139)

    virtual void Insert(uint64_t index, IZorBase* element) = 0;
    virtual void RemoveAt(uint64_t index) = 0;
    virtual void Clear() = 0;
    virtual void Append(IZorBase* element) = 0;
    virtual void AppendAll(IZorArray* source) = 0;
};

// Element i asked for interface I: null when the slot is empty, out of range
// (traced by the array) or of another kind.
template <class I>
CZorPtr<I> ZorArrayGetAs(IZorArray* array, uint64_t index)
{
    CZorPtr<IZorBase> element;
    if (array)
        array->Get(element, index);
    return CZorPtr<I>::Query(element);
}

// Calls visit with each element of array asked for I, in order: null for an
// empty slot or one of another kind; no call for no array. A visitor that
// answers (a return code, a found flag) stops the walk at its first answer
// that tests true, which the walk hands back; else the walk answers empty.
template <class I, class Visit>
auto ZorArrayForEachAs(IZorArray* array, Visit&& visit)
{
    using Answer = std::invoke_result_t<Visit&, const CZorPtr<I>&>;
    const uint64_t count = array ? array->GetCount() : 0;
    if constexpr (std::is_void_v<Answer>) {
        for (uint64_t i = 0; i < count; ++i)
            visit(ZorArrayGetAs<I>(array, i));
    } else {
        for (uint64_t i = 0; i < count; ++i)
            if (Answer answer = visit(ZorArrayGetAs<I>(array, i)))
                return answer;
        return Answer{};
    }
}
