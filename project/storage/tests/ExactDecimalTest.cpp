// The exact decimal conversion against std::from_chars on the same text, bit
// for bit: long random prices, decimals exactly halfway between two doubles
// and a hair off them, zeros, and the edges of what it answers.
#include "project/storage/ResultSet/ExactDecimal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <system_error>

namespace {

uint64_t Bits(double value)
{
    return std::bit_cast<uint64_t>(value);
}

double FromChars(const std::string& text)
{
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(result.ec, std::errc()) << text;
    return value;
}

// The conversion's answer, which must be std::from_chars's when it answers.
// Returns whether it answered.
bool AgreesIfItAnswers(const std::string& text)
{
    double value = 0.25;
    if (!ZorDbCsvExactDecimal(text.data(), text.size(), value)) {
        EXPECT_EQ(value, 0.25) << text << ": no answer must leave the value alone";
        return false;
    }
    EXPECT_EQ(Bits(value), Bits(FromChars(text))) << text;
    return true;
}

// The digits of `number` with a point `decimals` places from the right.
std::string WithPoint(uint64_t number, int decimals)
{
    std::string digits = std::to_string(number);
    if (decimals == 0)
        return digits;
    if (static_cast<int>(digits.size()) <= decimals)
        digits.insert(0, static_cast<size_t>(decimals + 1) - digits.size(), '0');
    digits.insert(digits.size() - static_cast<size_t>(decimals), ".");
    return digits;
}

// 1 to 19 significant digits, most often 15 to 19 as the prices a table
// stores with 18 digits, the point anywhere among them or up to eight zeros
// before them, either sign, now and then followed by a byte next to the
// digits' range or above 127 and more digits, enough of them to fill a step
// of eight. Every one is within reach, so each must be answered.
TEST(ExactDecimal, DecimalsOfUpTo19DigitsAgreeWithFromChars)
{
    static const char* const kTails[] = {"", "", "", "", "", "", "/7", ":7", ".7", ",7", " 7",
                                         "\x7f" "7", "\x80" "7", "\xaf" "7", "\xb0" "7", "\xb9" "7", "\xba" "7",
                                         "\xff" "7", "x123456789", ".123456789"};
    std::uniform_int_distribution<size_t> tail(0, std::size(kTails) - 1);
    std::mt19937_64 random(96);
    std::uniform_int_distribution<int> longOrAny(0, 1);
    std::uniform_int_distribution<int> longCount(15, 19);
    std::uniform_int_distribution<int> anyCount(1, 19);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> zeros(0, 8);
    for (int round = 0; round < 400000; ++round) {
        const int digits = longOrAny(random) == 0 ? longCount(random) : anyCount(random);
        std::string significant(1, static_cast<char>('1' + digit(random) % 9));
        while (static_cast<int>(significant.size()) < digits)
            significant += static_cast<char>('0' + digit(random));
        const int whole = std::uniform_int_distribution<int>(0, digits)(random);
        std::string text = round % 2 == 0 ? "-" : "";
        if (whole == 0)
            text += "0." + std::string(static_cast<size_t>(zeros(random)), '0') + significant;
        else
            text += significant.substr(0, static_cast<size_t>(whole)) + "." +
                    significant.substr(static_cast<size_t>(whole));
        text += kTails[tail(random)];
        ASSERT_TRUE(AgreesIfItAnswers(text)) << text << " was not answered";
    }
}

// Doubles in [2^50, 2^64) and the decimals exactly halfway to their upper
// neighbour, written with up to two zeros more, and one unit of a further
// decimal below and above the midpoint. A tie goes to the even neighbour.
// Each must be answered while it has at most 19 digits.
TEST(ExactDecimal, MidpointsAndTheirNeighboursAgreeWithFromChars)
{
    std::mt19937_64 random(1234);
    const auto check = [](const std::string& text) {
        const auto digits = std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
        EXPECT_EQ(AgreesIfItAnswers(text), digits <= 19) << text;
    };
    for (int exponent = 50; exponent < 64; ++exponent) {
        for (int round = 0; round < 2000; ++round) {
            // The midpoint is odd * 2^(exponent - 53): with `places` binary
            // places, odd * 5^places / 10^places.
            const uint64_t mantissa = (uint64_t(1) << 52) | (random() >> 12);
            const uint64_t odd = 2 * mantissa + 1;
            const int places = exponent < 53 ? 53 - exponent : 0;
            uint64_t scaled = odd;
            for (int k = 0; k < places; ++k)
                scaled *= 5;
            if (places == 0)
                scaled <<= exponent - 53;
            const std::string tie = WithPoint(scaled, places);
            check(tie);
            check(tie + (places == 0 ? ".0" : "0"));
            check(tie + (places == 0 ? ".00" : "00"));
            // One more decimal place, one unit off the midpoint.
            if (scaled < UINT64_C(1000000000000000000)) {
                check(WithPoint(scaled * 10 - 1, places + 1));
                check(WithPoint(scaled * 10 + 1, places + 1));
            }
        }
    }
}

struct EdgeCase {
    const char* text;
    bool answered;
};

TEST(ExactDecimal, EdgesOfWhatItAnswers)
{
    static const EdgeCase kCases[] = {
        {"0", true},
        {"-0", true},  // -0.0, as std::from_chars reads it
        {"-0.000", true},
        {"0000000000000000000000000000123.5", true},  // leading zeros are no significant digits
        {"12.", true},
        {"1234.5x", true},  // what follows the number is ignored
        {"12345678", true},  // one step of eight digits, none left over
        {"1234567812345678.5", true},
        {"9007199254740993", true},  // a tie between integers, rounded to even
        {"9999999999999999999", true},
        {"9.999999999999999999", true},  // rounds up to 10: the mantissa carries into the exponent
        {"0.9999999999999999999", true},
        {"0.000000000000000000000000001", true},  // 27 decimals
        {"123456789012345678.9", true},
        {"1234567.12345678", true},  // 8 decimals in 16 bytes, 9 in 16 and 17 in 19
        {"123456.123456789", true},
        {"1.12345678901234567", true},
        {"0.0000000000000000000000000001", false},  // 28 decimals
        {"18446744073709551615", false},  // 20 significant digits, though 64 bits hold them
        {"1.2345678901234567890", false},
        {"12.5e3", false},  // exponents are left to std::from_chars
        {"1E5", false},
        {"-", false},
        {".5", false},
        {"", false},
    };
    for (const EdgeCase& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AgreesIfItAnswers(c.text), c.answered);
    }
}

// Zeros of either sign, with one or many zeros before the point and every
// count of decimals it takes, past the short quotient's reach into the long
// one: each is answered, and its sign is from_chars's.
TEST(ExactDecimal, ZerosOfEveryLengthAgreeWithFromChars)
{
    constexpr int kMostDecimalsAnswered = 27;
    for (const char* sign : {"", "-"}) {
        for (const size_t wholeZeros : {size_t(1), size_t(2), size_t(8), size_t(20)}) {
            const std::string whole = sign + std::string(wholeZeros, '0');
            EXPECT_TRUE(AgreesIfItAnswers(whole)) << whole;
            for (int decimals = 0; decimals <= kMostDecimalsAnswered; ++decimals) {
                const std::string text = whole + "." + std::string(static_cast<size_t>(decimals), '0');
                EXPECT_TRUE(AgreesIfItAnswers(text)) << text;
            }
        }
    }
}

} // namespace
