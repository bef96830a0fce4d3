/*
 * Writes typed values back to back as the bytes of the stored format. Every write goes through
 * Put, which fails without the IZorBinaryStreamO that the constructor queried for. WriteObject
 * writes a class id and then lets the object serialize its own body through this same converter,
 * so nested objects come out depth first.
 */
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Serialization/Stream/DataStream/BinStdToData.h"

#include <bit>

// Numbers and UTF-16 units go out in memory order, which is the stored order
// only on a little-endian machine.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr unsigned char kTrueByte = 0xB5;
constexpr unsigned char kFalseByte = 0x5A;

} // namespace

CZorBinStdToDataOConverter::CZorBinStdToDataOConverter(IZorBase* byteStream)
{
    stream_.QueryFrom(byteStream);
    if (!stream_)
        ZOR_TRACE();
}

CZorPtr<IZorRc> CZorBinStdToDataOConverter::Put(const void* bytes, uint64_t count)
{
    if (!stream_)
        return ZorRcNew(ZOR_SITE("BinStdToDataO.cpp:NoByteStream"), ZorErrInvalidCall);
    return stream_->Write(bytes, count);
}

CZorPtr<IZorRc> CZorBinStdToDataOConverter::WriteInteger(int64_t value)
{
    return Put(&value, sizeof value);
}

CZorPtr<IZorRc> CZorBinStdToDataOConverter::WriteUInteger(uint64_t value)
{
    return Put(&value, sizeof value);
}

CZorPtr<IZorRc> CZorBinStdToDataOConverter::WriteBool(bool value)
{
    // The reader accepts only these two bytes and fails on any other.
    const unsigned char byte = value ? kTrueByte : kFalseByte;
    return Put(&byte, 1);
}

CZorPtr<IZorRc> CZorBinStdToDataOConverter::WriteReal(double value)
{
    return Put(&value, sizeof value);
}

CZorPtr<IZorRc> CZorBinStdToDataOConverter::WriteString(uint64_t length, const char16_t* text)
{
    // Above half of UINT64_MAX, 2 * length would overflow. A positive length needs text, while
    // length 0 writes just the count.
    if (length > UINT64_MAX / 2 || (length > 0 && !text)) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("BinStdToDataO.cpp:StringWithoutText"), ZorErrInvalidCall, length);
    }
    if (auto rc = WriteUInteger(length))
        return rc;
    return Put(text, 2 * length);
}

CZorPtr<IZorRc> CZorBinStdToDataOConverter::WriteBytes(uint64_t count, const void* bytes)
{
    return Put(bytes, count);
}

CZorPtr<IZorRc> CZorBinStdToDataOConverter::WriteObject(IZorBase* object)
{
    // Null goes out as the null class id alone, which the reader turns back into a null object.
    if (!object)
        return WriteUInteger(ZorClassIdNull);
    const auto id = CZorPtr<IZorClassId>::Query(object);
    if (!id) {
        ZOR_TRACE();
        return ZorRcNew(0x440669a411141dd4, ZorErrInvalidCall, 0);
    }
    const uint64_t classId = id->GetClassId();
    if (auto rc = WriteUInteger(classId))
        return rc;
    const auto streamable = CZorPtr<IZorDataStreamable>::Query(object);
    if (!streamable) {
        ZOR_TRACE();
        return ZorRcNew(0x138e456453534a01, ZorErrInvalidCall, classId);
    }
    // The object writes its body by calling back into this converter, so its fields follow the
    // class id directly.
    return streamable->Serialize(*this);
}

CZorPtr<IZorRc> CZorBinStdToDataOConverter::Flush()
{
    if (!stream_)
        return ZorRcNew(ZOR_SITE("BinStdToDataO.cpp:FlushNoByteStream"), ZorErrInvalidCall);
    return stream_->Flush();
}
