// The order of real-variable Ids in the derivative tables: UTF-16 code units,
// a shorter prefix first. Byte order would put U+0100 before U+00FF.
#pragma once

#include "core/common/Values/String.h"

#include <string_view>

inline bool QmcxIdNotGreater(IZorString* a, IZorString* b) noexcept
{
    return std::u16string_view(XZorString::View(a)) <= std::u16string_view(XZorString::View(b));
}
