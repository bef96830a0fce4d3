#include "testing/NumberText.h"
#include "testing/ProcessLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Every helper under a decimal-comma locale, where the C library's own
// readers and writers take and give "0,15".
class NumberTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(comma_.Ok()) << kZorCommaLocale << " is not installed: run scripts/setup";
        // Without a comma as the locale's separator the test would show nothing.
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    }

private:
    const ZorProcessLocaleScope comma_{kZorCommaLocale};
};

TEST_F(NumberTextTest, ReadsAPointAndNeverAComma)
{
    struct Row {
        std::string_view text;
        std::optional<double> leading;
        std::optional<double> whole;
    };
    for (const Row& row : {
             Row{"0.15", 0.15, 0.15},
             Row{" -2.5e3", -2500.0, -2500.0},
             Row{"1e76", 1e76, 1e76},
             Row{"12.5,3", 12.5, std::nullopt},
             Row{"0,15", 0.0, std::nullopt},
             Row{"", std::nullopt, std::nullopt},
             Row{",5", std::nullopt, std::nullopt},
         }) {
        SCOPED_TRACE(std::string(row.text));
        EXPECT_EQ(ZorLeadingNumberOf(row.text), row.leading);
        EXPECT_EQ(ZorNumberOf(row.text), row.whole);
    }
    EXPECT_EQ(ZorNumberOf(std::u16string_view(u"0.15")), 0.15);
    EXPECT_EQ(ZorNumberOf(std::u16string_view(u"0,15")), std::nullopt);
}

TEST_F(NumberTextTest, WritesWhatPrintfWritesInTheCLocale)
{
    // The expected texts are glibc's printf under LC_ALL=C.
    EXPECT_EQ(ZorFixedText(0.15, 2), "0.15");
    EXPECT_EQ(ZorFixedText(1234.5, 6), "1234.500000");
    EXPECT_EQ(ZorFixedText(-0.00004, 4), "-0.0000");
    EXPECT_EQ(ZorGeneralText(0.15, 2), "0.15");
    EXPECT_EQ(ZorGeneralText(1234.0, 2), "1.2e+03");
    EXPECT_EQ(ZorGeneralText(0.1, 17), "0.10000000000000001");
    EXPECT_EQ(ZorShortestText(0.1), "0.1");
    EXPECT_EQ(ZorShortestText(-2.2250738585072014e-308), "-2.2250738585072014e-308");
    // The largest double with decimals still fits.
    const std::string largest = ZorFixedText(std::numeric_limits<double>::max(), 2);
    EXPECT_EQ(largest.size(), 309u + 3u);
    EXPECT_EQ(largest.substr(largest.size() - 3), ".00");
}

} // namespace
