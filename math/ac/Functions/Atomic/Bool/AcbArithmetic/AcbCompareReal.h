// The six comparisons of two reals. They compare as IEEE doubles, without
// tolerance: a NaN operand makes every comparison false except "!=". An
// absent operand reads as 0.0, when folding and when evaluating alike.
#pragma once

#include "core/common/Object/Ptr.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Atomic/Bool/AcbArithmetic/AcbBinaryNode.h"

#include <cstdint>

struct IZorAcbCompareReal : IZorAcbValue {
    ZOR_INTERFACE(IZorAcbCompareReal, IZorAcbValue, 0x51cc6acb288cc44c)

    virtual uint32_t OpCode() = 0;
    // Null when absent.
    virtual void Left(CZorPtr<IZorAcrValue>& out) = 0;
    virtual void Right(CZorPtr<IZorAcrValue>& out) = 0;
};

template <uint32_t Op>
constexpr bool ZorAcbCompareReals(double l, double r) noexcept
{
    if constexpr (Op == ZorAcbOpCode::kLess)
        return l < r;
    else if constexpr (Op == ZorAcbOpCode::kLessOrEqual)
        return l <= r;
    else if constexpr (Op == ZorAcbOpCode::kGreater)
        return l > r;
    else if constexpr (Op == ZorAcbOpCode::kGreaterOrEqual)
        return l >= r;
    else if constexpr (Op == ZorAcbOpCode::kEqual)
        return l == r;
    else {
        static_assert(Op == ZorAcbOpCode::kNotEqual, "not a comparison of reals");
        return l != r;
    }
}

// The factory of the comparison Op; the named factories below are its six
// instances. Both operands constant (IZorAcrConstant) or absent: a new bool
// constant of the comparison. Otherwise a new node; a present operand that is
// no real function is traced and gives null.
template <uint32_t Op>
[[nodiscard]] CZorPtr<IZorAcbValue> ZorAcbMakeCompareReal(IZorBase* left, IZorBase* right);

template <uint32_t Op>
class CZorAcbCompareReal final
    : public CZorAcbBinaryNode<IZorAcbCompareReal, IZorAcrValue, 0xa9947c83e0cc9da5, Op> {
    using Node = CZorAcbBinaryNode<IZorAcbCompareReal, IZorAcrValue, 0xa9947c83e0cc9da5, Op>;

public:
    CZorAcbCompareReal(IZorBase* left, IZorBase* right) : Node(left, right) {}

    // The comparison's factory over elements 0 and 1, so it folds again.
    void Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out) override
    {
        CZorPtr<IZorAcrValue> left;
        CZorPtr<IZorAcrValue> right;
        ZorAcbRebuildOperands(operands, left, right);
        out = ZorAcbMakeCompareReal<Op>(left.Get(), right.Get());
    }
    // "Cmp[" + the op code in decimal + "]".
    void Text(CZorPtr<IZorString>& out) override { ZorAcbNodeText(u"Cmp[", Op, out); }

    // The left first; the right is not evaluated once the left failed.
    bool Evaluate(ZorAcEvaluationContext& context) override
    {
        double l = 0;
        if (this->left_) {
            l = this->left_->Evaluate(context);
            if (context.Failed())
                return false;
        }
        double r = 0;
        if (this->right_) {
            r = this->right_->Evaluate(context);
            if (context.Failed())
                return false;
        }
        return ZorAcbCompareReals<Op>(l, r);
    }

private:
    ~CZorAcbCompareReal() override = default;
};

extern template class CZorAcbCompareReal<ZorAcbOpCode::kLess>;
extern template class CZorAcbCompareReal<ZorAcbOpCode::kLessOrEqual>;
extern template class CZorAcbCompareReal<ZorAcbOpCode::kGreater>;
extern template class CZorAcbCompareReal<ZorAcbOpCode::kGreaterOrEqual>;
extern template class CZorAcbCompareReal<ZorAcbOpCode::kEqual>;
extern template class CZorAcbCompareReal<ZorAcbOpCode::kNotEqual>;

[[nodiscard]] CZorPtr<IZorAcbValue> MakeCompareLess(IZorBase* left, IZorBase* right);
[[nodiscard]] CZorPtr<IZorAcbValue> MakeCompareLessOrEqual(IZorBase* left, IZorBase* right);
[[nodiscard]] CZorPtr<IZorAcbValue> MakeCompareGreater(IZorBase* left, IZorBase* right);
[[nodiscard]] CZorPtr<IZorAcbValue> MakeCompareGreaterOrEqual(IZorBase* left, IZorBase* right);
[[nodiscard]] CZorPtr<IZorAcbValue> MakeCompareEqual(IZorBase* left, IZorBase* right);
[[nodiscard]] CZorPtr<IZorAcbValue> MakeCompareNotEqual(IZorBase* left, IZorBase* right);
