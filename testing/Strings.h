// String objects made from literal text and read back, for tests.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"

#include <string>
#include <string_view>

inline CZorPtr<IZorString> ZorTestString(std::u16string_view text)
{
    XZorString::Builder b;
    XZorString::FromTextLength(b, text.data(), text.size());
    CZorPtr<IZorString> out;
    XZorString::Freeze(b, out);
    return out;
}

// The text of a string object; empty for null.
inline std::u16string ZorTestText(const CZorPtr<IZorString>& s)
{
    return std::u16string(XZorString::View(s));
}

// The short name under which the storage tests' helper namespaces offer
// ZorTestString; one function, so that a test using several of them sees one.
namespace zor_test_strings {
inline CZorPtr<IZorString> Str(std::u16string_view text) { return ZorTestString(text); }
}
