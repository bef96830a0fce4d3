// Texts for the model benchmarks' sources, names and symbols.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"

inline CZorPtr<IZorString> BenchText(const char16_t* text)
{
    CZorPtr<IZorString> out = XZorString::Of(text);
    return out;
}
