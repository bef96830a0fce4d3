// Frozen maps and integer blocks made of literal values, as the records'
// keys, generic assignments, real-variable values and calls' parameters hold
// them.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "core/common/Values/String.h"

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace qmrt_values_test {

inline CZorPtr<IZorObjectMap> ObjectMapOf(const std::vector<std::pair<const char16_t*, CZorPtr<IZorBase>>>& entries)
{
    XZorObjectMap::Builder b;
    XZorObjectMap::New(b);
    for (const auto& [key, value] : entries)
        b->Set(XZorString::Of(key).Get(), value.Get());
    CZorPtr<IZorObjectMap> out;
    XZorObjectMap::Freeze(b, out);
    return out;
}

inline CZorPtr<IZorBlockInteger> IntegerBlockOf(std::initializer_list<int64_t> values)
{
    XZorBlockInteger::Builder b;
    XZorBlockInteger::New(b, values.size());
    uint64_t i = 0;
    for (const int64_t value : values)
        b->Set(i++, value);
    CZorPtr<IZorBlockInteger> out;
    XZorBlockInteger::Freeze(b, out);
    return out;
}

} // namespace qmrt_values_test
