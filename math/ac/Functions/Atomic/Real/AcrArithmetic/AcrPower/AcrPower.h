// A real function raised to a fixed real exponent, and its factory, the only
// way to make one. The exponent is a number held in the node: a power with a
// variable exponent cannot be built.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"

#include <cstdint>

struct IZorAcrPower : IZorAcrValue {
    ZOR_INTERFACE(IZorAcrPower, IZorAcrValue, 0xbe6e55aa4f172662)

    virtual void Base(CZorPtr<IZorAcrValue>& out) = 0;
    virtual double Exponent() = 0;
};

class CZorAcrPower final : public CZorAcFunction<IZorAcrPower> {
    struct Key {
        explicit Key() = default;
    };
    friend void MakePower(IZorAcrValue* base, double exponent, bool splitProducts, CZorPtr<IZorAcrValue>& out);

public:
    static constexpr uint64_t kClassId = 0x38c9c499d6479af8;
    // The failure of a pow result that is not finite.
    static constexpr uint64_t kEvaluationSite = 0xeb100c5171f19514;

    // Reached only with the factory's key; base is present.
    CZorAcrPower(Key, IZorAcrValue* base, double exponent);

    uint64_t GetClassId() override { return kClassId; }

    // [Base].
    void Operands(CZorPtr<IZorArray>& out) override;
    // MakePower(element 0, Exponent, true): a square root built without
    // splitting is rebuilt with it. A count other than one is traced.
    void Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out) override;
    // "**[" + the exponent with 16 significant digits + "]".
    void Text(CZorPtr<IZorString>& out) override;
    uint64_t ValueType() override { return ZorAcValueType::kReal; }
    // pow(base, exponent); a result that is not finite (0 to a negative
    // power, a negative base to a fraction, overflow, NaN) fails with 0x4005
    // "Math.Power" and gives 0.
    double Evaluate(ZorAcEvaluationContext& context) override;
    // pow(value, exponent) when finite; otherwise the failure 0x4005
    // "Math.Power" and 0. The evaluation plan applies it too.
    static double Apply(double value, double exponent, ZorAcEvaluationContext& context);
    void Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out) override;
    void Base(CZorPtr<IZorAcrValue>& out) override { out = base_; }
    double Exponent() override { return exponent_; }

protected:
    // The exponent first, so x² sorts before y³ whatever x and y are; equal
    // or unordered exponents fall back to the bases.
    int64_t CompareSameClass(CZorObject& other) override;
    int64_t CompareOtherClass(IZorClassId* other) override { return CompareOtherClassTraced(other); }

private:
    ~CZorAcrPower() override = default;

    const double exponent_;
    const CZorPtr<IZorAcrValue> base_;
};

// base ** exponent, the first rule that applies:
//  1. an absent or zero base gives the zero constant, whatever the exponent;
//  2. exponent 0 gives the constant 1;
//  3. exponent 1 gives the base itself;
//  4. with splitProducts, a product gives the product of its factors' powers;
//  5. a power gives MakePower(its base, product of the exponents, true);
//  6. a constant folds to the constant pow(c, exponent), unchecked;
//  7. otherwise a new power.
// Every caller splits products except the square root. Never fails.
void MakePower(IZorAcrValue* base, double exponent, bool splitProducts, CZorPtr<IZorAcrValue>& out);
