// Integer value boxes: one signed 64-bit value standing where the library
// expects an object (map values, array elements, stored records).
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"

#include <cstdint>

struct IZorInteger : IZorBase {
    ZOR_INTERFACE(IZorInteger, IZorBase, 0x27c78263)

    virtual int64_t GetValue() = 0;
};

struct IZorIntegerV : IZorInteger {
    ZOR_INTERFACE(IZorIntegerV, IZorInteger, 0x94ec5200)

    virtual void SetValue(int64_t value) = 0;
};

// Immutable to everyone who reaches it through interfaces; only the code that
// holds the class (its creator) may still call SetValue.
class CZorInteger : public CZorBaseImpl<CZorObject, IZorIntegerV, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0x42c76a05;

    explicit CZorInteger(int64_t value) noexcept : value_(value) {}

    void* QueryInterface(uint64_t iid) override;
    uint64_t GetClassId() override { return kClassId; }
    // Class ids first, so a box never equals one of the other integer class.
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override;

    int64_t GetValue() override { return value_; }
    void SetValue(int64_t value) override { value_ = value; }

    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    // Hands the box out as IZorInteger.
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

protected:
    ~CZorInteger() override = default;

private:
    int64_t value_;
};

// The settable box: also answers IZorIntegerV.
class CZorIntegerV final : public CZorInteger {
public:
    static constexpr uint64_t kClassId = 0x1c7237c7;

    using CZorInteger::CZorInteger;

    void* QueryInterface(uint64_t iid) override;
    uint64_t GetClassId() override { return kClassId; }

    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CZorIntegerV() override = default;
};
