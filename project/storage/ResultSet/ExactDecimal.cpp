#include "project/storage/ResultSet/ExactDecimal.h"

#include "project/storage/ResultSet/CellDigit.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

__extension__ typedef unsigned __int128 Uint128;

// 10^19 - 1 is the largest run of nines 64 bits hold.
constexpr std::size_t kMostSignificantDigits = 19;
// 5^27 is the largest power of five below 2^63, so each divisor of the
// table's long division fits in 64 bits; prices have far fewer decimals.
constexpr std::size_t kMostDecimals = 27;
// Every power of ten up to 1e22 is exact in a double.
constexpr std::size_t kMostExactPowerOfTen = 22;
constexpr std::uint64_t kExactSignificand = std::uint64_t(1) << 53;
constexpr int kMantissaBits = 52;
constexpr int kExponentBias = 1023;
constexpr int kLargestBiasedExponent = 2046;

constexpr std::array<double, kMostExactPowerOfTen + 1> kExactPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// floor(2^shift / 5^n), n > 0, with shift chosen so that it lies in
// [2^127, 2^128): a reciprocal of 5^n rounded down, so that a product with it
// never exceeds the exact one.
struct FivePowerReciprocal {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    int shift = 0;
};

constexpr FivePowerReciprocal ReciprocalOfFivePower(std::uint64_t power)
{
    // 5^n is no power of two for n > 0, so 2^bits / 5^n lies in (1, 2).
    int bits = 0;
    while ((std::uint64_t(1) << bits) < power)
        ++bits;
    FivePowerReciprocal reciprocal;
    reciprocal.shift = 127 + bits;
    // Long division of 2^shift, 64 bits a step, most significant word
    // first; the remainder stays below 5^n < 2^63.
    std::uint64_t words[3] = {};
    words[reciprocal.shift / 64] = std::uint64_t(1) << (reciprocal.shift % 64);
    std::uint64_t quotient[3] = {};
    Uint128 remainder = 0;
    for (int k = 2; k >= 0; --k) {
        const Uint128 current = (remainder << 64) | words[k];
        quotient[k] = static_cast<std::uint64_t>(current / power);
        remainder = current % power;
    }
    reciprocal.high = quotient[1];
    reciprocal.low = quotient[0];
    return reciprocal;
}

constexpr auto kPowersOfFive = [] {
    std::array<std::uint64_t, kMostDecimals + 1> table{};
    table[0] = 1;
    for (std::size_t n = 1; n <= kMostDecimals; ++n)
        table[n] = table[n - 1] * 5;
    return table;
}();

constexpr auto kReciprocals = [] {
    std::array<FivePowerReciprocal, kMostDecimals + 1> table{};
    for (std::size_t n = 1; n <= kMostDecimals; ++n)
        table[n] = ReciprocalOfFivePower(kPowersOfFive[n]);
    return table;
}();

static_assert(kReciprocals[1].high >> 63 == 1 && kReciprocals[kMostDecimals].high >> 63 == 1);

// The words below hold text with its first byte lowest.
static_assert(std::endian::native == std::endian::little);

constexpr std::uint64_t kZeroDigits = 0x3030303030303030;

// Up to the sixteen decimals the last two words of a cell hold.
constexpr auto kPowersOfTen = [] {
    std::array<std::uint64_t, 17> table{};
    table[0] = 1;
    for (std::size_t n = 1; n < table.size(); ++n)
        table[n] = table[n - 1] * 10;
    return table;
}();

// The n <= 8 bytes from p as the low bytes of a word, its other bytes zero,
// read without touching a byte outside them.
std::uint64_t LoadUpToEight(const char* p, std::size_t n) noexcept
{
    if (n >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, sizeof word);
        return word;
    }
    if (n >= 4) {
        // Two overlapping halves; the bytes they share are the same.
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        std::memcpy(&first, p, sizeof first);
        std::memcpy(&last, p + n - 4, sizeof last);
        return first | (std::uint64_t(last) << (8 * (n - 4)));
    }
    if (n == 0)
        return 0;
    const auto byte = [p](std::size_t k) { return std::uint64_t(static_cast<unsigned char>(p[k])) << (8 * k); };
    return byte(0) | byte(n / 2) | byte(n - 1);
}

// How many bytes of the word, from its lowest, are digits (8 when all are).
// A byte below '0' borrows from the bytes above it and one above '9' carries
// into them, so only bytes above the first non-digit can be marked wrongly.
int LeadingDigits(std::uint64_t word) noexcept
{
    constexpr std::uint64_t kTopBits = 0x8080808080808080;
    const std::uint64_t nonDigits = ((word - kZeroDigits) | (word + 0x4646464646464646)) & kTopBits;
    return nonDigits == 0 ? 8 : std::countr_zero(nonDigits) / 8;
}

