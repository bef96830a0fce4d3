// The definite integral of a body over a bound real proxy between two
// limits, by the trapezoid rule on a fixed number of equally spaced points.
// While it evaluates, the node writes each sample point into its variable
// and evaluates the body, which reads the proxy like any real function.
#pragma once

#include "core/common/Object/Ptr.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"

#include <cstdint>

struct IZorAcrIntegral : IZorAcrValue {
    ZOR_INTERFACE(IZorAcrIntegral, IZorAcrValue, 0x06fbe9fafd731177)
};

// Points used when a caller asks for fewer than two.
inline constexpr uint64_t kZorAcIntegralDefaultPoints = 100;

// The integral of body over variable from lower to upper; never fails. The
// zero constant for an absent or zero body and for structurally equal
// limits; also, traced, for an absent variable and for arguments of the
// wrong kind (a present body that is no real function, a variable that is no
// real proxy, an absent limit). Fewer than two points are traced and become
// kZorAcIntegralDefaultPoints.
void MakeIntegral(IZorAcFunction* body, IZorAcFunction* variable, IZorAcrValue* lower, IZorAcrValue* upper,
                  uint64_t points, CZorPtr<IZorAcrValue>& out);

class CZorAcrIntegral final : public CZorAcFunction<IZorAcrIntegral> {
    struct Key {
        explicit Key() = default;
    };
    friend void MakeIntegral(IZorAcFunction* body, IZorAcFunction* variable, IZorAcrValue* lower,
                             IZorAcrValue* upper, uint64_t points, CZorPtr<IZorAcrValue>& out);

public:
    static constexpr uint64_t kClassId = 0x1726f6f6aed076c8;

    // Reached only through MakeIntegral: every argument present, points ≥ 2.
    CZorAcrIntegral(Key, IZorAcrValue* body, IZorAcrProxy* variable, IZorAcrValue* lower, IZorAcrValue* upper,
                    uint64_t points);

    uint64_t GetClassId() override { return kClassId; }

    // [body, lower, upper]: the variable is not an operand.
    void Operands(CZorPtr<IZorArray>& out) override;
    // An integral over a fresh variable named "Integral", the body moved onto
    // it; a count other than three is traced and missing operands read as
    // absent.
    void Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out) override;
    // [variable]: the proxy this node sets itself.
    void BoundVariables(CZorPtr<IZorArray>& out) override;
    // "Integral[" + points + "]".
    void Text(CZorPtr<IZorString>& out) override;
    uint64_t ValueType() override { return ZorAcValueType::kReal; }
    // Limits once, then the body at a, at b and at the interior points,
    // reached by repeated addition of the step. The variable keeps the last
    // point set, also the failing one.
    double Evaluate(ZorAcEvaluationContext& context) override;
    // The integral of the body's derivative over a fresh variable. Limits
    // that depend on the variable are traced and contribute no term.
    void Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out) override;

protected:
    // Bodies compared over one common placeholder variable, so the name of
    // the variable does not count; then the limits; then the points.
    int64_t CompareSameClass(CZorObject& other) override;

private:
    ~CZorAcrIntegral() override = default;

    const CZorPtr<IZorAcrValue> body_;
    const CZorPtr<IZorAcrProxy> variable_;
    const CZorPtr<IZorAcrValue> lower_;
    const CZorPtr<IZorAcrValue> upper_;
    const uint64_t points_;
};
