// A fixed date, made by the built-in Date procedures. Like the placeholder
// it is also a class of the language with the one member "StandardInterval".
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/System/Times/Date.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/AcClass.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"

#include <cstdint>

struct IZorAcDateConstant : IZorAcDateValue {
    ZOR_INTERFACE(IZorAcDateConstant, IZorAcDateValue, 0xa667a061b5e5df17)

    // The held date (null only for a constant made over no date).
    virtual void Value(CZorPtr<IZorDate>& out) = 0;
};

class CZorAcDateConstant final : public CZorAcFunction<IZorAcDateConstant, IZorAcClass> {
public:
    static constexpr uint64_t kClassId = 0x96548255814e2b51;

    // Holds date as an IZorDate; the Date procedures pass a present one.
    explicit CZorAcDateConstant(IZorBase* date);

    uint64_t GetClassId() override { return kClassId; }

    // "Date[" + the local time "YYYY-MM-DDThh:mm:ss.mmm" + "]"; no date shows
    // time 0 at offset 0.
    void Text(CZorPtr<IZorString>& out) override;
    uint64_t ValueType() override { return ZorAcValueType::kDate; }
    void Evaluate(ZorAcEvaluationContext&, CZorPtr<IZorDate>& out) override { out = date_; }
    void Value(CZorPtr<IZorDate>& out) override { out = date_; }

    // "StandardInterval": the real constant of the date's seconds. Any other
    // name: 0x3002 and no member.
    uint32_t GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out) override;
    // "DateConstant".
    void GetClassText(CZorPtr<IZorString>& out) override;

protected:
    // By the dates: UTC time, then offset.
    int64_t CompareSameClass(CZorObject& other) override;
    int64_t CompareOtherClass(IZorClassId* other) override { return CompareOtherClassTraced(other); }

private:
    ~CZorAcDateConstant() override = default;

    CZorPtr<IZorDate> date_;
};
