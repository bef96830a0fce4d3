/*
 * Holds fixed, M and V blocks of doubles. Fixed and M blocks keep their count and words in one
 * allocation from CZorFixedBlock, and the LoadFixed template fills them. The V block owns a
 * CZorBlockWords that Resize reallocates. All three write the same body through ZorBlockShared
 * (the count, then each double by WriteReal). Each loader reads that body back only after
 * ReadCount has checked the count against the bytes left in the stream.
 */
#include "core/common/Values/Blocks/BlockReal.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Values/Blocks/BlockShared.h"

namespace {

// Reads the count, then the words, into a new zero-filled Block, and assigns out only on success,
// so a failed read leaves out as it was. A count of 0 reads no words and gives an empty block.
template <class Block>
CZorPtr<IZorRc> LoadFixed(IZorDataStreamI& in, CZorPtr<CZorBlockReal>& out, uint64_t countSite, uint64_t elementSite)
{
    uint64_t count = 0;
    if (auto rc = ZorBlockShared::ReadCount(in, false, countSite, count))
        return rc;
    CZorPtr<CZorBlockReal> block = Block::New(count);
    if (auto rc = ZorBlockShared::ReadWords(in, block->Words(), block->WordCount(), elementSite))
        return rc;
    out = std::move(block);
    return nullptr;
}

constexpr uint64_t kMLoadCount = ZOR_SITE("BlockReal.cpp:CZorBlockRealM.Load.Count");
constexpr uint64_t kMLoadElements = ZOR_SITE("BlockReal.cpp:CZorBlockRealM.Load.Elements");

} // namespace

// ---------------------------------------------------------------- CZorBlockReal

void* CZorBlockReal::QueryInterface(uint64_t iid)
{
    // This id is refused before the base lookup, which is built on IZorBlockRealM, so a plain
    // fixed block is not handed out as settable; CZorBlockRealM answers this id itself before it
    // calls here.
    if (iid == IZorBlockRealM::kIid)
        return nullptr;
    return CZorFixedBlock::QueryInterface(iid);
}

int64_t CZorBlockReal::Compare(IZorClassId* other)
{
    // Any object that answers IZorBlockReal is compared by content; only other objects fall
    // through to the class-id order.
    if (const auto order = ZorBlockShared::CompareReals(*this, other, false))
        return *order;
    ZOR_TRACE();
    return ZorComparable::CompareClassIds(static_cast<IZorBlockReal*>(this), other);
}

uint64_t CZorBlockReal::Hash()
{
    // GetClassId is virtual, so an M block hashes with its own class id and differs from a fixed
    // block holding the same doubles; this fold does not cycle, unlike the V block's.
    return ZorBlockShared::Hash(GetClassId(), GetCount(), Words(), WordCount(), false);
}

double CZorBlockReal::Get(uint64_t index)
{
    // An index equal to the count is already past the end: with count 3, Get(3) traces and returns
    // 0.0.
    if (index >= GetCount()) {
        ZOR_TRACE();
        return 0.0;
    }
    return Words()[index];
}

void CZorBlockReal::Set(uint64_t index, double value)
{
    if (index >= GetCount()) {
        ZOR_TRACE();
        return;
    }
    Words()[index] = value;
}

CZorPtr<IZorRc> CZorBlockReal::Serialize(IZorDataStreamO& out)
{
    return ZorBlockShared::Serialize(out, GetCount(), Words(), WordCount(),
                                     ZOR_SITE("BlockReal.cpp:CZorBlockReal.Serialize.Count"),
                                     ZOR_SITE("BlockReal.cpp:CZorBlockReal.Serialize.Elements"));
}

CZorPtr<IZorRc> CZorBlockReal::Load(IZorDataStreamI& in, IZorIntegerMap*, CZorPtr<IZorBase>& out)
{
    CZorPtr<CZorBlockReal> block;
    if (auto rc = LoadFixed<CZorBlockReal>(in, block, ZOR_SITE("BlockReal.cpp:CZorBlockReal.Load.Count"),
                                           ZOR_SITE("BlockReal.cpp:CZorBlockReal.Load.Elements")))
        return rc;
    // The block is handed out through the read-only interface, matching what QueryInterface
    // allows.
    out.Assign(static_cast<IZorBlockReal*>(block.Get()));
    return nullptr;
}

// ---------------------------------------------------------------- CZorBlockRealM

void* CZorBlockRealM::QueryInterface(uint64_t iid)
{
    if (iid == IZorBlockRealM::kIid)
        return static_cast<IZorBlockRealM*>(this);
    return CZorBlockReal::QueryInterface(iid);
}

