// What the block classes share: the stored body (count, then the words), the
// hash fold, and the element-wise orders. Internal to the block units.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"

#include <bit>
#include <cstdint>
#include <optional>

namespace ZorBlockShared {

// h = class id + count, then h = h * m + the word's bit pattern for each
// word, m being 19 for every word, or 19, 17, 13, 7 in turn when cycling.
template <class Word>
uint64_t Hash(uint64_t classId, uint64_t count, const Word* words, uint64_t wordCount, bool cycling) noexcept
{
    static constexpr uint64_t kMultipliers[] = {19, 17, 13, 7};
    uint64_t hash = classId + count;
    for (uint64_t i = 0; i < wordCount; ++i)
        hash = hash * (cycling ? kMultipliers[i % 4] : 19) + std::bit_cast<uint64_t>(words[i]);
    return hash;
}

// Integers by WriteInteger, doubles by WriteReal, bool words by WriteUInteger.
[[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out, uint64_t count, const int64_t* words,
                                        uint64_t wordCount, uint64_t countSite, uint64_t elementSite);
[[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out, uint64_t count, const double* words,
                                        uint64_t wordCount, uint64_t countSite, uint64_t elementSite);
[[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out, uint64_t count, const uint64_t* words,
                                        uint64_t wordCount, uint64_t countSite, uint64_t elementSite);

// Reads the count and refuses one whose words the stream cannot hold (8 bytes
// a word) before anything is allocated for it.
[[nodiscard]] CZorPtr<IZorRc> ReadCount(IZorDataStreamI& in, bool packed, uint64_t countSite, uint64_t& count);

[[nodiscard]] CZorPtr<IZorRc> ReadWords(IZorDataStreamI& in, int64_t* words, uint64_t wordCount, uint64_t elementSite);
[[nodiscard]] CZorPtr<IZorRc> ReadWords(IZorDataStreamI& in, double* words, uint64_t wordCount, uint64_t elementSite);
[[nodiscard]] CZorPtr<IZorRc> ReadWords(IZorDataStreamI& in, uint64_t* words, uint64_t wordCount, uint64_t elementSite);

// Class ids first, then the elements as signed numbers, then the counts.
int64_t CompareIntegers(IZorBlockInteger& self, uint64_t classId, IZorClassId* other) noexcept;
// Element-wise orders against any block that answers the interface (the V
// interface when onlyResizable); nullopt when other does not answer it.
std::optional<int64_t> CompareReals(IZorBlockReal& self, IZorClassId* other, bool onlyResizable) noexcept;
std::optional<int64_t> CompareBools(IZorBlockBool& self, IZorClassId* other) noexcept;

} // namespace ZorBlockShared
