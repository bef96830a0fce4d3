// The unknown real: a value that is never available. Every evaluation fails
// with a fresh missing-value code, which ZorAcIsUnknownValueRc recognizes.
#pragma once

#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"

#include <cstdint>

struct IZorAcrUnknown : IZorAcrValue {
    ZOR_INTERFACE(IZorAcrUnknown, IZorAcrValue, 0x11ca2dcaa83583a3)
};

class CZorAcrUnknown final : public CZorAcFunction<IZorAcrUnknown> {
public:
    static constexpr uint64_t kClassId = 0x6249a145df8e7ad4;
    static constexpr uint64_t kEvaluationSite = 0x162158287420695a;

    CZorAcrUnknown() noexcept;

    uint64_t GetClassId() override { return kClassId; }

    // "System.Unknown".
    void Text(CZorPtr<IZorString>& out) override;
    uint64_t ValueType() override { return ZorAcValueType::kReal; }
    double Evaluate(ZorAcEvaluationContext& context) override;
    void Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out) override;

protected:
    // All unknowns are the same formula.
    int64_t CompareSameClass(CZorObject&) override { return 0; }
    int64_t CompareOtherClass(IZorClassId* other) override { return CompareOtherClassTraced(other); }

private:
    ~CZorAcrUnknown() override = default;
};
