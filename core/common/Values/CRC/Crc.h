// XZorCrc: the library's own 64-bit eight-lane checksum, a fingerprint that
// two pieces of data can be compared by. The state lives with the caller.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"

#include <array>
#include <cstdint>

struct XZorCrc {
    // Word 0 is the lane count, words 1 to 8 the lanes S1 to S8.
    using State = std::array<uint64_t, 9>;
    static constexpr uint64_t kLanes = 8;

    static constexpr State NewState() noexcept { return {kLanes, 0, 0, 0, 0, 0, 0, 0, 0}; }

    // Whole little-endian words first, then any 1 to 7 bytes left as one
    // zero-filled word under multipliers of their own. The count itself is
    // not folded, so a split that is not a multiple of 8 folds differently.
    static void Add(State& state, const void* bytes, uint64_t n) noexcept;
    // A block's elements are added to the lanes, not mixed; no block and an
    // empty block each fold a marker word of their own.
    static void AddKey(State& state, IZorBlockInteger* block) noexcept;
    // S1 inverted, then S2 to S8; the state may be folded further.
    static void Result(const State& state, CZorPtr<IZorBlockInteger>& out);
};
