/*
 * Holds the serialization and ordering helpers behind the block classes. The WriteWord and
 * ReadWord overloads pick the stream call by word type. SerializeWords and ReadAll loop those
 * calls over a block's words and stack the caller's site on the first failure. A loader must call
 * ReadCount before it allocates. The compare functions walk the elements up to the shorter count
 * and settle ties on the counts.
 */
#include "core/common/Values/Blocks/BlockShared.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Values/Blocks/BlockStorage.h"

#include <algorithm>

namespace ZorBlockShared {

namespace {

CZorPtr<IZorRc> WriteWord(IZorDataStreamO& out, int64_t word)
{
    return out.WriteInteger(word);
}
CZorPtr<IZorRc> WriteWord(IZorDataStreamO& out, double word)
{
    return out.WriteReal(word);
}
CZorPtr<IZorRc> WriteWord(IZorDataStreamO& out, uint64_t word)
{
    return out.WriteUInteger(word);
}

CZorPtr<IZorRc> ReadWord(IZorDataStreamI& in, int64_t& word)
{
    return in.ReadInteger(word);
}
CZorPtr<IZorRc> ReadWord(IZorDataStreamI& in, double& word)
{
    return in.ReadReal(word);
}
CZorPtr<IZorRc> ReadWord(IZorDataStreamI& in, uint64_t& word)
{
    return in.ReadUInteger(word);
}

template <class Word>
CZorPtr<IZorRc> SerializeWords(IZorDataStreamO& out, uint64_t count, const Word* words, uint64_t wordCount,
                               uint64_t countSite, uint64_t elementSite)
{
    // The element count goes out, not the word count: a packed bool block of 70 elements writes
    // 70, then two words.
    if (auto rc = out.WriteUInteger(count))
        return ZorRcStack(countSite, rc);
    for (uint64_t i = 0; i < wordCount; ++i) {
        // Writing stops at the first failing word; the words already written stay in the stream.
        if (auto rc = WriteWord(out, words[i]))
            return ZorRcStack(elementSite, rc);
    }
    return nullptr;
}

template <class Word>
CZorPtr<IZorRc> ReadAll(IZorDataStreamI& in, Word* words, uint64_t wordCount, uint64_t elementSite)
{
    for (uint64_t i = 0; i < wordCount; ++i) {
        // The words read before a failure stay in the caller's buffer.
        if (auto rc = ReadWord(in, words[i]))
            return ZorRcStack(elementSite, rc);
    }
    return nullptr;
}

} // namespace

CZorPtr<IZorRc> Serialize(IZorDataStreamO& out, uint64_t count, const int64_t* words, uint64_t wordCount,
                          uint64_t countSite, uint64_t elementSite)
{
    return SerializeWords(out, count, words, wordCount, countSite, elementSite);
}

CZorPtr<IZorRc> Serialize(IZorDataStreamO& out, uint64_t count, const double* words, uint64_t wordCount,
                          uint64_t countSite, uint64_t elementSite)
{
    return SerializeWords(out, count, words, wordCount, countSite, elementSite);
}

CZorPtr<IZorRc> Serialize(IZorDataStreamO& out, uint64_t count, const uint64_t* words, uint64_t wordCount,
                          uint64_t countSite, uint64_t elementSite)
{
    return SerializeWords(out, count, words, wordCount, countSite, elementSite);
}

CZorPtr<IZorRc> ReadCount(IZorDataStreamI& in, bool packed, uint64_t countSite, uint64_t& count)
{
    if (auto rc = in.ReadUInteger(count))
        return ZorRcStack(countSite, rc);
    // Dividing the remaining bytes avoids the overflow that multiplying by 8 could hit. With 20
    // bytes left, 20 / 8 = 2 words fit, so an unpacked count of 3 is refused, while a packed count
    // of up to 128 passes.
    if (ZorBlockStorage::WordsFor(count, packed) > in.GetRemaining() / 8)
        return ZorRcStack(countSite, ZorRcNew(ZOR_SITE("BlockShared.cpp:CountBeyondData"), ZorErrBadData, count));
    return nullptr;
}

CZorPtr<IZorRc> ReadWords(IZorDataStreamI& in, int64_t* words, uint64_t wordCount, uint64_t elementSite)
{
    return ReadAll(in, words, wordCount, elementSite);
}

CZorPtr<IZorRc> ReadWords(IZorDataStreamI& in, double* words, uint64_t wordCount, uint64_t elementSite)
{
    return ReadAll(in, words, wordCount, elementSite);
}

CZorPtr<IZorRc> ReadWords(IZorDataStreamI& in, uint64_t* words, uint64_t wordCount, uint64_t elementSite)
{
    return ReadAll(in, words, wordCount, elementSite);
}

int64_t CompareIntegers(IZorBlockInteger& self, uint64_t classId, IZorClassId* other) noexcept
{
    const auto id = CZorPtr<IZorClassId>::Query(other);
    // An object without a class id orders before this block.
    if (!id)
        return 1;
    // Different class ids decide before any element is read, so integer blocks of different
    // classes never compare by content.
    if (const int64_t order = ZorComparable::CompareUnsigned(classId, id->GetClassId()))
        return order;
    const auto that = CZorPtr<IZorBlockInteger>::Query(other);
    if (!that) {
        // Our class id on something that is no integer block.
        ZOR_TRACE();
        return 1;
    }
    const uint64_t mine = self.GetCount();
    const uint64_t theirs = that->GetCount();
    // The elements compare as signed values: {1, 5} against {1, 3} returns 1 at index 1, and {1,
    // 2} against {1, 2, 0} falls through to the counts.
    for (uint64_t i = 0, common = std::min(mine, theirs); i < common; ++i) {
        const int64_t a = self.Get(i);
        const int64_t b = that->Get(i);
        if (a != b)
            return a > b ? 1 : -1;
    }
    return ZorComparable::CompareUnsigned(mine, theirs);
}

std::optional<int64_t> CompareReals(IZorBlockReal& self, IZorClassId* other, bool onlyResizable) noexcept
{
    CZorPtr<IZorBlockReal> that;
    // With onlyResizable, only IZorBlockRealV objects are accepted; the result is held as
    // IZorBlockReal, so the loop below serves both cases.
    if (onlyResizable)
        that = CZorPtr<IZorBlockRealV>::Query(other);
    else
        that = CZorPtr<IZorBlockReal>::Query(other);
    // Returning nullopt leaves the fallback order and the trace to the caller.
    if (!that)
        return std::nullopt;
    const uint64_t mine = self.GetCount();
    const uint64_t theirs = that->GetCount();
    for (uint64_t i = 0, common = std::min(mine, theirs); i < common; ++i) {
        const double a = self.Get(i);
        const double b = that->Get(i);
        // Equal elements, or a NaN on either side, leave it to the next one.
        if (a > b)
            return 1;
        if (a < b)
            return -1;
    }
    return ZorComparable::CompareUnsigned(mine, theirs);
}

std::optional<int64_t> CompareBools(IZorBlockBool& self, IZorClassId* other) noexcept
{
    const auto that = CZorPtr<IZorBlockBool>::Query(other);
    if (!that)
        return std::nullopt;
    const uint64_t mine = self.GetCount();
    const uint64_t theirs = that->GetCount();
    for (uint64_t i = 0, common = std::min(mine, theirs); i < common; ++i) {
        const bool a = self.Get(i);
        const bool b = that->Get(i);
        // At the first differing element, a true on this side returns 1, so false orders before
        // true.
        if (a != b)
            return a ? 1 : -1;
    }
    return ZorComparable::CompareUnsigned(mine, theirs);
}

} // namespace ZorBlockShared
