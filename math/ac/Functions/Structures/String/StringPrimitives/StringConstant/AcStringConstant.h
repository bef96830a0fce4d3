// The string constant: a fixed text, made from quoted literals and from the
// texts of the built-in name space, and the merged runs of concatenations.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"

#include <cstdint>

struct IZorAcStringConstant : IZorAcStringVariable {
    ZOR_INTERFACE(IZorAcStringConstant, IZorAcStringVariable, 0xf9ed4b6a5e4f92a5)

    // The very string that Evaluate and Text hand out.
    virtual void Value(CZorPtr<IZorString>& out) = 0;
};

class CZorAcStringConstant final : public CZorAcFunction<IZorAcStringConstant> {
public:
    static constexpr uint64_t kClassId = 0x3247f8926b93429f;

    // value must not be null; the factories see to that.
    explicit CZorAcStringConstant(IZorString* value);

    uint64_t GetClassId() override { return kClassId; }

    // The value itself.
    void Text(CZorPtr<IZorString>& out) override { out = value_; }
    uint64_t ValueType() override { return ZorAcValueType::kString; }
    void Evaluate(ZorAcEvaluationContext&, CZorPtr<IZorString>& out) override { out = value_; }
    void Value(CZorPtr<IZorString>& out) override { out = value_; }

protected:
    // By the core's string order.
    int64_t CompareSameClass(CZorObject& other) override;

private:
    ~CZorAcStringConstant() override = default;

    const CZorPtr<IZorString> value_;
};

// A new constant over a copy of the zero-terminated text (null: the empty text).
[[nodiscard]] CZorPtr<IZorAcStringConstant> MakeStringConstant(const char16_t* text);
// A new constant over the string itself; an object that is no string, or
// null, gives a constant over the empty text.
[[nodiscard]] CZorPtr<IZorAcStringConstant> MakeStringConstantFromString(IZorBase* string);
