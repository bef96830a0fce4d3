// The string placeholder through which the client hands the current stock
// symbol to a model. Like every proxy it is a leaf whose value and error
// change from outside between evaluations, and only through SetValue and
// SetError.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"

#include <cstdint>

struct IZorAcStringProxy : IZorAcStringVariable {
    ZOR_INTERFACE(IZorAcStringProxy, IZorAcStringVariable, 0x331b8c8357c8de01)

    // Keeps the object as an IZorString (null clears the value). A held
    // error stays.
    virtual void SetValue(IZorBase* string) = 0;
    // Keeps the object as an IZorRc; null clears the error.
    virtual void SetError(IZorBase* rc) = 0;
};

class CZorAcStringProxy final : public CZorAcFunction<IZorAcStringProxy> {
public:
    static constexpr uint64_t kClassId = 0x89e2beb7663e2773;

    // Every placeholder is named "_CurrentSymbol@" + the process-wide proxy
    // counter, whatever text it is given: names stay unique however many
    // models are compiled.
    explicit CZorAcStringProxy(const char16_t* text = u"_CurrentSymbol");

    uint64_t GetClassId() override { return kClassId; }

    void Text(CZorPtr<IZorString>& out) override { out = name_; }
    uint64_t ValueType() override { return ZorAcValueType::kString; }
    // A held error goes to the context and the result is null; otherwise the
    // value (null while none is set, which is no failure).
    void Evaluate(ZorAcEvaluationContext& context, CZorPtr<IZorString>& out) override;
    void SetValue(IZorBase* string) override { value_.QueryFrom(string); }
    void SetError(IZorBase* rc) override { error_.QueryFrom(rc); }

protected:
    // By name, so only the placeholder itself is equal to it.
    int64_t CompareSameClass(CZorObject& other) override;

private:
    ~CZorAcStringProxy() override = default;

    CZorPtr<IZorString> name_;
    CZorPtr<IZorString> value_;
    CZorPtr<IZorRc> error_;
};
