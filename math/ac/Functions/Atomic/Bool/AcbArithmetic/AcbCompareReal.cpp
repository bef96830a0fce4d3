/*
 * Builds the six real comparisons, folding one to a bool constant when both sides are known at
 * build time. The node class and the factory are instantiated here once per op code, matching the
 * header's extern templates, so other files link to these copies.
 */
#include "math/ac/Functions/Atomic/Bool/AcbArithmetic/AcbCompareReal.h"

#include "core/common/Object/Tracer.h"
#include "math/ac/Functions/Atomic/Bool/AcbConstant.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"

namespace {

// True when the operand is known at build time: absent (0.0) or a constant.
bool KnownValue(IZorBase* operand, double& value)
{
    // Evaluate also reads an absent operand as 0.0, so folding it this way gives the same answer
    // as evaluating it.
    if (!operand) {
        value = 0;
        return true;
    }
    // A real that is not a constant has no value before evaluation, so the comparison cannot be
    // folded.
    const auto constant = CZorPtr<IZorAcrConstant>::Query(operand);
    if (!constant)
        return false;
    value = constant->Value();
    return true;
}

bool IsRealOrAbsent(IZorBase* operand)
{
    return !operand || operand->QueryInterface(IZorAcrValue::kIid);
}

} // namespace

template <uint32_t Op>
CZorPtr<IZorAcbValue> ZorAcbMakeCompareReal(IZorBase* left, IZorBase* right)
{
    double l = 0;
    double r = 0;
    // For example, kLess over a constant 2 and an absent right folds to 2 < 0, a false constant.
    // The right is examined only when the left is known.
    if (KnownValue(left, l) && KnownValue(right, r))
        return MakeBoolConstant(ZorAcbCompareReals<Op>(l, r));
    // Reached when either side is not known at build time. A present operand that is not a real
    // would become absent through the node's QueryFrom, so it is refused here instead.
    if (!IsRealOrAbsent(left) || !IsRealOrAbsent(right)) {
        ZOR_TRACE();
        return {};
    }
    return ZorNew<CZorAcbCompareReal<Op>>(left, right);
}

template CZorPtr<IZorAcbValue> ZorAcbMakeCompareReal<ZorAcbOpCode::kLess>(IZorBase*, IZorBase*);
template CZorPtr<IZorAcbValue> ZorAcbMakeCompareReal<ZorAcbOpCode::kLessOrEqual>(IZorBase*, IZorBase*);
template CZorPtr<IZorAcbValue> ZorAcbMakeCompareReal<ZorAcbOpCode::kGreater>(IZorBase*, IZorBase*);
template CZorPtr<IZorAcbValue> ZorAcbMakeCompareReal<ZorAcbOpCode::kGreaterOrEqual>(IZorBase*, IZorBase*);
template CZorPtr<IZorAcbValue> ZorAcbMakeCompareReal<ZorAcbOpCode::kEqual>(IZorBase*, IZorBase*);
template CZorPtr<IZorAcbValue> ZorAcbMakeCompareReal<ZorAcbOpCode::kNotEqual>(IZorBase*, IZorBase*);

template class CZorAcbCompareReal<ZorAcbOpCode::kLess>;
template class CZorAcbCompareReal<ZorAcbOpCode::kLessOrEqual>;
template class CZorAcbCompareReal<ZorAcbOpCode::kGreater>;
template class CZorAcbCompareReal<ZorAcbOpCode::kGreaterOrEqual>;
template class CZorAcbCompareReal<ZorAcbOpCode::kEqual>;
template class CZorAcbCompareReal<ZorAcbOpCode::kNotEqual>;

CZorPtr<IZorAcbValue> MakeCompareLess(IZorBase* left, IZorBase* right)
{
    return ZorAcbMakeCompareReal<ZorAcbOpCode::kLess>(left, right);
}

CZorPtr<IZorAcbValue> MakeCompareLessOrEqual(IZorBase* left, IZorBase* right)
{
    return ZorAcbMakeCompareReal<ZorAcbOpCode::kLessOrEqual>(left, right);
}

CZorPtr<IZorAcbValue> MakeCompareGreater(IZorBase* left, IZorBase* right)
{
    return ZorAcbMakeCompareReal<ZorAcbOpCode::kGreater>(left, right);
}

CZorPtr<IZorAcbValue> MakeCompareGreaterOrEqual(IZorBase* left, IZorBase* right)
{
    return ZorAcbMakeCompareReal<ZorAcbOpCode::kGreaterOrEqual>(left, right);
}

CZorPtr<IZorAcbValue> MakeCompareEqual(IZorBase* left, IZorBase* right)
{
    return ZorAcbMakeCompareReal<ZorAcbOpCode::kEqual>(left, right);
}

CZorPtr<IZorAcbValue> MakeCompareNotEqual(IZorBase* left, IZorBase* right)
{
    return ZorAcbMakeCompareReal<ZorAcbOpCode::kNotEqual>(left, right);
}
