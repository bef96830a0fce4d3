// The real proxy: a named placeholder whose value and error the client sets
// between evaluations (model and optimization variables, the variable of an
// integral, the optimizer's registers). It is the only real leaf that
// changes after construction, and only through SetValue and SetError.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"

#include <cstdint>


struct IZorAcrProxy : IZorAcrValue {
    ZOR_INTERFACE(IZorAcrProxy, IZorAcrValue, 0xd87beeacdc2ff460)

    virtual void SetValue(double value) = 0;
    // Keeps the object as an IZorRc (null when it is no return code) and
    // releases the previous one; null clears the error.
    virtual void SetError(IZorBase* rc) = 0;
};

class CZorAcrProxy final : public CZorAcFunction<IZorAcrProxy> {
public:
    static constexpr uint64_t kClassId = 0x91d5ea1fca32f0ef;

    // Named ZorAcMakeUniqueName(text); null is traced and gives a name that
    // starts with "@".
    explicit CZorAcrProxy(const char16_t* text);
    // Named exactly name; an object that is no string is traced and leaves
    // the name null.
    explicit CZorAcrProxy(IZorBase* name);

    uint64_t GetClassId() override { return kClassId; }

    // The name (null only for a proxy made from a non-string).
    void Text(CZorPtr<IZorString>& out) override { out = name_; }
    uint64_t ValueType() override { return ZorAcValueType::kReal; }
    // The value, also while an error is held; the error is then stored in
    // the context as well.
    double Evaluate(ZorAcEvaluationContext& context) override;
    void Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out) override;
    void SetValue(double value) override { value_ = value; }
    void SetError(IZorBase* rc) override { error_.QueryFrom(rc); }

protected:
    // By name, so a proxy is the variable of any proxy with the same name.
    int64_t CompareSameClass(CZorObject& other) override;

private:
    ~CZorAcrProxy() override = default;

    void SetNameStructure() noexcept;

    CZorPtr<IZorString> name_;
    double value_ = 0;
    CZorPtr<IZorRc> error_;
};

// A new proxy named "@#" + id in upper-case hexadecimal +
// "#W7vEn3U8SwzGL9bDf_StdRealProxy": no counter, so every call with one id
// gives a distinct proxy that is structurally the same as the others.
[[nodiscard]] CZorPtr<IZorAcrProxy> ZorAcMakeStdRealProxy(uint64_t id);
