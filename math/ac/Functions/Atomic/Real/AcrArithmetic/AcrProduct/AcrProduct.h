// The n-ary product and its factories, the only way to make one. Every
// product the factories hand out is canonical: flat (no factor is a
// product), without zero factors, with its constants folded into at most one
// constant factor (none when it is exactly 1), with equal bases merged into
// powers, and with its factors in ascending structural order. Since constants
// sort after every real function class but vector coordinates and sums, the
// constant of 2·x stands second and that of 2·(a + b) first.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrNary.h"

#include <cstdint>

struct IZorAcrProduct : IZorAcrValue {
    ZOR_INTERFACE(IZorAcrProduct, IZorAcrValue, 0x381652b577990147)

    // The node's own factor array: at least two factors, in canonical order.
    virtual void Factors(CZorPtr<IZorArray>& out) = 0;
    // When the first factor is a constant: true, with that constant, the
    // product of the other factors (the second factor itself when there are
    // only two) and the constant's value; otherwise false and nothing is
    // written. Each out-parameter may be null when it is not wanted.
    virtual bool SplitConstant(CZorPtr<IZorAcrValue>* constant, CZorPtr<IZorAcrValue>* rest, double* value) = 0;
};

class CZorAcrProduct final : public CZorAcrNary<IZorAcrProduct> {
    struct Key {
        explicit Key() = default;
    };
    friend void MakeProductOfList(IZorArray* operands, CZorPtr<IZorAcrValue>& out);

public:
    static constexpr uint64_t kClassId = 0x3862ade098bc41ca;

    // Reached only with the factory's key.
    CZorAcrProduct(Key, ZorAcrValueList&& factors);

    uint64_t GetClassId() override { return kClassId; }

    // MakeProductOfList over the operands: any count, and the result may be
    // of another class (one operand gives it back, none the constant 1).
    void Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out) override;
    // "*".
    void Text(CZorPtr<IZorString>& out) override;
    // The factors in stored order; stops at the first that leaves a code in
    // the context and returns 0.
    double Evaluate(ZorAcEvaluationContext& context) override;
    void Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out) override;
    void Factors(CZorPtr<IZorArray>& out) override { Operands(out); }
    bool SplitConstant(CZorPtr<IZorAcrValue>* constant, CZorPtr<IZorAcrValue>* rest, double* value) override;

private:
    ~CZorAcrProduct() override = default;
};

// a · b. An absent or zero operand gives the zero constant; else
// MakeProductOfList([a, b]).
void MakeProduct(IZorAcrValue* a, IZorAcrValue* b, CZorPtr<IZorAcrValue>& out);
// The canonical product of the elements. An element that is absent, zero or
// not a real function makes the whole product the zero constant, as does a
// folded constant that underflows to 0; no elements give a new constant 1;
// one factor left gives that factor itself. Never fails.
void MakeProductOfList(IZorArray* operands, CZorPtr<IZorAcrValue>& out);
