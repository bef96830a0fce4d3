// An in-memory data stream for tests of serializers and loaders, until the
// real byte format exists. Values are kept as tagged records, and reading is
// strict: a value read with another operation than the one that wrote it
// (an integer read as unsigned, 3 bytes read as 4) fails as bad data, so a
// body that writes one kind and reads another does not pass unnoticed.
//
// The stream holds its own table of loaders in place of a class registry;
// ReadObject ignores the registry argument but hands it on to the loaders.
// Writes or reads can be made to fail from the n-th operation on, to check
// which site a body names for each field.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Values/String.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

class CZorFakeDataStream final : public CZorBaseImpl<CZorObject, IZorDataStreamO, IZorDataStreamI> {
public:
    static constexpr uint64_t kInjectedFailureSite = ZOR_SITE("FakeDataStream.h:Injected");
    static constexpr uint64_t kBadDataSite = ZOR_SITE("FakeDataStream.h:BadData");
    static constexpr uint64_t kUnknownClassSite = ZOR_SITE("FakeDataStream.h:UnknownClass");
    static constexpr uint64_t kNoClassIdSite = ZOR_SITE("FakeDataStream.h:NoClassId");
    static constexpr uint64_t kNotStreamableSite = ZOR_SITE("FakeDataStream.h:NotStreamable");
    static constexpr size_t kNever = std::numeric_limits<size_t>::max();
    static constexpr uint64_t kClassId = ZOR_SITE("FakeDataStream.h:Class");

    enum class Kind { Integer, UInteger, Bool, Real, String, Bytes };
    struct Value {
        Value(Kind k, uint64_t b) : kind(k), bits(b) {}

        Kind kind;
        uint64_t bits;
        std::u16string text;
        std::vector<unsigned char> bytes;
    };

    void AddLoader(CZorPtr<IZorClassLoader> loader)
    {
        const uint64_t id = loader->GetLoadedClassId();
        loaders_[id] = std::move(loader);
    }
    template <class T>
    void AddLoaderOf()
    {
        AddLoader(ZorNew<CZorClassLoader<T>>());
    }

    // Operation `index` (counted from 0 over all writes, or all reads) and
    // every later one fail with ZorErrFileIo at kInjectedFailureSite.
    void FailWritesFrom(size_t index) { failWritesFrom_ = index; }
    void FailReadsFrom(size_t index) { failReadsFrom_ = index; }

    const std::vector<Value>& Values() const { return values_; }
    size_t ReadPosition() const { return readPosition_; }
    size_t LoadCalls() const { return loadCalls_; }

    uint64_t GetClassId() override { return kClassId; }

    // ---- IZorDataStreamO

    CZorPtr<IZorRc> WriteInteger(int64_t value) override
    {
        return Put(Value{Kind::Integer, static_cast<uint64_t>(value)});
    }
    CZorPtr<IZorRc> WriteUInteger(uint64_t value) override { return Put(Value{Kind::UInteger, value}); }
    CZorPtr<IZorRc> WriteBool(bool value) override { return Put(Value{Kind::Bool, value ? 1u : 0u}); }
    CZorPtr<IZorRc> WriteReal(double value) override
    {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return Put(Value{Kind::Real, bits});
    }
    CZorPtr<IZorRc> WriteString(uint64_t length, const char16_t* text) override
    {
        Value value{Kind::String, length};
        value.text.assign(text, length);
        return Put(std::move(value));
    }
    CZorPtr<IZorRc> WriteBytes(uint64_t count, const void* bytes) override
    {
        Value value{Kind::Bytes, count};
        const auto* first = static_cast<const unsigned char*>(bytes);
        value.bytes.assign(first, first + count);
        return Put(std::move(value));
    }
    CZorPtr<IZorRc> WriteObject(IZorBase* object) override
    {
        if (!object)
            return WriteUInteger(ZorClassIdNull);
        const auto id = CZorPtr<IZorClassId>::Query(object);
        if (!id)
            return ZorRcNew(kNoClassIdSite, ZorErrInvalidCall);
        const uint64_t classId = id->GetClassId();
        if (auto rc = WriteUInteger(classId))
            return rc;
        const auto streamable = CZorPtr<IZorDataStreamable>::Query(object);
        if (!streamable)
            return ZorRcNew(kNotStreamableSite, ZorErrInvalidCall, classId);
        return streamable->Serialize(*this);
    }
    CZorPtr<IZorRc> Flush() override { return nullptr; }

