// The English texts of the formula error codes, shown to the user.
#pragma once

#include "core/common/Object/Ptr.h"

#include <cstdint>

struct IZorString;

// The table text of code, or null for a code without one (0x3016, 0x301B,
// the missing value 0x4001, 0xF000 and every unlisted number).
[[nodiscard]] CZorPtr<IZorString> ZorAccErrorText(uint32_t code);

// The same text as a static zero-terminated string, or null; for callers
// that only read it.
const char16_t* ZorAccErrorTextView(uint32_t code) noexcept;
