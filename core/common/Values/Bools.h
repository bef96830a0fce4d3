// The bool value box. There is no settable bool interface: only the code that
// holds the class itself may change the value.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"

#include <cstdint>

struct IZorBool : IZorBase {
    ZOR_INTERFACE(IZorBool, IZorBase, 0x88b3a90b5a0a9531)

    virtual bool GetValue() = 0;
};

class CZorBool final : public CZorBaseImpl<CZorObject, IZorBool, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0x8c1a06308e1c7323;

    explicit CZorBool(bool value) noexcept : value_(value) {}

    uint64_t GetClassId() override { return kClassId; }
    // False before true against any bool; other kinds by class id, traced.
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override { return kClassId + (value_ ? 1 : 0); }

    bool GetValue() override { return value_; }
    void SetValue(bool value) noexcept { value_ = value; }

    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    // Hands the box out as IZorBool.
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CZorBool() override = default;

    bool value_;
};
