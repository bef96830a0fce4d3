/*
 * Tests the date and interval formatters. Zero parts are left out, 64-bit extremes print in full,
 * and each result comes back holding exactly one reference.
 */
#include "desktop/Application/FormulaText.h"

#include "testing/LeakCheck.h"
#include "testing/Strings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

class FormulaTextTest : public ZorLeakCheckTest {};

constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

} // namespace

TEST_F(FormulaTextTest, PartsAtEveryPositionAndAtTheEndsOfTheRange)
{
    struct Case {
        bool date;
        int64_t a, b, c;
        const char16_t* text;
    };
    // A zero part is dropped, so 0, 7, 0 gives only "Month: 7". kMin is nonzero, so it is kept and
    // printed in full.
    const Case cases[] = {
        {true, 2010, 1, 4, u"Date.Date( Year: 2010, Month: 1, Day: 4 )"},
        {true, 0, 7, 0, u"Date.Date( Month: 7 )"},
        {true, 0, 0, kMin, u"Date.Date( Day: -9223372036854775808 )"},
        {false, kMin, kMax, -1,
         u"Time.Interval( Years: -9223372036854775808, Months: 9223372036854775807, Days: -1 )"},
        {false, 0, 3, 2, u"Time.Interval( Months: 3, Days: 2 )"},
    };
    for (const Case& c : cases) {
        const auto text = c.date ? QmdeFormatDateText(c.a, c.b, c.c) : QmdeFormatTimeIntervalText(c.a, c.b, c.c);
        ASSERT_TRUE(text);
        EXPECT_EQ(ZorTestText(text), c.text);
        // The caller's reference is the only one.
        text->AddRef();
        EXPECT_EQ(text->Release(), 1);
    }
}
