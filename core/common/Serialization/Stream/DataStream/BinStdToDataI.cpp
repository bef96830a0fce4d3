/*
 * Reads the typed values of the stored format back from a byte stream, in the order they were
 * written. Every read goes through Take, which fails when the constructor's query found no
 * IZorBinaryStreamI. ReadObject looks a class id up in the registry for a loader and hands it this
 * same converter, so object bodies read themselves through these methods and can nest; nesting_
 * counts how deep. The version is only held here for loaders to set and read.
 */
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Serialization/Stream/DataStream/BinStdToData.h"
#include "core/common/Sets/Map/IntegerMapInterfaces.h"
#include "core/common/Values/String.h"

#include <bit>

// Numbers and UTF-16 units come in stored order, which is memory order only
// on a little-endian machine.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr unsigned char kTrueByte = 0xB5;
constexpr unsigned char kFalseByte = 0x5A;

constexpr uint64_t kBadBoolSite = 0x2ec9172536473109;
constexpr uint64_t kUnknownClassSite = 0xf1918e75732f63e0;

} // namespace

CZorBinStdToDataIConverter::CZorBinStdToDataIConverter(IZorBase* byteStream)
{
    // The query leaves stream_ null for an object without IZorBinaryStreamI; the converter is
    // still built, and every read then fails with an invalid-call code.
    stream_.QueryFrom(byteStream);
    if (!stream_)
        ZOR_TRACE();
}

CZorPtr<IZorRc> CZorBinStdToDataIConverter::Take(void* destination, uint64_t count)
{
    if (!stream_)
        return ZorRcNew(ZOR_SITE("BinStdToDataI.cpp:NoByteStream"), ZorErrInvalidCall);
    return stream_->Read(destination, count);
}

uint64_t CZorBinStdToDataIConverter::GetRemaining()
{
    return stream_ ? stream_->GetRemaining() : 0;
}

CZorPtr<IZorRc> CZorBinStdToDataIConverter::ReadInteger(int64_t& value)
{
    return Take(&value, sizeof value);
}

CZorPtr<IZorRc> CZorBinStdToDataIConverter::ReadUInteger(uint64_t& value)
{
    return Take(&value, sizeof value);
}

CZorPtr<IZorRc> CZorBinStdToDataIConverter::ReadBool(bool& value)
{
    value = false;
    unsigned char byte = 0;
    if (auto rc = Take(&byte, 1))
        return rc;
    if (byte == kTrueByte) {
        value = true;
        return nullptr;
    }
    if (byte == kFalseByte)
        return nullptr;
    ZOR_TRACE();
    return ZorRcNew(kBadBoolSite, ZorErrBadData, 0);
}

CZorPtr<IZorRc> CZorBinStdToDataIConverter::ReadReal(double& value)
{
    return Take(&value, sizeof value);
}

CZorPtr<IZorRc> CZorBinStdToDataIConverter::ReadString(CZorPtr<IZorString>& out)
{
    uint64_t length = 0;
    if (auto rc = ReadUInteger(length))
        return rc;
    // Checked before anything is allocated: each unit takes 2 bytes, so with 10 bytes left at most
    // 5 units fit. Bounding length by half the remainder also keeps 2 * length from overflowing.
    if (length > GetRemaining() / 2)
        return ZorRcNew(ZOR_SITE("BinStdToDataI.cpp:StringBeyondData"), ZorErrBadData, length);
    XZorString::Builder b;
    XZorString::NewSized(b, length);
    if (auto rc = Take(b->Text(), 2 * length))
        return rc;
    XZorString::Freeze(b, out);
    return nullptr;
}

CZorPtr<IZorRc> CZorBinStdToDataIConverter::ReadBytes(uint64_t count, void* destination)
{
    return Take(destination, count);
}

CZorPtr<IZorRc> CZorBinStdToDataIConverter::ReadObject(IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    // Cleared first so that every early return leaves out null.
    out.Reset();
    uint64_t classId = 0;
    if (auto rc = ReadUInteger(classId))
        return rc;
    // A null class id stands for a null object and is not an error.
    if (classId == ZorClassIdNull)
        return nullptr;
    CZorPtr<IZorClassLoader> loader;
    if (registry) {
        CZorPtr<IZorBase> entry;
        registry->Get(entry, classId, nullptr);
        loader.QueryFrom(entry);
    }
    if (!loader) {
        ZOR_TRACE();
        return ZorRcNew(kUnknownClassSite, ZorErrBadData, classId);
    }
    // Checked only once the class is known. The counter goes up around Load because a loader reads
    // nested objects by calling back into this method.
    if (nesting_ >= kMaxObjectNesting)
        return ZorRcNew(ZOR_SITE("BinStdToDataI.cpp:NestingTooDeep"), ZorErrBadData, classId);
    ++nesting_;
    CZorPtr<IZorRc> rc = loader->Load(*this, registry, out);
    --nesting_;
    // A loader that fails may already have set out; it is dropped so the caller never gets a
    // half-read object.
    if (rc)
        out.Reset();
    return rc;
}
