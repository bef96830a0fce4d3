// The runtime's own failures, raised with the formula language's evaluation
// error id and one of these keys as extended code, and their texts for the
// desktop's error messages.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"

#include <cstdint>

inline constexpr uint64_t kQmrtErrSymbolQuoteNotFound = 0xef9d39ef7103af17;
inline constexpr uint64_t kQmrtErrNoModels = 0x20b61c6a5e0f3158;
inline constexpr uint64_t kQmrtErrNotEnoughHistory = 0x29ae56f2c3c8a6f0;
// An optimization asked for more solutions per model than this computer's
// memory holds; the note names the number asked for.
inline constexpr uint64_t kQmrtErrSolutionsExceedMemory = 0x6b3e0f9d2c47a815;

// Null for a key that is not one of the runtime's.
CZorPtr<IZorString> QmrtRuntimeErrorText(uint64_t key);

// Whether error is the refusal of a run that does not fit in memory: a
// reason that holds only until a run fits, unlike a compile or evaluation
// error of the model itself.
bool QmrtIsMemoryRefusal(IZorRc* error);

// A failure under one of the keys above, with an optional note.
[[nodiscard]] CZorPtr<IZorRc> QmrtRuntimeErrorNew(uint64_t site, uint64_t key, const char16_t* note = nullptr);
