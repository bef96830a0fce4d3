/*
 * Maps a formula error code to its fixed English text by binary search over a constant table
 * sorted by code. The view function returns a pointer into the static table, or null when the code
 * has no entry. The string function wraps that pointer in a new string object and passes null
 * through unchanged. The table's order is checked at compile time, so an entry added out of order
 * fails the build instead of quietly breaking lookups.
 */
#include "math/ac/Compiler/Error/AccErrorText.h"

#include "core/common/Values/String.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

// One table row: a formula error code and its zero-terminated UTF-16 text, which lives for the
// whole program.
struct CodeText {
    uint32_t code;
    const char16_t* text;
};

// Sorted by code, for the binary search below.
constexpr std::array kTexts{
    CodeText{0x1001, u"Unknown operator"},
    CodeText{0x1002, u"Unknown character"},
    CodeText{0x1003, u"Unexpected character in constant"},
    CodeText{0x1004, u"Comment operators do not match"},
    CodeText{0x2001, u"Brackets do not match"},
    CodeText{0x2002, u"Unsupported operator"},
    CodeText{0x2003, u"Operand required"},
    CodeText{0x2004, u"Unsupported operation"},
    CodeText{0x2005, u"Redefinition of an object"},
    CodeText{0x3001, u"Unknown name"},
    CodeText{0x3002, u"Unknown member of a structure"},
    CodeText{0x3003, u"Unknown operation"},
    CodeText{0x3004, u"Arguments number is incorrect"},
    CodeText{0x3005, u"Argument type is incorrect"},
    CodeText{0x3006, u"Unknown argument label"},
    CodeText{0x3007, u"Duplicate argument label"},
    CodeText{0x3008, u"Invalid argument value"},
    CodeText{0x3009, u"Unexpected function call argument"},
    CodeText{0x300A, u"Missing argument"},
    CodeText{0x300B, u"Is not an element of"},
    CodeText{0x300C, u"Not a function"},
    CodeText{0x300D, u"Not a variable"},
    CodeText{0x300E, u"Not a primitive name"},
    CodeText{0x300F, u"Not an operator"},
    CodeText{0x3010, u"Not a left hand side"},
    CodeText{0x3011, u"Not a constant"},
    CodeText{0x3012, u"Not a structure"},
    CodeText{0x3013, u"Not a real variable"},
    CodeText{0x3014, u"Not an integer"},
    CodeText{0x3015, u"Not a kernel"},
    CodeText{0x3017, u"Operator required"},
    CodeText{0x3018, u"Symbol redefinition"},
    CodeText{0x3019, u"Dividing by zero"},
    CodeText{0x301A, u"Constant syntax"},
    CodeText{0x301C, u"Type mismatch"},
    CodeText{0x301D, u"Dimensions mismatch"},
    CodeText{0x301E, u"Undefined Symbol"},
    CodeText{0x301F, u"Error Directive"},
    CodeText{0x4002, u"Index out of Range"},
    CodeText{0x4003, u"Invalid Parameter"},
    CodeText{0x4004, u"Overflow"},
    CodeText{0x4005, u"Invalid Argument"},
    CodeText{0x4006, u"Unexpected"},
};

// Checks the ascending order that lower_bound depends on; an out-of-place entry would make lookups
// miss codes that are present. Equal codes still pass this check, and lower_bound would then find
// the first of them.
static_assert(std::is_sorted(kTexts.begin(), kTexts.end(),
                             [](const CodeText& a, const CodeText& b) { return a.code < b.code; }));

} // namespace

const char16_t* ZorAccErrorTextView(uint32_t code) noexcept
{
    // lower_bound returns the first entry whose code is not below the key, so a code between
    // entries lands on its successor: 0x3016 lands on 0x3017. The equality test on the next line
    // turns that near miss into null, as it does a search that runs past 0x4006 to end().
    const auto found = std::lower_bound(kTexts.begin(), kTexts.end(), code,
                                        [](const CodeText& entry, uint32_t key) { return entry.code < key; });
    return found != kTexts.end() && found->code == code ? found->text : nullptr;
}

CZorPtr<IZorString> ZorAccErrorText(uint32_t code)
{
    const char16_t* text = ZorAccErrorTextView(code);
    // A code without text gives null, not an empty string, so callers can tell "no text" apart
    // from a text.
    if (!text)
        return nullptr;
    return XZorString::Of(text);
}
