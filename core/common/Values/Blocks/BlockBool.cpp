/*
 * Implements the three bool block classes over 64-bit words, element i living in word i/64 at bit
 * i%64. The fixed and M classes keep their bits in CZorFixedBlock storage, while V keeps its own
 * resizable CZorBlockWords. All three hand comparison, hashing, serialization and word reading to
 * ZorBlockShared. Each loader reads the count, makes a block of that size, fills its words from
 * the stream and only then assigns it to out.
 */
#include "core/common/Values/Blocks/BlockBool.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Values/Blocks/BlockShared.h"

// The error id with which a V loader reports a block whose storage it did not get.
static constexpr uint64_t kStorageNotObtained = 0xff00061d;

namespace {

// Reads bit index%64 of word index/64; index 70 reads bit 6 of words[1]. There is no range check
// here: every caller compares index with the count first.
bool Bit(const uint64_t* words, uint64_t index) noexcept
{
    return (words[index / 64] >> (index % 64)) & 1;
}

void SetBit(uint64_t* words, uint64_t index, bool value) noexcept
{
    // The mask has one bit set, so either branch changes only that element; for index 130 it is
    // 1<<2 in words[2], and the other bits of that word stay as they were.
    const uint64_t mask = uint64_t{1} << (index % 64);
    if (value)
        words[index / 64] |= mask;
    else
        words[index / 64] &= ~mask;
}

// Shared by the fixed and M loaders, with Block::New choosing the class. The block is made with
// the read count before its words are read, so WordCount belongs to that count. A failed read
// returns its code at once and leaves out untouched.
template <class Block>
CZorPtr<IZorRc> LoadFixed(IZorDataStreamI& in, CZorPtr<IZorBase>& out, uint64_t countSite, uint64_t elementSite)
{
    uint64_t count = 0;
    if (auto rc = ZorBlockShared::ReadCount(in, true, countSite, count))
        return rc;
    const CZorPtr<CZorBlockBool> block = Block::New(count);
    if (auto rc = ZorBlockShared::ReadWords(in, block->Words(), block->WordCount(), elementSite))
        return rc;
    // Always handed out as the read-only interface; a caller wanting to set elements queries for
    // IZorBlockBoolM, which only CZorBlockBoolM answers.
    out.Assign(static_cast<IZorBlockBool*>(block.Get()));
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------- CZorBlockBool

void* CZorBlockBool::QueryInterface(uint64_t iid)
{
    // Checked before the base is asked, because the base's interface parameter is IZorBlockBoolM;
    // this keeps a plain fixed block from handing out its setter.
    if (iid == IZorBlockBoolM::kIid)
        return nullptr;
    return CZorFixedBlock::QueryInterface(iid);
}

int64_t CZorBlockBool::Compare(IZorClassId* other)
{
    // An order from CompareBools is used as it is; an empty result is traced and the class ids
    // decide instead.
    if (const auto order = ZorBlockShared::CompareBools(*this, other))
        return *order;
    ZOR_TRACE();
    return ZorComparable::CompareClassIds(static_cast<IZorBlockBool*>(this), other);
}

uint64_t CZorBlockBool::Hash()
{
    // The last argument is false here and true in CZorBlockBoolV::Hash.
    return ZorBlockShared::Hash(GetClassId(), GetCount(), Words(), WordCount(), false);
}

bool CZorBlockBool::Get(uint64_t index)
{
    // Any index past the end, which is every index of an empty block, is traced and reads false.
    if (index >= GetCount()) {
        ZOR_TRACE();
        return false;
    }
    return Bit(Words(), index);
}

void CZorBlockBool::Set(uint64_t index, bool value)
{
    if (index >= GetCount()) {
        ZOR_TRACE();
        return;
    }
    SetBit(Words(), index, value);
}

CZorPtr<IZorRc> CZorBlockBool::Serialize(IZorDataStreamO& out)
{
    // Fixed and M write the same count and words; only the site ids differ, so a returned code
    // shows which class's method failed.
    return ZorBlockShared::Serialize(out, GetCount(), Words(), WordCount(),
                                     ZOR_SITE("BlockBool.cpp:CZorBlockBool.Serialize.Count"),
                                     ZOR_SITE("BlockBool.cpp:CZorBlockBool.Serialize.Words"));
}

CZorPtr<IZorRc> CZorBlockBool::Load(IZorDataStreamI& in, IZorIntegerMap*, CZorPtr<IZorBase>& out)
{
    return LoadFixed<CZorBlockBool>(in, out, ZOR_SITE("BlockBool.cpp:CZorBlockBool.Load.Count"),
                                    ZOR_SITE("BlockBool.cpp:CZorBlockBool.Load.Words"));
}

// ---------------------------------------------------------------- CZorBlockBoolM

void* CZorBlockBoolM::QueryInterface(uint64_t iid)
{
    // Answered here first; any other id goes to CZorBlockBool, which would refuse this one.
    if (iid == IZorBlockBoolM::kIid)
        return static_cast<IZorBlockBoolM*>(this);
    return CZorBlockBool::QueryInterface(iid);
}

CZorPtr<IZorRc> CZorBlockBoolM::Serialize(IZorDataStreamO& out)
{
    return ZorBlockShared::Serialize(out, GetCount(), Words(), WordCount(),
                                     ZOR_SITE("BlockBool.cpp:CZorBlockBoolM.Serialize.Count"),
                                     ZOR_SITE("BlockBool.cpp:CZorBlockBoolM.Serialize.Words"));
}

CZorPtr<IZorRc> CZorBlockBoolM::Load(IZorDataStreamI& in, IZorIntegerMap*, CZorPtr<IZorBase>& out)
{
    return LoadFixed<CZorBlockBoolM>(in, out, ZOR_SITE("BlockBool.cpp:CZorBlockBoolM.Load.Count"),
                                     ZOR_SITE("BlockBool.cpp:CZorBlockBoolM.Load.Words"));
}

// ---------------------------------------------------------------- CZorBlockBoolV

CZorBlockBoolV::CZorBlockBoolV(uint64_t count) noexcept
{
    // A failed Resize is only traced. Load catches it when a nonzero count leaves GetCount at 0.
    if (!words_.Resize(count))
        ZOR_TRACE();
}

int64_t CZorBlockBoolV::Compare(IZorClassId* other)
{
    if (const auto order = ZorBlockShared::CompareBools(*this, other))
        return *order;
    ZOR_TRACE();
    return ZorComparable::CompareClassIds(static_cast<IZorBlockBoolV*>(this), other);
}

uint64_t CZorBlockBoolV::Hash()
{
    // Uses kClassId directly, since the class is final and no other id can apply.
    return ZorBlockShared::Hash(kClassId, words_.Count(), words_.Words(), words_.WordCount(), true);
}

bool CZorBlockBoolV::Get(uint64_t index)
{
    if (index >= words_.Count()) {
        ZOR_TRACE();
        return false;
    }
    return Bit(words_.Words(), index);
}

void CZorBlockBoolV::Set(uint64_t index, bool value)
{
    if (index >= words_.Count()) {
        ZOR_TRACE();
        return;
    }
    SetBit(words_.Words(), index, value);
}

void CZorBlockBoolV::Resize(uint64_t count)
{
    if (!words_.Resize(count))
        ZOR_TRACE();
}

CZorPtr<IZorRc> CZorBlockBoolV::Serialize(IZorDataStreamO& out)
{
    return ZorBlockShared::Serialize(out, words_.Count(), words_.Words(), words_.WordCount(),
                                     ZOR_SITE("BlockBool.cpp:CZorBlockBoolV.Serialize.Count"),
                                     ZOR_SITE("BlockBool.cpp:CZorBlockBoolV.Serialize.Words"));
}

CZorPtr<IZorRc> CZorBlockBoolV::Load(IZorDataStreamI& in, IZorIntegerMap*, CZorPtr<IZorBase>& out)
{
    uint64_t count = 0;
    if (auto rc = ZorBlockShared::ReadCount(in, true, ZOR_SITE("BlockBool.cpp:CZorBlockBoolV.Load.Count"), count))
        return rc;
    const auto block = ZorNew<CZorBlockBoolV>(count);
    // A count of 100 with GetCount 0 means the storage was not had: it is traced and returned as
    // kStorageNotObtained carrying 100. A count of 0 needs no storage and goes on.
    if (count != 0 && block->GetCount() == 0) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("BlockBool.cpp:CZorBlockBoolV.Load.Storage"), kStorageNotObtained, count);
    }
    // The words are read straight into the vector's own storage, as many as it holds for count.
    if (auto rc = ZorBlockShared::ReadWords(in, block->words_.Words(), block->words_.WordCount(),
                                            ZOR_SITE("BlockBool.cpp:CZorBlockBoolV.Load.Words")))
        return rc;
    out.Assign(static_cast<IZorBlockBool*>(block.Get()));
    return nullptr;
}
