// The names of proxies. One process-wide counter serves every proxy kind, so
// the n-th proxy made in the process carries n; formula names cannot hold
// "@", so a proxy's name never meets a name written in a source.
#pragma once

#include "core/common/Object/Ptr.h"

struct IZorString;

// text (nothing when null), "@", then the next counter value in upper-case
// hexadecimal; the first name of the process gets 1.
[[nodiscard]] CZorPtr<IZorString> ZorAcMakeUniqueName(const char16_t* text);