CZorPtr<IZorRc> CZorBlockRealM::Serialize(IZorDataStreamO& out)
{
    return ZorBlockShared::Serialize(out, GetCount(), Words(), WordCount(),
                                     ZOR_SITE("BlockReal.cpp:CZorBlockRealM.Serialize.Count"),
                                     ZOR_SITE("BlockReal.cpp:CZorBlockRealM.Serialize.Elements"));
}

CZorPtr<IZorRc> CZorBlockRealM::Load(IZorDataStreamI& in, IZorIntegerMap*, CZorPtr<IZorBase>& out)
{
    CZorPtr<IZorBlockRealM> block;
    if (auto rc = Load(in, block))
        return rc;
    out.Assign(block.Get());
    return nullptr;
}

CZorPtr<IZorRc> CZorBlockRealM::Load(IZorDataStreamI& in, CZorPtr<IZorBlockRealM>& out)
{
    CZorPtr<CZorBlockReal> block;
    if (auto rc = LoadFixed<CZorBlockRealM>(in, block, kMLoadCount, kMLoadElements))
        return rc;
    // The block was made by CZorBlockRealM::New, and that class's QueryInterface answers the M
    // interface.
    out = CZorPtr<IZorBlockRealM>::Query(block);
    return nullptr;
}

// ---------------------------------------------------------------- CZorBlockRealV

CZorBlockRealV::CZorBlockRealV(uint64_t count) noexcept
{
    // When the allocation fails, the words stay empty at count 0, and Load detects this by
    // comparing GetCount with the count it asked for.
    if (!words_.Resize(count))
        ZOR_TRACE();
}

int64_t CZorBlockRealV::Compare(IZorClassId* other)
{
    if (const auto order = ZorBlockShared::CompareReals(*this, other, true))
        return *order;
    ZOR_TRACE();
    return ZorComparable::CompareClassIds(static_cast<IZorBlockRealV*>(this), other);
}

uint64_t CZorBlockRealV::Hash()
{
    return ZorBlockShared::Hash(kClassId, words_.Count(), words_.Words(), words_.WordCount(), true);
}

double CZorBlockRealV::Get(uint64_t index)
{
    if (index >= words_.Count()) {
        ZOR_TRACE();
        return 0.0;
    }
    return words_.Words()[index];
}

void CZorBlockRealV::Set(uint64_t index, double value)
{
    if (index >= words_.Count()) {
        ZOR_TRACE();
        return;
    }
    words_.Words()[index] = value;
}

void CZorBlockRealV::Resize(uint64_t count)
{
    // A failed reallocation leaves the block empty rather than at its old size; the trace is the
    // only sign, because Resize returns nothing.
    if (!words_.Resize(count))
        ZOR_TRACE();
}

CZorPtr<IZorRc> CZorBlockRealV::Serialize(IZorDataStreamO& out)
{
    return ZorBlockShared::Serialize(out, words_.Count(), words_.Words(), words_.WordCount(),
                                     ZOR_SITE("BlockReal.cpp:CZorBlockRealV.Serialize.Count"),
                                     ZOR_SITE("BlockReal.cpp:CZorBlockRealV.Serialize.Elements"));
}

CZorPtr<IZorRc> CZorBlockRealV::Load(IZorDataStreamI& in, IZorIntegerMap*, CZorPtr<IZorBase>& out)
{
    uint64_t count = 0;
    // ReadCount refuses a count whose words exceed the bytes left, so the allocation below is
    // bounded by the stream.
    if (auto rc = ZorBlockShared::ReadCount(in, false, ZOR_SITE("BlockReal.cpp:CZorBlockRealV.Load.Count"), count))
        return rc;
    const auto block = ZorNew<CZorBlockRealV>(count);
    constexpr uint64_t kElementSite = ZOR_SITE("BlockReal.cpp:CZorBlockRealV.Load.Elements");
    if (block->GetCount() != count) {
        // Unlike the integer and bool loaders this one hands out the empty
        // block; the elements are still read so the stream stays in step.
        ZOR_TRACE();
        // The words are skipped one at a time through a single scratch double, so no storage of
        // size count is needed.
        for (uint64_t i = 0; i < count; ++i) {
            double skipped = 0;
            if (auto rc = ZorBlockShared::ReadWords(in, &skipped, 1, kElementSite))
                return rc;
        }
    } else if (auto rc = ZorBlockShared::ReadWords(in, block->words_.Words(), block->words_.WordCount(), kElementSite)) {
        return rc;
    }
    out.Assign(static_cast<IZorBlockRealV*>(block.Get()));
    return nullptr;
}
