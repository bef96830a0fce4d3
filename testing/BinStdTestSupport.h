// Helpers for tests that write stored bytes and read them back: a byte
// builder for crafted input, writers and readers over buffers, a registry of
// the loaders these tests need.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Serialization/Media/BufferStream.h"
#include "core/common/Serialization/Stream/DataStream/BinStdToData.h"
#include "core/common/Sets/Arrays/Array.h"
#include "core/common/Sets/Map/IntegerMap.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Values/Buffers/BufferV.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/String.h"
#include "testing/RcCheck.h"
#include "testing/Strings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace zor_binstd_test {

using ByteVector = std::vector<unsigned char>;

// Little-endian bytes, put together field by field.
struct Bytes {
    ByteVector bytes;

    Bytes& U64(uint64_t value)
    {
        for (int i = 0; i < 8; ++i)
            bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
        return *this;
    }
    Bytes& Byte(unsigned char value)
    {
        bytes.push_back(value);
        return *this;
    }
    Bytes& Null() { return U64(ZorClassIdNull); }
    Bytes& Integer(int64_t value) { return U64(CZorInteger::kClassId).U64(static_cast<uint64_t>(value)); }
};

// A record as written: its class id, then its elements' bytes in order.
inline ByteVector Joined(uint64_t classId, const std::vector<ByteVector>& elements)
{
    ByteVector bytes = Bytes().U64(classId).bytes;
    for (const ByteVector& element : elements)
        bytes.insert(bytes.end(), element.begin(), element.end());
    return bytes;
}

inline ByteVector BufferBytes(IZorBuffer* buffer)
{
    return ByteVector(buffer->GetData(), buffer->GetData() + buffer->GetSize());
}

// A writer into a fresh buffer; Bytes() gives what it has written so far.
class Writer {
public:
    Writer()
        : buffer_(ZorNew<CZorBufferV>()),
          stream_(ZorNew<CZorBufferStreamO>(static_cast<IZorBufferV*>(buffer_.Get()))),
          out_(ZorNew<CZorBinStdToDataOConverter>(static_cast<IZorBinaryStreamO*>(stream_.Get())))
    {
    }
    IZorDataStreamO& Out() { return *out_; }
    ByteVector Bytes() { return BufferBytes(buffer_.Get()); }

private:
    CZorPtr<CZorBufferV> buffer_;
    CZorPtr<CZorBufferStreamO> stream_;
    CZorPtr<CZorBinStdToDataOConverter> out_;
};

// A reader over a copy of the given bytes.
inline CZorPtr<IZorDataStreamI> ReaderOver(const ByteVector& bytes)
{
    auto buffer = CZorBufferV::NewSized(bytes.size());
    if (!bytes.empty())
        std::memcpy(buffer->GetWritableData(), bytes.data(), bytes.size());
    const auto stream = ZorNew<CZorBufferStreamI>(static_cast<IZorBufferV*>(buffer.Get()));
    return CZorPtr<IZorDataStreamI>(ZorNew<CZorBinStdToDataIConverter>(static_cast<IZorBinaryStreamI*>(stream.Get())));
}

template <class T>
void AddLoader(XZorIntegerMap::Builder& b)
{
    const auto loader = ZorNew<CZorClassLoader<T>>();
    b->Set(T::kClassId, static_cast<IZorClassLoader*>(loader.Get()));
}

// The loaders of the containers and values these tests store.
inline CZorPtr<IZorIntegerMap> TestRegistry()
{
    XZorIntegerMap::Builder b;
    XZorIntegerMap::New(b);
    AddLoader<CZorIntegerMap>(b);
    AddLoader<CZorIntegerMapV>(b);
    AddLoader<CZorObjectMap>(b);
    AddLoader<CZorObjectMapV>(b);
    AddLoader<CZorArray>(b);
    AddLoader<CZorInteger>(b);
    AddLoader<CZorString>(b);
    AddLoader<CZorBufferV>(b);
    CZorPtr<IZorIntegerMap> registry;
    XZorIntegerMap::Freeze(b, registry);
    return registry;
}

inline std::u16string Text(const CZorPtr<IZorString>& s) { return ZorTestText(s); }

} // namespace zor_binstd_test
