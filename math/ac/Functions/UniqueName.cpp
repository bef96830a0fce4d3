/*
 * Builds proxy names from a prefix and a hexadecimal suffix taken from one atomic counter, so
 * concurrent callers still get distinct numbers.
 */
#include "math/ac/Functions/UniqueName.h"

#include "core/common/Values/String.h"

#include <atomic>
#include <cstdint>

namespace {

std::atomic<uint64_t> gNameCounter{0};

} // namespace

CZorPtr<IZorString> ZorAcMakeUniqueName(const char16_t* text)
{
    // Adding 1 turns the old value that fetch_add returns into the new one, so the first name gets
    // 1.
    const uint64_t number = gNameCounter.fetch_add(1, std::memory_order_relaxed) + 1;
    char16_t digits[64];
    XZorString::FormatToBuffer(digits, 64, u"@%I64X", number);
    CZorPtr<CZorString> b;
    XZorString::FromText(b, text);
    XZorString::Append(b, digits);
    CZorPtr<IZorString> name;
    XZorString::Freeze(b, name);
    return name;
}
