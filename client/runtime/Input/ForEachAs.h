// A walk over an array's elements asked for one interface.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"

#include <cstdint>
#include <type_traits>

// Calls visit with each element of array asked for I, in order: null for an
// empty slot or one of another kind; no call for no array. A visitor that
// answers (a return code, a found flag) stops the walk at its first answer
// that tests true, which the walk hands back; else the walk answers empty.
template <class I, class Visit>
auto QmrtForEachAs(IZorArray* array, Visit&& visit)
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
