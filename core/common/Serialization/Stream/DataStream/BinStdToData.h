// The data streams of the stored format: typed values written to and read
// from a byte stream with no header, tag or padding between them. Numbers are
// 8 bytes little-endian, a bool one byte (0xB5 true, 0x5A false), a string its
// length in UTF-16 units then the units, an object its class id then its body.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Media/BinaryStream.h"
#include "core/common/Serialization/Stream.h"

#include <cstdint>

class CZorBinStdToDataOConverter final : public CZorBaseImpl<CZorObject, IZorDataStreamO> {
public:
    static constexpr uint64_t kClassId = 0x8dac1b47;

    // Writes to the object's IZorBinaryStreamO.
    explicit CZorBinStdToDataOConverter(IZorBase* byteStream);

    uint64_t GetClassId() override { return kClassId; }

    [[nodiscard]] CZorPtr<IZorRc> WriteInteger(int64_t value) override;
    [[nodiscard]] CZorPtr<IZorRc> WriteUInteger(uint64_t value) override;
    [[nodiscard]] CZorPtr<IZorRc> WriteBool(bool value) override;
    [[nodiscard]] CZorPtr<IZorRc> WriteReal(double value) override;
    [[nodiscard]] CZorPtr<IZorRc> WriteString(uint64_t length, const char16_t* text) override;
    [[nodiscard]] CZorPtr<IZorRc> WriteBytes(uint64_t count, const void* bytes) override;
    // An object without a class id, or without a body to write, is a
    // programming error; in the second case its class id is written already.
    [[nodiscard]] CZorPtr<IZorRc> WriteObject(IZorBase* object) override;
    [[nodiscard]] CZorPtr<IZorRc> Flush() override;

private:
    ~CZorBinStdToDataOConverter() override = default;

    [[nodiscard]] CZorPtr<IZorRc> Put(const void* bytes, uint64_t count);

    CZorPtr<IZorBinaryStreamO> stream_;
};

class CZorBinStdToDataIConverter final : public CZorBaseImpl<CZorObject, IZorDataStreamI> {
public:
    static constexpr uint64_t kClassId = 0xe4299521;

    // Objects nest at most this deep; deeper input is refused as bad data
    // rather than allowed to exhaust the stack.
    static constexpr uint64_t kMaxObjectNesting = 256;

    // Reads from the object's IZorBinaryStreamI.
    explicit CZorBinStdToDataIConverter(IZorBase* byteStream);

    uint64_t GetClassId() override { return kClassId; }

    [[nodiscard]] CZorPtr<IZorRc> ReadInteger(int64_t& value) override;
    [[nodiscard]] CZorPtr<IZorRc> ReadUInteger(uint64_t& value) override;
    // A byte other than the two bool bytes is bad data and reads as false.
    [[nodiscard]] CZorPtr<IZorRc> ReadBool(bool& value) override;
    [[nodiscard]] CZorPtr<IZorRc> ReadReal(double& value) override;
    [[nodiscard]] CZorPtr<IZorRc> ReadString(CZorPtr<IZorString>& out) override;
    [[nodiscard]] CZorPtr<IZorRc> ReadBytes(uint64_t count, void* destination) override;
    [[nodiscard]] CZorPtr<IZorRc> ReadObject(IZorIntegerMap* registry, CZorPtr<IZorBase>& out) override;
    void SetVersion(uint64_t version) override { version_ = version; }
    uint64_t GetVersion() override { return version_; }
    uint64_t GetRemaining() override;

private:
    ~CZorBinStdToDataIConverter() override = default;

    [[nodiscard]] CZorPtr<IZorRc> Take(void* destination, uint64_t count);

    CZorPtr<IZorBinaryStreamI> stream_;
    uint64_t version_ = 0;
    uint64_t nesting_ = 0;
};
