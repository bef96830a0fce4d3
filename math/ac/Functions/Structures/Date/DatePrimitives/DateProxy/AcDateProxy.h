// The date placeholder that carries the current evaluation date, set by the
// client before each evaluation. It is also a class of the language whose
// one member "StandardInterval" is the date as real seconds.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/System/Times/Date.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/AcClass.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"

#include <cstdint>

struct IZorAcDateProxy : IZorAcDateValue {
    ZOR_INTERFACE(IZorAcDateProxy, IZorAcDateValue, 0xeb89f91d39729e55)

    // Clears a held error, then keeps the object as an IZorDate (null
    // clears the value): a new date is always a fresh start.
    virtual void SetValue(IZorBase* date) = 0;
    // Keeps the object as an IZorRc (null clears the error); the value stays.
    virtual void SetError(IZorBase* rc) = 0;
};

class CZorAcDateProxy final : public CZorAcFunction<IZorAcDateProxy, IZorAcClass> {
public:
    static constexpr uint64_t kClassId = 0xc313649545092d73;

    // Every placeholder is named "_CurrentDate@" + the process-wide proxy
    // counter, whatever text it is given.
    explicit CZorAcDateProxy(const char16_t* text = u"_CurrentDate");

    uint64_t GetClassId() override { return kClassId; }

    void Text(CZorPtr<IZorString>& out) override { out = name_; }
    uint64_t ValueType() override { return ZorAcValueType::kDate; }
    // A held error goes to the context and the result is null; otherwise the
    // value (null while none is set, which is no failure).
    void Evaluate(ZorAcEvaluationContext& context, CZorPtr<IZorDate>& out) override;
    void SetValue(IZorBase* date) override;
    void SetError(IZorBase* rc) override { error_.QueryFrom(rc); }

    // "StandardInterval": a new interval over this placeholder, so it follows
    // every later SetValue. Any other name: 0x3002 and no member.
    uint32_t GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out) override;
    // "DateProxy".
    void GetClassText(CZorPtr<IZorString>& out) override;

protected:
    // By name, so only the placeholder itself is equal to it.
    int64_t CompareSameClass(CZorObject& other) override;

private:
    ~CZorAcDateProxy() override = default;

    CZorPtr<IZorString> name_;
    CZorPtr<IZorDate> value_;
    CZorPtr<IZorRc> error_;
};

// True when name is exactly the one member both date classes have.
bool ZorAcIsStandardIntervalName(IZorString* name) noexcept;
