// ZorRandomSource: the stack-held record through which every user obtains a
// generator. Without entropy its generator comes from the built-in default
// seed alone and gives the same sequence in every process; with
// XZorRandWin::AddEntropy the machine's entropy goes in front of that seed.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/Random/RandomGenerator.h"

#include <cstdint>
#include <span>
#include <vector>

class ZorRandomSource {
public:
    static constexpr uint64_t kDefaultSeedSize = 296;

    ZorRandomSource() = default;
    ZorRandomSource(const ZorRandomSource&) = delete;
    ZorRandomSource& operator=(const ZorRandomSource&) = delete;

    // The generator, made on the first call from the gathered seed followed
    // by the default seed; later calls give the same one.
    void GetGenerator(CZorPtr<IZorRandomGenerator>& out);
    double NextUniform();

    // The seed gathered so far: empty until entropy is added; from the first
    // GetGenerator on it ends with the default seed.
    std::span<const unsigned char> GetSeed() const noexcept { return seed_; }

    // Fixed for all time: the sequences that users may have stored or
    // compared depend on it.
    static std::span<const unsigned char, kDefaultSeedSize> DefaultSeed() noexcept;

private:
    friend struct XZorRandWin;

    // Declared in this order so the seed goes before the generator.
    CZorPtr<IZorRandomGenerator> generator_;
    std::vector<unsigned char> seed_;
};

struct XZorRandWin {
    static constexpr uint64_t kEntropyBlockSize = 4096;

    // Appends one block of machine entropy to the source's seed. Only calls
    // made before the first GetGenerator matter. Under the fixed-seed switch
    // the block is the same fixed one at every call instead.
    static void AddEntropy(ZorRandomSource& source);

    // The fixed-seed switch for the whole process, off by default, so that
    // tests can repeat every draw whichever thread draws first; returns its
    // previous state.
    static bool SetFixedSeed(bool fixed) noexcept;
};

// The fixed-seed switch on while it lives, back to its previous state after.
class ZorScopedFixedSeed {
public:
    ZorScopedFixedSeed() noexcept : previous_(XZorRandWin::SetFixedSeed(true)) {}
    ~ZorScopedFixedSeed() { XZorRandWin::SetFixedSeed(previous_); }
    ZorScopedFixedSeed(const ZorScopedFixedSeed&) = delete;
    ZorScopedFixedSeed& operator=(const ZorScopedFixedSeed&) = delete;

private:
    bool previous_;
};
