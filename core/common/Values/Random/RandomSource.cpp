/*
 * Builds each source's generator from its gathered seed and the frozen default seed, and fills the
 * entropy blocks that AddEntropy appends to that seed. The default seed is kept as 64-bit words
 * and turned into little-endian bytes at compile time, so its bytes do not depend on the host's
 * byte order. Entropy counts only if it is added before the first GetGenerator, which appends the
 * default seed and builds the generator once. A process-wide switch leaves every entropy block
 * zero so that tests can repeat their draws.
 */
#include "core/common/Values/Random/RandomSource.h"

#include "core/common/Object/Tracer.h"
#include "platform/Clock/Clock.h"
#include "platform/System/Entropy.h"

#include <array>
#include <atomic>

namespace {

// Produced once by SplitMix64 and frozen; stored as little-endian bytes.
constexpr std::array<uint64_t, ZorRandomSource::kDefaultSeedSize / 8> kDefaultSeedWords = {
    0x32c5a0cd69099b52, 0x6ce6ae8417afe090, 0x31ac578c74a09bb9, 0x69e57687d9e50a9b, 0x8dc513c60a921e8a,
    0xf9257e96d5ffe441, 0x756b640c5cd4f2bf, 0x94d35a1c7950477a, 0x5f9fe11e9327cd27, 0xfe1afbcbf527b2a5,
    0xbbe88df5985c8ed1, 0xd309264c8ca83ecb, 0x59b656fa0da9abe6, 0x60bbbb787dfa2a63, 0x041fe87ac69c93b0,
    0xb5c2efb916b78e85, 0x47fae0310892a25f, 0x38be6fcc0dd5dc86, 0xb059348a6c28d2b8, 0xce284b80e6bb81f4,
    0x35d3552ca0a40b28, 0x42736e0429a599c4, 0xd5c4d76cb5a7dcfc, 0xb762027909ce2327, 0x859b67747fc19c10,
    0x7d68627dc4f811bb, 0xfa96ece623169353, 0x9c12fec60565aa03, 0xc973f4671512dc46, 0x025c6d2bac7c5827,
    0x2395229bbefe6413, 0x0a2bfc816176d5a9, 0x2bf2ba41a014360e, 0x2036d7d118c8e822, 0x4491fda810945356,
    0x9eeabdc15497e554, 0xb3ee9609019114f9,
};

// Byte k is byte k % 8 of word k / 8, counted from the low end; for example, byte 9 is bits 8 to
// 15 of the second word.
constexpr std::array<unsigned char, ZorRandomSource::kDefaultSeedSize> SeedBytes()
{
    std::array<unsigned char, ZorRandomSource::kDefaultSeedSize> bytes{};
    for (size_t k = 0; k < bytes.size(); ++k)
        bytes[k] = static_cast<unsigned char>(kDefaultSeedWords[k / 8] >> (8 * (k % 8)));
    return bytes;
}

constexpr std::array<unsigned char, ZorRandomSource::kDefaultSeedSize> kDefaultSeed = SeedBytes();

// Set only by tests that need repeatable draws.
std::atomic<bool> fixedSeed{false};

// Entropy blocks made at the same instant on different threads still differ.
std::atomic<uint64_t> entropyCalls{0};

// Offsets within an entropy block.
constexpr size_t kCounterAt = 0;
constexpr size_t kCallAt = 8;
constexpr size_t kProcessAt = 16;
constexpr size_t kTimeAt = 24;
constexpr size_t kTickAt = 32;
constexpr size_t kStackAt = 36;
constexpr size_t kPoolAt = 44;
constexpr size_t kPoolWords = 506;

// The value is little-endian whatever the host: p[7] is shifted in first, so p[0] ends in the low
// byte.
uint64_t Load64(const unsigned char* p) noexcept
{
    uint64_t value = 0;
    for (int k = 7; k >= 0; --k)
        value = value << 8 | p[k];
    return value;
}

void Store64(unsigned char* p, uint64_t value) noexcept
{
    for (int k = 0; k < 8; ++k)
        p[k] = static_cast<unsigned char>(value >> (8 * k));
}

void Xor64(unsigned char* p, uint64_t value) noexcept
{
    Store64(p, Load64(p) ^ value);
}

} // namespace

std::span<const unsigned char, ZorRandomSource::kDefaultSeedSize> ZorRandomSource::DefaultSeed() noexcept
{
    return kDefaultSeed;
}

void ZorRandomSource::GetGenerator(CZorPtr<IZorRandomGenerator>& out)
{
    if (!generator_) {
        CZorPtr<CZorRandomGenerator> made;
        // Without entropy the default seed is used directly and seed_ stays empty. Otherwise the
        // default seed is appended just once, because later calls find generator_ already set.
        if (seed_.empty()) {
            made = ZorNew<CZorRandomGenerator>(kDefaultSeed.data(), kDefaultSeed.size());
        } else {
            seed_.insert(seed_.end(), kDefaultSeed.begin(), kDefaultSeed.end());
            made = ZorNew<CZorRandomGenerator>(seed_.data(), seed_.size());
        }
        generator_ = std::move(made);
    }
    out = generator_;
}

double ZorRandomSource::NextUniform()
{
    CZorPtr<IZorRandomGenerator> generator;
    GetGenerator(generator);
    return generator->NextUniform();
}

bool XZorRandWin::SetFixedSeed(bool fixed) noexcept
{
    return fixedSeed.exchange(fixed);
}

void XZorRandWin::AddEntropy(ZorRandomSource& source)
{
    std::vector<unsigned char>& seed = source.seed_;
    const size_t start = seed.size();
    // The fixed block is all zeros: the default seed behind it still mixes.
    seed.resize(start + kEntropyBlockSize);
    if (fixedSeed.load())
        return;
    // This pointer is taken only after the resize, because the resize may move the vector's bytes.
    unsigned char* block = seed.data() + start;

    Store64(block + kCounterAt, zor::platform::PerformanceCounter());
    // The block is still zero here, so XOR leaves each value as given. The counter gives 1 on the
    // first call and a new value on each later call.
    Xor64(block + kCallAt, entropyCalls.fetch_add(1) + 1);
    Xor64(block + kProcessAt, zor::platform::ProcessId());
    Store64(block + kTimeAt, zor::platform::SystemTimeAsFileTime());
    // Only the low 32 bits of the tick count are kept, in bytes 32 to 35.
    const auto tick = static_cast<uint32_t>(zor::platform::TickCountMilliseconds());
    for (int k = 0; k < 4; ++k)
        block[kTickAt + k] = static_cast<unsigned char>(tick >> (8 * k));
    const int local = 0;
    Store64(block + kStackAt, reinterpret_cast<uintptr_t>(&local));

    // A heap block, so that its address adds the heap's layout to the stack's.
    std::vector<uint64_t> pool(kPoolWords);
    unsigned char* words = block + kPoolAt;
    Store64(words, reinterpret_cast<uintptr_t>(pool.data()));
    // On failure the block keeps the fields above and the pool's address, and its remaining bytes
    // stay zero.
    if (!zor::platform::FillRandomBytes(pool.data(), pool.size() * sizeof(uint64_t))) {
        ZOR_TRACE();
        return;
    }
    // The words are added rather than stored, so the pool's address mixes with the first random
    // word. The 506 words end at byte 4092, which leaves the block's last 4 bytes zero.
    for (size_t k = 0; k < kPoolWords; ++k)
        Store64(words + 8 * k, Load64(words + 8 * k) + pool[k]);
}
