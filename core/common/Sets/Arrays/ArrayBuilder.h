// The builder functions of the fixed-length arrays. A builder is a
// CZorPtr<CZorArray> holding the only reference to an array under construction
// (a CZorArray or a CZorArrayM); the functions may replace the object, so the
// builder must not be shared until Freeze hands the array over. Functions that
// expect an existing builder trace a null one and do nothing.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/Array.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"

#include <cstdint>
#include <initializer_list>
#include <span>

struct XZorArray {
    using Builder = CZorPtr<CZorArray>;

    static void New(Builder& b);
    // count null elements, to be filled with Set.
    static void NewSized(Builder& b, uint64_t count);
    // The source's elements in order, each with a reference added; null
    // gives an empty array.
    static void Copy(Builder& b, IZorArray* source);

    // Grows by exactly one slot: code that knows the final count uses
    // NewSized and Set, or AppendAll, which resizes once.
    static void Append(Builder& b, IZorBase* element);
    static void AppendAll(Builder& b, IZorArray* source);
    // Past the end: traced, nothing changes.
    static void RemoveAt(Builder& b, uint64_t index);

    // out receives the array, the builder becomes null.
    static void Freeze(Builder& b, CZorPtr<IZorArray>& out);
    // As Freeze; out stays null unless the builder held a CZorArrayM.
    static void FreezeM(Builder& b, CZorPtr<IZorArrayM>& out);

    // A new frozen array without elements.
    static CZorPtr<IZorArray> NewEmpty();
    // A new frozen array of the elements in order, nulls kept, each with a
    // reference added.
    static CZorPtr<IZorArray> Of(std::span<IZorBase* const> elements);
    static CZorPtr<IZorArray> Of(std::initializer_list<IZorBase*> elements)
    {
        return Of(std::span<IZorBase* const>(elements.begin(), elements.size()));
    }
};

// Builders of settable arrays; the XZorArray functions work on them too.
struct XZorArrayM {
    using Builder = XZorArray::Builder;

    static void New(Builder& b);
    static void NewSized(Builder& b, uint64_t count);
};