// The number written by the word's lowest `count` bytes, all digits, 0 <
// count <= 8: the digits are moved to the top and '0's put below them, and
// then pairs, fours and all eight are combined in three multiplications.
std::uint64_t NumberOfDigits(std::uint64_t word, int count) noexcept
{
    const int shift = 8 * (8 - count);
    word = (word << shift) | (kZeroDigits & ((std::uint64_t(1) << shift) - 1));
    word = ((word & 0x0F0F0F0F0F0F0F0F) * (10 * 256 + 1)) >> 8;
    word = ((word & 0x00FF00FF00FF00FF) * (100 * 65536 + 1)) >> 16;
    return ((word & 0x0000FFFF0000FFFF) * ((std::uint64_t(10000) << 32) + 1)) >> 32;
}

// significand / 10^decimals when 5^decimals divides the significand: the
// quotient u, rounded once to a double, times 2^-decimals, which is exact.
// These are the decimals a double may hold exactly, and the ties.
bool DividesExactly(std::uint64_t significand, std::size_t decimals, double& value) noexcept
{
    const std::uint64_t power = kPowersOfFive[decimals];
    if (significand % power != 0)
        return false;
    const double scale = std::bit_cast<double>(static_cast<std::uint64_t>(kExponentBias - static_cast<int>(decimals))
                                               << kMantissaBits);
    value = static_cast<double>(significand / power) * scale;
    return true;
}

// significand / 10^decimals for significand > 0 and 0 < decimals <=
// kMostDecimals. The normalized significand w times the reciprocal T of
// 5^decimals, a 192-bit product L, lies below the exact product
// V = w 2^shift / 5^decimals by less than w. When adding w to L's bits below
// its round bit carries nothing into the round bit, V has the same 53 bits
// and round bit as L, and bits below its round bit that are neither all zero
// nor exactly half: no tie, so rounding L's bits half up gives the correctly
// rounded double.
// Else V may lie on a double or halfway between two, which needs 5^decimals
// to divide the significand; if it does not, the answer is left to
// std::from_chars.
bool LongQuotient(std::uint64_t significand, std::size_t decimals, double& value) noexcept
{
    const FivePowerReciprocal& reciprocal = kReciprocals[decimals];
    const int leadingZeros = std::countl_zero(significand);
    const std::uint64_t w = significand << leadingZeros;
    const Uint128 high = Uint128(w) * reciprocal.high;
    const Uint128 low = Uint128(w) * reciprocal.low;
    const std::uint64_t l0 = static_cast<std::uint64_t>(low);
    const Uint128 middle = (high & ~std::uint64_t(0)) + (low >> 64);
    const std::uint64_t l1 = static_cast<std::uint64_t>(middle);
    const std::uint64_t l2 = static_cast<std::uint64_t>(high >> 64) + static_cast<std::uint64_t>(middle >> 64);

    // L lies in [2^190, 2^192): its top 53 bits end 9 or 10 bits into l2's
    // low end, followed by the round bit, then the rest.
    const int top = static_cast<int>(l2 >> 63);
    const int restBits = 9 + top;
    const std::uint64_t restMask = (std::uint64_t(1) << restBits) - 1;
    const std::uint64_t rest2 = l2 & restMask;
    if ((rest2 == restMask && l1 == ~std::uint64_t(0) && l0 + w < l0) || (rest2 == 0 && l1 == 0 && l0 == 0))
        return DividesExactly(significand, decimals, value);
    std::uint64_t mantissa = (l2 >> (restBits + 1)) + ((l2 >> restBits) & 1);
    // value = mantissa 2^(bits below the mantissa - decimals - leadingZeros - shift)
    int exponent = restBits + 1 + 128 - static_cast<int>(decimals) - leadingZeros - reciprocal.shift;
    if (mantissa == kExactSignificand) {
        mantissa >>= 1;
        ++exponent;
    }
    const int biased = exponent + kMantissaBits + kExponentBias;
    if (biased < 1 || biased > kLargestBiasedExponent)
        return false;
    value = std::bit_cast<double>((static_cast<std::uint64_t>(biased) << kMantissaBits) |
                                  (mantissa & (kExactSignificand / 2 - 1)));
    return true;
}

// The digits of a number: its significand (wrapped past 19 significant
// digits, which the caller counts), where its digits start, the byte after
// its point (null without one) and where it ends.
struct DecimalText {
    std::uint64_t significand = 0;
    const char* first = nullptr;
    const char* point = nullptr;
    const char* stop = nullptr;
};

std::uint64_t LowBytes(int count) noexcept
{
    return (std::uint64_t(1) << (8 * count)) - 1;
}

