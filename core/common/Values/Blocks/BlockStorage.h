// The two storage schemes behind the block classes. Elements are kept as
// 64-bit words: one word per integer or double, or 64 bools packed into a word
// (element i is bit i mod 64 of word i / 64, bit 0 the least significant).
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <utility>

namespace ZorBlockStorage {

constexpr uint64_t WordsFor(uint64_t count, bool packed) noexcept
{
    return packed ? count / 64 + (count % 64 != 0 ? 1 : 0) : count;
}

// Clears the bits of element `from` and above in the words of a packed block.
template <class Word>
void ClearBitsFrom(Word* words, uint64_t wordCount, uint64_t from) noexcept
{
    uint64_t word = from / 64;
    if (from % 64 != 0 && word < wordCount) {
        words[word] &= (Word{1} << (from % 64)) - 1;
        ++word;
    }
    std::fill(words + std::min(word, wordCount), words + wordCount, Word{0});
}

} // namespace ZorBlockStorage

// The fixed and M blocks: object, count and words in one block, sized once.
// The count never changes; only the code holding the class sets elements.
template <class IM, class Word, bool Packed>
class CZorFixedBlock : public CZorBaseImpl<CZorObject, IM, IZorDataStreamable> {
public:
    uint64_t GetCount() override { return count_; }

    uint64_t WordCount() const noexcept { return ZorBlockStorage::WordsFor(count_, Packed); }
    // The words live right behind the object; the classes built on this add no fields.
    Word* Words() noexcept { return reinterpret_cast<Word*>(this + 1); }

    struct Slots {
        uint64_t words;
    };
    static void* operator new(std::size_t size, Slots slots)
    {
        constexpr uint64_t kMax = std::numeric_limits<std::size_t>::max();
        if (slots.words > (kMax - size) / sizeof(Word))
            throw std::bad_alloc();
        return ::operator new(size + slots.words * sizeof(Word));
    }
    static void operator delete(void* block, Slots) noexcept { ::operator delete(block); }
    static void operator delete(void* block) noexcept { ::operator delete(block); }

protected:
    explicit CZorFixedBlock(uint64_t count) noexcept : count_(count) { std::fill_n(Words(), WordCount(), Word{}); }
    ~CZorFixedBlock() override = default;

    // A new block of class Derived with count zero elements.
    template <class Derived>
    static CZorPtr<Derived> Make(uint64_t count)
    {
        static_assert(sizeof(Derived) == sizeof(CZorFixedBlock));
        return CZorPtr<Derived>(new (Slots{ZorBlockStorage::WordsFor(count, Packed)}) Derived(count));
    }

private:
    uint64_t count_;
};

// The words of a V block: exactly as many as the count needs, none for 0, so
// every change of size reallocates.
template <class Word, bool Packed>
class CZorBlockWords {
public:
    CZorBlockWords() noexcept = default;
    CZorBlockWords(const CZorBlockWords&) = delete;
    CZorBlockWords& operator=(const CZorBlockWords&) = delete;
    ~CZorBlockWords() { std::free(words_); }

    uint64_t Count() const noexcept { return count_; }
    uint64_t WordCount() const noexcept { return ZorBlockStorage::WordsFor(count_, Packed); }
    Word* Words() noexcept { return words_; }

    // Keeps the first elements; those added read zero (false). When the storage
    // cannot be had the block drops to count 0 with no storage and false comes back.
    bool Resize(uint64_t count) noexcept
    {
        if (count == count_ && !Packed)
            return true;
        const uint64_t oldWords = WordCount();
        const uint64_t newWords = ZorBlockStorage::WordsFor(count, Packed);
        if (newWords != oldWords) {
            if (newWords == 0) {
                std::free(std::exchange(words_, nullptr));
            } else {
                // No allocation can exceed the largest object size, so do not ask.
                if (newWords > static_cast<uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()) / sizeof(Word))
                    return Drop();
                void* grown = std::realloc(words_, static_cast<std::size_t>(newWords * sizeof(Word)));
                if (!grown)
                    return Drop();
                words_ = static_cast<Word*>(grown);
                std::fill(words_ + std::min(oldWords, newWords), words_ + newWords, Word{});
            }
        }
        const uint64_t kept = std::min(count, count_);
        count_ = count;
        // Loaded words may carry bits past their count; none may show up as added elements.
        if constexpr (Packed)
            ZorBlockStorage::ClearBitsFrom(words_, newWords, kept);
        return true;
    }

private:
    bool Drop() noexcept
    {
        std::free(std::exchange(words_, nullptr));
        count_ = 0;
        return false;
    }

    Word* words_ = nullptr;
    uint64_t count_ = 0;
};
