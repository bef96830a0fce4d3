// The text of string objects read back, for tests.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"

#include <string>
#include <string_view>

// The text of a string object; empty for null.
inline std::u16string ZorTestText(const CZorPtr<IZorString>& s)
{
    return std::u16string(XZorString::View(s));
}
