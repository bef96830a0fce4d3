// Math.Min(F: f, I1: a, I2: b) and Math.Max(...): calls f once per index
// from a to b, at compile time, and returns the class whose members "Value"
// and "Index" follow the extremum of the family when the model evaluates.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/AcClass.h"
#include "math/ac/Resolution/System/Math/Extrema/ExtremaValue/AcrExtremaValue.h"

#include <cstdint>

struct IZorObjectMap;

class CZorAcExtremaClassProcedure final : public CZorBaseImpl<CZorObject, IZorAcProcedurePointer> {
public:
    static constexpr uint64_t kClassId = 0x1cd7067052526cc7;
    // The most members a family may have above its first.
    static constexpr uint64_t kMaxSpan = 1000;

    // mode: ZorAcExtremaMode.
    explicit CZorAcExtremaClassProcedure(uint32_t mode) noexcept : mode_(mode) {}

    uint64_t GetClassId() override { return kClassId; }
    // By mode; another class by class id.
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override { return kClassId + mode_; }

    uint32_t Mode() const noexcept { return mode_; }

    // Labels "F" (a procedure), "I1" and "I2" (real constants, truncated
    // toward zero; 2 to 1001 members); others are ignored. out: a
    // CZorAcExtremaClass as IZorAcOperator. Failures are CZorAccRc codes
    // without location, except that a failure of f is returned unchanged.
    [[nodiscard]] CZorPtr<IZorRc> Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out) override;

private:
    ~CZorAcExtremaClassProcedure() override = default;

    const uint32_t mode_;
};

// Reads the index argument "I1" or "I2" named by label: a real constant,
// truncated toward zero. 0x3005 naming the label when value is no real
// function, 0x3011 when it is not a constant, 0x3008 when it is NaN or of
// magnitude 2^63 or more.
[[nodiscard]] CZorPtr<IZorRc> ReadIndexArgument(IZorString* label, IZorBase* value, int64_t& index);
