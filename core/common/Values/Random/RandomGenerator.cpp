#include "core/common/Values/Random/RandomGenerator.h"

#include "core/common/Object/Tracer.h"

#include <bit>
#include <cstring>

namespace {

constexpr uint64_t kSmallOperand = uint64_t{1} << 48;
// Attempts at a read position that follow the candidate sequence before the
// search falls back to walking the state.
constexpr uint64_t kSequenceAttempts = 1000;
// A walk this long means the state has fewer free words than positions.
constexpr uint64_t kSuspectAttempts = 1010;
constexpr uint64_t kStride = 5;

} // namespace

uint64_t CZorRandomGenerator::StateWordCount(uint64_t n) noexcept
{
    const uint64_t blocks = n / 20 + (n % 20 != 0 ? 1 : 0);
    return 5 * blocks + 1;
}

std::vector<uint32_t> CZorRandomGenerator::InitialState(const void* seed, uint64_t n)
{
    uint64_t count = StateWordCount(n);
    if (n == 0) {
        // Four read positions need at least six words to stay distinct.
        ZOR_TRACE();
        count = StateWordCount(1);
    }
    std::vector<unsigned char> bytes(4 * count, kPadByte);
    if (n > 0)
        std::memcpy(bytes.data(), seed, n);
    std::vector<uint32_t> words(count);
    for (uint64_t k = 0; k < count; ++k) {
        const unsigned char* p = bytes.data() + 4 * k;
        words[k] = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    }
    return words;
}

CZorRandomGenerator::CZorRandomGenerator(const void* seed, uint64_t n) : words_(InitialState(seed, n))
{
    const uint64_t count = words_.size();
    r_ = count - 1;
    const uint64_t rounds = count + count / 7;
    // Drawn only to stir the state; the values are not wanted.
    for (uint64_t k = 0; k < rounds; ++k)
        (void)Next32();
    scatter_ = true;
    // Stirred again, now scattering; the values are not wanted either.
    for (uint64_t k = 0; k < rounds; ++k)
        (void)Next32();
}

uint64_t CZorRandomGenerator::ChoosePosition(uint64_t& f, uint64_t x, uint64_t y, const uint64_t* chosen,
                                             int taken) noexcept
{
    const uint64_t count = words_.size();
    uint64_t candidate = 0;
    for (uint64_t attempt = 0;; ++attempt) {
        if (attempt < kSequenceAttempts) {
            candidate = f % count;
            f = f * x + y;
        } else {
            candidate = (candidate + 1) % count;
            if (attempt == kSuspectAttempts)
                ZOR_TRACE();
        }
        bool free = true;
        for (int k = 0; k < taken; ++k)
            free = free && chosen[k] != candidate;
        if (free)
            return candidate;
    }
}

uint32_t CZorRandomGenerator::Next32() noexcept
{
    const uint64_t count = words_.size();
    uint64_t x = uint64_t{words_[a_]} << 32 | words_[b_];
    if (x < kSmallOperand)
        x += kAddendX;
    x |= 1;
    uint64_t y = uint64_t{words_[c_]} << 32 | words_[d_];
    if (y < kSmallOperand)
        y += kAddendY;
    const uint64_t e = previous_ * x + y;

    if (!scatter_) {
        a_ = (a_ + kStride) % count;
        b_ = (b_ + kStride) % count;
        c_ = (c_ + kStride) % count;
        d_ = (d_ + kStride) % count;
        r_ = (r_ + kStride) % count;
    } else {
        r_ = (r_ + 1) % count;
        uint64_t f = e;
        uint64_t chosen[4] = {};
        for (int k = 0; k < 4; ++k)
            chosen[k] = ChoosePosition(f, x, y, chosen, k);
        a_ = chosen[0];
        b_ = chosen[1];
        c_ = chosen[2];
        d_ = chosen[3];
    }

    previous_ = e;
    words_[r_] += std::rotl(static_cast<uint32_t>(e), 16);
    ++steps_;
    return static_cast<uint32_t>(e >> 16);
}

uint64_t CZorRandomGenerator::Next64()
{
    const uint64_t high = Next32();
    return high << 32 | Next32();
}

bool CZorRandomGenerator::UniformOf(uint64_t bits, double& value) noexcept
{
    value = static_cast<double>(bits) / 18446744073709551616.0;
    return value < 1.0;
}

double CZorRandomGenerator::NextUniform()
{
    for (;;) {
        double value = 0;
        if (UniformOf(Next64(), value) && value >= 0.0)
            return value;
        // Exactly 1.0 is what rounding gives near 2^64; anything else is impossible.
        if (value != 1.0)
            ZOR_TRACE();
    }
}