// The shape of nearly every price and count: digits, and then, within the
// first eight bytes, a point and digits up to the cell's end. Every load is
// placed by the point alone, so none waits for the digits before it. False,
// having changed nothing, for any other text.
bool ReadCommonShape(const char* first, const char* end, DecimalText& number) noexcept
{
    const auto size = static_cast<std::size_t>(end - first);
    const std::uint64_t head = LoadUpToEight(first, std::min<std::size_t>(size, 8));
    const int whole = LeadingDigits(head);
    std::uint64_t significand = 0;
    if (static_cast<std::size_t>(whole) == size) {
        significand = NumberOfDigits(head, whole);
        number = {significand, first, nullptr, end};
        return true;
    }
    if (whole == 8 || ((head >> (8 * whole)) & 0xFF) != '.')
        return false;
    const char* const fraction = first + whole + 1;
    const auto decimals = static_cast<int>(end - fraction);
    if (size <= 8) {
        // The decimals are the bytes of head above the point: moved down
        // onto it, they join the whole digits in one number.
        const std::uint64_t above = decimals == 0 ? 0 : head >> (8 * (whole + 1));
        if (LeadingDigits(above) != decimals)
            return false;
        significand = NumberOfDigits((head & LowBytes(whole)) | (above << (8 * whole)), whole + decimals);
        number = {significand, first, fraction, end};
        return true;
    }
    if (size >= 16 && decimals > 8 && decimals <= 16) {
        // The decimals fill the cell's last word and part of the one before,
        // whose bytes before them are turned into '0's; the three words'
        // numbers add up at once.
        std::uint64_t middle = 0;
        std::uint64_t last = 0;
        std::memcpy(&middle, end - 16, sizeof middle);
        std::memcpy(&last, end - 8, sizeof last);
        const std::uint64_t before = LowBytes(16 - decimals);
        middle = (middle & ~before) | (kZeroDigits & before);
        if (LeadingDigits(middle) != 8 || LeadingDigits(last) != 8)
            return false;
        significand = NumberOfDigits(head, whole) * kPowersOfTen[static_cast<std::size_t>(decimals)] +
                      NumberOfDigits(middle, 8) * kPowersOfTen[8] + NumberOfDigits(last, 8);
        number = {significand, first, fraction, end};
        return true;
    }
    // Whole eights of decimals, then the last one to eight decimals read as
    // the cell's last eight bytes, those before them turned into '0's.
    significand = NumberOfDigits(head, whole);
    bool digitsOnly = true;
    const int eights = (decimals - 1) / 8;
    for (int k = 0; k < eights; ++k) {
        std::uint64_t word = 0;
        std::memcpy(&word, fraction + 8 * k, sizeof word);
        digitsOnly &= LeadingDigits(word) == 8;
        significand = significand * kPowersOfTen[8] + NumberOfDigits(word, 8);
    }
    const int last = decimals - 8 * eights;
    std::uint64_t word = 0;
    std::memcpy(&word, end - 8, sizeof word);
    const std::uint64_t before = LowBytes(8 - last);
    word = (word & ~before) | (kZeroDigits & before);
    if (!digitsOnly || LeadingDigits(word) != 8)
        return false;
    significand = significand * kPowersOfTen[static_cast<std::size_t>(last)] + NumberOfDigits(word, 8);
    number = {significand, first, fraction, end};
    return true;
}

// Any other text, up to eight bytes a step: the digits that start them, then
// a point (the first only) or the end of the number.
DecimalText ReadAnyShape(const char* first, const char* end) noexcept
{
    DecimalText number;
    number.first = first;
    const char* p = first;
    while (p != end) {
        const std::uint64_t word = LoadUpToEight(p, std::min<std::size_t>(8, static_cast<std::size_t>(end - p)));
        const int digits = LeadingDigits(word);
        if (digits != 0) {
            number.significand =
                number.significand * kPowersOfTen[static_cast<std::size_t>(digits)] + NumberOfDigits(word, digits);
            p += digits;
        }
        if (digits == 8)
            continue;
        if (p == end || *p != '.' || number.point)
            break;
        number.point = ++p;
    }
    number.stop = p;
    return number;
}

} // namespace

bool ZorDbCsvExactDecimal(const char* text, std::size_t length, double& value) noexcept
{
    const char* p = text;
    const char* const end = text + length;
    const bool negative = p != end && *p == '-';
    if (negative)
        ++p;
    if (p == end || !ZorDbCsvIsDigit(*p))
        return false;
    DecimalText number;
    if (!ReadCommonShape(p, end, number))
        number = ReadAnyShape(p, end);
    if (number.stop != end && (*number.stop == 'e' || *number.stop == 'E'))
        return false;
    const auto decimals = static_cast<std::size_t>(number.point ? number.stop - number.point : 0);
    std::size_t digits = static_cast<std::size_t>(number.stop - number.first) - (number.point ? 1 : 0);
    if (digits > kMostSignificantDigits) {
        // Zeros in front of the first significant digit add nothing to it.
        for (const char* q = number.first; q != number.stop && (*q == '0' || *q == '.'); ++q)
            digits -= *q == '0' ? 1 : 0;
    }
    if (digits > kMostSignificantDigits || decimals > kMostDecimals)
        return false;
    const std::uint64_t significand = number.significand;
    double magnitude = 0;
    if (significand <= kExactSignificand && decimals <= kMostExactPowerOfTen) {
        // Two exact doubles: their quotient is rounded once, to the nearest.
        magnitude = static_cast<double>(significand) / kExactPowersOfTen[decimals];
    } else if (decimals == 0) {
        // One rounding of the integer, to the nearest.
        magnitude = static_cast<double>(significand);
    } else if (significand == 0) {
        // Zero written with more decimals than the short quotient takes:
        // the long one normalizes its significand by its leading one bit.
        magnitude = 0;
    } else if (!LongQuotient(significand, decimals, magnitude)) {
        return false;
    }
    value = negative ? -magnitude : magnitude;
    return true;
}
