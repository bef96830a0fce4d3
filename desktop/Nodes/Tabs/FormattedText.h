// QmdeFormatted: a string object made by the program's "%"-format, for the
// numbers and labels the nodes and their tabs show.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"

template <class... Args>
CZorPtr<IZorString> QmdeFormatted(const char16_t* format, const Args&... args)
{
    XZorString::Builder b;
    XZorString::New(b);
    XZorString::Format(b, format, args...);
    CZorPtr<IZorString> text;
    XZorString::Freeze(b, text);
    return text;
}