    // ---- IZorDataStreamI

    CZorPtr<IZorRc> ReadInteger(int64_t& value) override
    {
        const Value* stored = nullptr;
        if (auto rc = Take(Kind::Integer, stored))
            return rc;
        value = static_cast<int64_t>(stored->bits);
        return nullptr;
    }
    CZorPtr<IZorRc> ReadUInteger(uint64_t& value) override
    {
        const Value* stored = nullptr;
        if (auto rc = Take(Kind::UInteger, stored))
            return rc;
        value = stored->bits;
        return nullptr;
    }
    CZorPtr<IZorRc> ReadBool(bool& value) override
    {
        const Value* stored = nullptr;
        value = false;
        if (auto rc = Take(Kind::Bool, stored))
            return rc;
        value = stored->bits != 0;
        return nullptr;
    }
    CZorPtr<IZorRc> ReadReal(double& value) override
    {
        const Value* stored = nullptr;
        if (auto rc = Take(Kind::Real, stored))
            return rc;
        std::memcpy(&value, &stored->bits, sizeof value);
        return nullptr;
    }
    CZorPtr<IZorRc> ReadString(CZorPtr<IZorString>& out) override
    {
        const Value* stored = nullptr;
        if (auto rc = Take(Kind::String, stored))
            return rc;
        CZorPtr<CZorString> b;
        XZorString::NewSized(b, stored->text.size());
        std::memcpy(b->Text(), stored->text.data(), 2 * stored->text.size());
        XZorString::Freeze(b, out);
        return nullptr;
    }
    CZorPtr<IZorRc> ReadBytes(uint64_t count, void* destination) override
    {
        const Value* stored = nullptr;
        if (auto rc = Take(Kind::Bytes, stored))
            return rc;
        if (stored->bytes.size() != count)
            return ZorRcNew(kBadDataSite, ZorErrBadData, count);
        if (destination && count != 0)
            std::memcpy(destination, stored->bytes.data(), count);
        return nullptr;
    }
    CZorPtr<IZorRc> ReadObject(IZorIntegerMap* registry, CZorPtr<IZorBase>& out) override
    {
        out.Reset();
        uint64_t classId = 0;
        if (auto rc = ReadUInteger(classId))
            return rc;
        if (classId == ZorClassIdNull)
            return nullptr;
        const auto found = loaders_.find(classId);
        if (found == loaders_.end())
            return ZorRcNew(kUnknownClassSite, ZorErrBadData, classId);
        ++loadCalls_;
        return found->second->Load(*this, registry, out);
    }
    void SetVersion(uint64_t version) override { version_ = version; }
    uint64_t GetVersion() override { return version_; }
    // What the values left would take in a byte stream: 8 bytes a number,
    // 1 a bool, 8 plus 2 a unit for a string, the bytes themselves.
    uint64_t GetRemaining() override
    {
        uint64_t remaining = 0;
        for (size_t i = readPosition_; i < values_.size(); ++i) {
            const Value& value = values_[i];
            switch (value.kind) {
            case Kind::Bool:
                remaining += 1;
                break;
            case Kind::String:
                remaining += 8 + 2 * value.text.size();
                break;
            case Kind::Bytes:
                remaining += value.bytes.size();
                break;
            default:
                remaining += 8;
                break;
            }
        }
        return remaining;
    }

private:
    ~CZorFakeDataStream() override = default;

    CZorPtr<IZorRc> Put(Value value)
    {
        if (writes_++ >= failWritesFrom_)
            return ZorRcNew(kInjectedFailureSite, ZorErrFileIo);
        values_.push_back(std::move(value));
        return nullptr;
    }

    CZorPtr<IZorRc> Take(Kind kind, const Value*& stored)
    {
        if (reads_++ >= failReadsFrom_)
            return ZorRcNew(kInjectedFailureSite, ZorErrFileIo);
        if (readPosition_ >= values_.size() || values_[readPosition_].kind != kind)
            return ZorRcNew(kBadDataSite, ZorErrBadData);
        stored = &values_[readPosition_++];
        return nullptr;
    }

    std::vector<Value> values_;
    std::map<uint64_t, CZorPtr<IZorClassLoader>> loaders_;
    size_t readPosition_ = 0;
    size_t writes_ = 0;
    size_t reads_ = 0;
    size_t failWritesFrom_ = kNever;
    size_t failReadsFrom_ = kNever;
    size_t loadCalls_ = 0;
    uint64_t version_ = 0;
};
