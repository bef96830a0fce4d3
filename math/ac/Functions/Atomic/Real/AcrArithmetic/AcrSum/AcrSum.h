// The n-ary sum and its factories, the only way to make one. Every sum the
// factories hand out is canonical: flat (no term is a sum), without zero
// terms, with at most one constant, with constant multiples of one formula
// collected into one term, with constant factors of sums distributed, and
// with its terms in ascending structural order. Structurally equal formulas
// thus give structurally equal sums.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrNary.h"

#include <cstdint>

struct IZorAcrSum : IZorAcrValue {
    ZOR_INTERFACE(IZorAcrSum, IZorAcrValue, 0x4337a42ddcc6c11b)

    // The node's own term array: at least two terms, in canonical order.
    virtual void Terms(CZorPtr<IZorArray>& out) = 0;
};

class CZorAcrSum final : public CZorAcrNary<IZorAcrSum> {
    struct Key {
        explicit Key() = default;
    };
    friend void MakeSumOfList(IZorArray* operands, CZorPtr<IZorAcrValue>& out);

public:
    static constexpr uint64_t kClassId = 0xf42e88fd2ffd1adb;

    // Reached only with the factory's key.
    CZorAcrSum(Key, ZorAcrValueList&& terms);

    uint64_t GetClassId() override { return kClassId; }

    // MakeSumOfList over the operands: any count, and the result may be of
    // another class (one operand gives it back, none the zero constant).
    void Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out) override;
    // "+".
    void Text(CZorPtr<IZorString>& out) override;
    // The terms in stored order; stops at the first that leaves a code in
    // the context and returns 0.
    double Evaluate(ZorAcEvaluationContext& context) override;
    void Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out) override;
    void Terms(CZorPtr<IZorArray>& out) override { Operands(out); }

private:
    ~CZorAcrSum() override = default;
};

// a + b. An absent or zero a gives b (absent when b is); else an absent or
// zero b gives a; else MakeSumOfList([a, b]).
void MakeSum(IZorAcrValue* a, IZorAcrValue* b, CZorPtr<IZorAcrValue>& out);
// The canonical sum of the elements. Elements that are absent, zero or not
// real functions are dropped; none left gives the zero constant, one left
// that element itself. Never fails.
void MakeSumOfList(IZorArray* operands, CZorPtr<IZorAcrValue>& out);
