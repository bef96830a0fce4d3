/*
 * Implements the fixed, M and V integer block classes, one signed 64-bit value per word. The fixed
 * and M classes share CZorFixedBlock storage and differ in class id, in whether IZorBlockIntegerM
 * is answered and in the interface they load as. V keeps a resizable CZorBlockWords instead.
 * Comparison, hashing, serialization and word reading all go through ZorBlockShared. Each loader
 * reads the count, makes a block of that size, fills it from the stream and hands it out only
 * after every step succeeded.
 */
#include "core/common/Values/Blocks/BlockInteger.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Values/Blocks/BlockShared.h"

// The error id with which a V loader reports a block whose storage it did not get.
static constexpr uint64_t kStorageNotObtained = 0xff00061d;

namespace {

// Handed is the interface the block goes out as: IZorBlockInteger for the fixed class and
// IZorBlockIntegerM for M, so an M block arrives settable. The block is sized from the read count
// before its words are read into it. A failed read returns its code and leaves out untouched.
template <class Block, class Handed>
CZorPtr<IZorRc> LoadFixed(IZorDataStreamI& in, CZorPtr<IZorBase>& out, uint64_t countSite, uint64_t elementSite)
{
    uint64_t count = 0;
    if (auto rc = ZorBlockShared::ReadCount(in, false, countSite, count))
        return rc;
    const CZorPtr<CZorBlockInteger> block = Block::New(count);
    if (auto rc = ZorBlockShared::ReadWords(in, block->Words(), block->WordCount(), elementSite))
        return rc;
    out.Assign(static_cast<Handed*>(block.Get()));
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------- CZorBlockInteger

void* CZorBlockInteger::QueryInterface(uint64_t iid)
{
    // Checked before the base, whose interface parameter is IZorBlockIntegerM, so a fixed block
    // handed out as an interface cannot be queried for the setter.
    if (iid == IZorBlockIntegerM::kIid)
        return nullptr;
    return CZorFixedBlock::QueryInterface(iid);
}

int64_t CZorBlockInteger::Compare(IZorClassId* other)
{
    // GetClassId is virtual, so an M block passes its own id here rather than the fixed one.
    return ZorBlockShared::CompareIntegers(*this, GetClassId(), other);
}

uint64_t CZorBlockInteger::Hash()
{
    // Every integer class passes true as the last argument, while fixed bool blocks pass false.
    return ZorBlockShared::Hash(GetClassId(), GetCount(), Words(), WordCount(), true);
}

int64_t CZorBlockInteger::Get(uint64_t index)
{
    // Any index past the end, which is every index of an empty block, is traced and reads 0.
    if (index >= GetCount()) {
        ZOR_TRACE();
        return 0;
    }
    // Each element is one whole word, so the index needs no bit arithmetic.
    return Words()[index];
}

void CZorBlockInteger::Set(uint64_t index, int64_t value)
{
    if (index >= GetCount()) {
        ZOR_TRACE();
        return;
    }
    Words()[index] = value;
}

CZorPtr<IZorRc> CZorBlockInteger::Serialize(IZorDataStreamO& out)
{
    return ZorBlockShared::Serialize(out, GetCount(), Words(), WordCount(),
                                     ZOR_SITE("BlockInteger.cpp:CZorBlockInteger.Serialize.Count"),
                                     ZOR_SITE("BlockInteger.cpp:CZorBlockInteger.Serialize.Elements"));
}

CZorPtr<IZorRc> CZorBlockInteger::Load(IZorDataStreamI& in, IZorIntegerMap*, CZorPtr<IZorBase>& out)
{
    return LoadFixed<CZorBlockInteger, IZorBlockInteger>(in, out, ZOR_SITE("BlockInteger.cpp:CZorBlockInteger.Load.Count"),
                                                         ZOR_SITE("BlockInteger.cpp:CZorBlockInteger.Load.Elements"));
}

// ---------------------------------------------------------------- CZorBlockIntegerM

void* CZorBlockIntegerM::QueryInterface(uint64_t iid)
{
    // Answered before deferring, because CZorBlockInteger refuses this id.
    if (iid == IZorBlockIntegerM::kIid)
        return static_cast<IZorBlockIntegerM*>(this);
    return CZorBlockInteger::QueryInterface(iid);
}

CZorPtr<IZorRc> CZorBlockIntegerM::Serialize(IZorDataStreamO& out)
{
    return ZorBlockShared::Serialize(out, GetCount(), Words(), WordCount(),
                                     ZOR_SITE("BlockInteger.cpp:CZorBlockIntegerM.Serialize.Count"),
                                     ZOR_SITE("BlockInteger.cpp:CZorBlockIntegerM.Serialize.Elements"));
}

CZorPtr<IZorRc> CZorBlockIntegerM::Load(IZorDataStreamI& in, IZorIntegerMap*, CZorPtr<IZorBase>& out)
{
    return LoadFixed<CZorBlockIntegerM, IZorBlockIntegerM>(in, out,
                                                           ZOR_SITE("BlockInteger.cpp:CZorBlockIntegerM.Load.Count"),
                                                           ZOR_SITE("BlockInteger.cpp:CZorBlockIntegerM.Load.Elements"));
}

// ---------------------------------------------------------------- CZorBlockIntegerV

CZorBlockIntegerV::CZorBlockIntegerV(uint64_t count) noexcept
{
    // A failed Resize is only traced. The V loader notices it when a nonzero count leaves GetCount
    // at 0.
    if (!words_.Resize(count))
        ZOR_TRACE();
}

int64_t CZorBlockIntegerV::Compare(IZorClassId* other)
{
    // Uses the same comparison as the fixed classes, with V's own id.
    return ZorBlockShared::CompareIntegers(*this, kClassId, other);
}

uint64_t CZorBlockIntegerV::Hash()
{
    return ZorBlockShared::Hash(kClassId, words_.Count(), words_.Words(), words_.WordCount(), true);
}

int64_t CZorBlockIntegerV::Get(uint64_t index)
{
    if (index >= words_.Count()) {
        ZOR_TRACE();
        return 0;
    }
    return words_.Words()[index];
}

void CZorBlockIntegerV::Set(uint64_t index, int64_t value)
{
    if (index >= words_.Count()) {
        ZOR_TRACE();
        return;
    }
    words_.Words()[index] = value;
}

void CZorBlockIntegerV::Resize(uint64_t count)
{
    if (!words_.Resize(count))
        ZOR_TRACE();
}

CZorPtr<IZorRc> CZorBlockIntegerV::Serialize(IZorDataStreamO& out)
{
    return ZorBlockShared::Serialize(out, words_.Count(), words_.Words(), words_.WordCount(),
                                     ZOR_SITE("BlockInteger.cpp:CZorBlockIntegerV.Serialize.Count"),
                                     ZOR_SITE("BlockInteger.cpp:CZorBlockIntegerV.Serialize.Elements"));
}

CZorPtr<IZorRc> CZorBlockIntegerV::Load(IZorDataStreamI& in, IZorIntegerMap*, CZorPtr<IZorBase>& out)
{
    uint64_t count = 0;
    if (auto rc = ZorBlockShared::ReadCount(in, false, ZOR_SITE("BlockInteger.cpp:CZorBlockIntegerV.Load.Count"), count))
        return rc;
    const auto block = ZorNew<CZorBlockIntegerV>(count);
    // A count of 5 with GetCount 0 means the storage was not had: it is traced and returned as
    // kStorageNotObtained carrying 5. A count of 0 needs nothing and goes on to the read.
    if (count != 0 && block->GetCount() == 0) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("BlockInteger.cpp:CZorBlockIntegerV.Load.Storage"), kStorageNotObtained, count);
    }
    if (auto rc = ZorBlockShared::ReadWords(in, block->words_.Words(), block->words_.WordCount(),
                                            ZOR_SITE("BlockInteger.cpp:CZorBlockIntegerV.Load.Elements")))
        return rc;
    // Goes out as IZorBlockIntegerV, unlike the bool V loader, so the receiver can resize it
    // without querying.
    out.Assign(static_cast<IZorBlockIntegerV*>(block.Get()));
    return nullptr;
}
