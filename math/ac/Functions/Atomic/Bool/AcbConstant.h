// The bool constant: the names true and false, and every result that the
// bool factories fold at build time.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"

#include <cstdint>

struct IZorAcbConstant : IZorAcbValue {
    ZOR_INTERFACE(IZorAcbConstant, IZorAcbValue, 0xa8dcc70bc4cf1f5b)

    virtual bool Value() = 0;
};

class CZorAcbConstant final : public CZorAcFunction<IZorAcbConstant> {
public:
    static constexpr uint64_t kClassId = 0xb3f95543d0fa6059;

    explicit CZorAcbConstant(bool value) noexcept;

    uint64_t GetClassId() override { return kClassId; }

    // "true" or "false".
    void Text(CZorPtr<IZorString>& out) override;
    uint64_t ValueType() override { return ZorAcValueType::kBool; }
    bool Evaluate(ZorAcEvaluationContext&) override { return value_; }
    bool Value() override { return value_; }

protected:
    // false before true.
    int64_t CompareSameClass(CZorObject& other) override;

private:
    ~CZorAcbConstant() override = default;

    const bool value_;
};

// A new constant: constants are never shared, equal ones compare 0.
[[nodiscard]] CZorPtr<IZorAcbValue> MakeBoolConstant(bool value);
