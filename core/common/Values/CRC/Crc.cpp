/*
 * Folds byte runs and integer blocks into a nine-word state the caller holds, then turns that
 * state into an eight-element integer block. Add cuts bytes into little-endian words and mixes
 * each one through Fold, which moves every lane into its neighbour. AddKey instead adds block
 * elements straight onto the lanes. Word 0 is never changed here; only Result checks it.
 */
#include "core/common/Values/CRC/Crc.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/Blocks/BlockBuilders.h"

namespace {

struct Multipliers {
    uint64_t k1, k2, k3, k4;
};

constexpr Multipliers kWordMultipliers{0x7fa4b36965ac6193, 0xb1f0f20fd82b9327, 0xe75cbe431904d63f, 0x564319bd634db859};
constexpr Multipliers kTailMultipliers{0xb567ba3f04567ebb, 0xf70662c389b0d665, 0x6c0d1b7f4c1f01a7, 0xd12f85f7b5f15b59};

constexpr uint64_t kNoBlockWord = 0x3a1fcd703b2d4e59;
constexpr uint64_t kEmptyBlockWord = 0xdaa9e0164f05f658;

// Each lane takes the next lane's old value, and S8 takes S1. Odd lanes multiply it and add v;
// even lanes add a power of v. All of it wraps mod 2^64. For v = 2, S2 becomes old S3 + 4 + 8.
void Fold(XZorCrc::State& s, uint64_t v, const Multipliers& k) noexcept
{
    const uint64_t v2 = v * v;
    const uint64_t v3 = v2 * v;
    const uint64_t v4 = v3 * v;
    const uint64_t v5 = v4 * v;
    const XZorCrc::State old = s;
    s[1] = old[2] * k.k1 + v;
    s[2] = old[3] + v2 + 8;
    s[3] = old[4] * k.k2 + v;
    s[4] = old[5] + v3;
    s[5] = old[6] * k.k3 + v;
    s[6] = old[7] + v4;
    s[7] = old[8] * k.k4 + v;
    s[8] = old[1] + v5;
}

// Little-endian whatever the host, so a fingerprint means the same everywhere.
uint64_t LoadWord(const unsigned char* p, uint64_t count) noexcept
{
    uint64_t value = 0;
    for (uint64_t k = count; k > 0; --k)
        value = value << 8 | p[k - 1];
    return value;
}

} // namespace

void XZorCrc::Add(State& state, const void* bytes, uint64_t n) noexcept
{
    const auto* p = static_cast<const unsigned char*>(bytes);
    // For n = 13, one whole word and one 5-byte tail word are folded. For n = 0 nothing is folded
    // and the state is left as it was.
    const uint64_t whole = n / 8;
    for (uint64_t k = 0; k < whole; ++k)
        Fold(state, LoadWord(p + 8 * k, 8), kWordMultipliers);
    const uint64_t tail = n % 8;
    if (tail > 0)
        Fold(state, LoadWord(p + 8 * whole, tail), kTailMultipliers);
}

void XZorCrc::AddKey(State& state, IZorBlockInteger* block) noexcept
{
    if (!block) {
        Fold(state, kNoBlockWord, kWordMultipliers);
        return;
    }
    const uint64_t count = block->GetCount();
    if (count == 0) {
        Fold(state, kEmptyBlockWord, kWordMultipliers);
        return;
    }
    for (uint64_t i = 0; i < count; ++i) {
        auto value = static_cast<uint64_t>(block->Get(i));
        if (i == 0)
            value = ~value;
        // Element 9 lands on lane 2 again, since 1 + 9 % 8 = 2, and the sum wraps.
        state[1 + i % kLanes] += value;
    }
}

void XZorCrc::Result(const State& state, CZorPtr<IZorBlockInteger>& out)
{
    // A state not made by NewState is traced but still turned into a result.
    if (state[0] != kLanes)
        ZOR_TRACE();
    XZorBlockInteger::Builder b;
    XZorBlockInteger::New(b, kLanes);
    b->Set(0, static_cast<int64_t>(~state[1]));
    for (uint64_t i = 1; i < kLanes; ++i)
        b->Set(i, static_cast<int64_t>(state[1 + i]));
    XZorBlockInteger::Freeze(b, out);
}
