// The real constant, the factories every real factory uses to make and
// recognize constants, and the derivative rule shared by the real leaves.
#pragma once

#include "core/common/Object/Ptr.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"

#include <cstdint>

struct IZorAcrConstant : IZorAcrValue {
    ZOR_INTERFACE(IZorAcrConstant, IZorAcrValue, 0x9d02176a25ab2c37)

    virtual double Value() = 0;
};

class CZorAcrConstant final : public CZorAcFunction<IZorAcrConstant> {
public:
    static constexpr uint64_t kClassId = 0xda66f8bcd7d641ab;

    // Holds exactly x, -0 and NaN included; number literals are made so.
    explicit CZorAcrConstant(double x) noexcept;

    uint64_t GetClassId() override { return kClassId; }

    // "Const[" + the value with 16 significant digits + "]".
    void Text(CZorPtr<IZorString>& out) override;
    uint64_t ValueType() override { return ZorAcValueType::kReal; }
    double Evaluate(ZorAcEvaluationContext&) override { return value_; }
    void Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out) override;
    double Value() override { return value_; }

protected:
    // By value, smaller first; equal or unordered values compare 0.
    int64_t CompareSameClass(CZorObject& other) override;
    int64_t CompareOtherClass(IZorClassId* other) override { return CompareOtherClassTraced(other); }

private:
    ~CZorAcrConstant() override = default;

    const double value_;
};

// A new constant holding x; either zero gives ZorAcMakeZeroConstant's +0.
// Constants are never shared: equality of constants is structural.
[[nodiscard]] CZorPtr<IZorAcrValue> ZorAcMakeRealConstant(double x);
// A new constant holding +0.
[[nodiscard]] CZorPtr<IZorAcrValue> ZorAcMakeZeroConstant();
// True for null (an absent real function is zero) and for a constant equal
// to 0; false for every other function, a NaN constant included.
bool ZorAcIsZeroConstant(IZorAcrValue* function) noexcept;

// The derivative of a leaf: the constant 1 when the variable compares equal
// to the leaf, else the zero constant.
void ZorAcLeafDerivative(IZorBase* leaf, IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out);
