// The real if-then-else: evaluates its bool condition and then only the
// branch it chose. Built by ZorAcbIfThenElse for the "if" form, and again by
// MakeRealIfThenElse for rebuilds and derivatives.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"

#include <cstdint>

class CZorAcrIfThenElse final : public CZorAcFunction<IZorAcrValue> {
public:
    static constexpr uint64_t kClassId = 0xd0236a2344e233b0;

    // Holds the condition as IZorAcbValue and the branches as IZorAcrValue;
    // a part of another kind is absent. A node without a condition is
    // traced, still made, and evaluates as if the condition were false.
    // The cost takes each branch to be chosen half of the time:
    // (then + else) * 0.5 + condition + 1, an absent part costing 0.
    CZorAcrIfThenElse(IZorBase* condition, IZorBase* thenBranch, IZorBase* elseBranch);

    uint64_t GetClassId() override { return kClassId; }

    // Condition, then, else; an absent part as a null element.
    void Operands(CZorPtr<IZorArray>& out) override;
    // MakeRealIfThenElse of elements 0 to 2; another count is traced.
    void Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out) override;
    // "if".
    void Text(CZorPtr<IZorString>& out) override;
    uint64_t ValueType() override { return ZorAcValueType::kReal; }
    // The branch the condition chose, 0 when it is absent; 0 when the
    // condition fails, and then no branch is evaluated.
    double Evaluate(ZorAcEvaluationContext& context) override;
    // Piecewise: MakeRealIfThenElse of the same condition over the branches'
    // derivatives; the condition itself is not differentiated.
    void Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out) override;

protected:
    // Condition, then, else.
    int64_t CompareSameClass(CZorObject& other) override;
    int64_t CompareOtherClass(IZorClassId* other) override { return CompareOtherClassTraced(other); }

private:
    ~CZorAcrIfThenElse() override = default;

    CZorPtr<IZorAcbValue> condition_;
    CZorPtr<IZorAcrValue> then_;
    CZorPtr<IZorAcrValue> else_;
};

// Both branches zero (absent or a zero constant): the zero constant. An
// absent branch becomes the zero constant; then an absent condition gives the
// else branch, structurally equal branches the then branch, anything else a
// new node. A constant condition is left for ZorAcbIfThenElse to fold.
[[nodiscard]] CZorPtr<IZorAcrValue> MakeRealIfThenElse(IZorAcbValue* condition, IZorAcrValue* thenBranch,
                                                       IZorAcrValue* elseBranch);
