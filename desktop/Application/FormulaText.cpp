#include "desktop/Application/FormulaText.h"

#include <array>
#include <string_view>

namespace {

struct CallTexts {
    const char16_t* head;
    std::array<const char16_t*, 3> labels;
};

// The head already ends in "( ", so the close is ")" when no part was written and " )" otherwise.
// For example, years 1, months 0 and days 15 give "Time.Interval( Years: 1, Days: 15 )".
CZorPtr<IZorString> FormatCall(const CallTexts& texts, const std::array<int64_t, 3>& parts)
{
    XZorString::Builder b;
    XZorString::FromText(b, texts.head);
    bool written = false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Only 0 is skipped; a negative part is written with its sign.
        if (parts[i] == 0)
            continue;
        if (written)
            XZorString::Append(b, u", ");
        XZorString::Append(b, texts.labels[i]);
        char16_t digits[64];
        const int64_t length = XZorString::FormatToBuffer(digits, std::size(digits), u"%I64i", parts[i]);
        // A length that is not positive appends no digits, but the part still counts as written.
        if (length > 0)
            XZorString::AppendLength(b, digits, static_cast<uint64_t>(length));
        written = true;
    }
    XZorString::Append(b, written ? u" )" : u")");
    CZorPtr<IZorString> out;
    XZorString::Freeze(b, out);
    return out;
}

} // namespace

CZorPtr<IZorString> QmdeFormatTimeIntervalText(int64_t years, int64_t months, int64_t days)
{
    static const CallTexts texts{u"Time.Interval( ", {u"Years: ", u"Months: ", u"Days: "}};
    return FormatCall(texts, {years, months, days});
}

CZorPtr<IZorString> QmdeFormatDateText(int64_t year, int64_t month, int64_t day)
{
    static const CallTexts texts{u"Date.Date( ", {u"Year: ", u"Month: ", u"Day: "}};
    return FormatCall(texts, {year, month, day});
}
