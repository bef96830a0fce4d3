// The library's own pseudo-random generator. All of its entropy comes from
// the seed bytes: two generators built from the same bytes give the same
// sequence, whatever the process or machine.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"

#include <cstdint>
#include <vector>

struct IZorRandomGenerator : IZorBase {
    ZOR_INTERFACE(IZorRandomGenerator, IZorBase, 0xcacccf7d162db601)

    // Two 32-bit steps, the first one in the high half.
    virtual uint64_t Next64() = 0;
    // In [0, 1): Next64 / 2^64, drawn again when rounding gives 1.0.
    virtual double NextUniform() = 0;
};

class CZorRandomGenerator final : public CZorBaseImpl<CZorObject, IZorRandomGenerator> {
public:
    static constexpr uint64_t kClassId = 0x318c3ba5157c19b5;

    // Added to a mixing operand whose top 16 bits are zero, so that a state
    // of mostly zero words still mixes; frozen, since they shape every
    // sequence the library has ever produced.
    static constexpr uint64_t kAddendX = 0x9e3779b97f4a7c15;
    static constexpr uint64_t kAddendY = 0xc2b2ae3d27d4eb4f;
    static constexpr unsigned char kPadByte = 0x15;

    // Seeded from n bytes and warmed up. An empty seed is not supported
    // (traced; it is taken as one padding-only state).
    CZorRandomGenerator(const void* seed, uint64_t n);

    uint64_t GetClassId() override { return kClassId; }

    uint64_t Next64() override;
    double NextUniform() override;

    // One step: bits 16 to 47 of the new mix value.
    uint32_t Next32() noexcept;

    // The words a seed of n bytes is spread over: 5 per started 20 bytes, plus
    // one, so that at least 4 bytes of padding follow the seed.
    static uint64_t StateWordCount(uint64_t n) noexcept;
    // The state before the warm-up: the seed bytes, then padding bytes, read
    // as little-endian words.
    static std::vector<uint32_t> InitialState(const void* seed, uint64_t n);
    // The uniform value of 64 random bits; false when rounding reaches 1.0
    // and the caller has to draw again.
    static bool UniformOf(uint64_t bits, double& value) noexcept;

    uint64_t GetStateWordCount() const noexcept { return words_.size(); }
    // Steps taken since construction, the warm-up included.
    uint64_t GetStepCount() const noexcept { return steps_; }

private:
    ~CZorRandomGenerator() override = default;

    // Picks a read position from the candidate sequence that differs from
    // the `taken` positions chosen before it in this step.
    uint64_t ChoosePosition(uint64_t& f, uint64_t x, uint64_t y, const uint64_t* chosen, int taken) noexcept;

    std::vector<uint32_t> words_;
    uint64_t previous_ = 0;
    uint64_t a_ = 0;
    uint64_t b_ = 1;
    uint64_t c_ = 2;
    uint64_t d_ = 3;
    uint64_t r_ = 0;
    bool scatter_ = false;
    uint64_t steps_ = 0;
};
