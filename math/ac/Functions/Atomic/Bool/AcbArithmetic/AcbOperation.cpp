/*
 * Folds the four bool operations at build time, or else builds their nodes. KnownOf classifies
 * each operand as absent, a false or true constant, or other. ZorAcbMakeOperation returns a new
 * constant whenever those classes alone decide the result. Otherwise Build checks each present
 * operand's kind and makes the node. The explicit instantiations give other units the four
 * factories and the four node classes, and the named factories forward to them.
 */
#include "math/ac/Functions/Atomic/Bool/AcbArithmetic/AcbOperation.h"

#include "core/common/Object/Tracer.h"
#include "math/ac/Functions/Atomic/Bool/AcbConstant.h"

namespace {

// What is known of an operand at build time.
enum class Known { kAbsent, kFalse, kTrue, kOther };

// Null is kAbsent. A present operand that is no IZorAcbConstant is kOther whatever its kind, so
// kind checks are left to Build.
Known KnownOf(IZorBase* operand)
{
    if (!operand)
        return Known::kAbsent;
    const auto constant = CZorPtr<IZorAcbConstant>::Query(operand);
    if (!constant)
        return Known::kOther;
    return constant->Value() ? Known::kTrue : Known::kFalse;
}

// The value a known operand reads as; an absent one is false.
bool ValueOf(Known known) noexcept
{
    // Absent and false both read false, so an absent operand compared with a false constant folds
    // as equal.
    return known == Known::kTrue;
}

// A present operand without IZorAcbValue is traced and gives null. Absent operands pass and stay
// absent in the node.
template <uint32_t Op>
CZorPtr<IZorAcbValue> Build(IZorBase* left, IZorBase* right)
{
    for (IZorBase* operand : {left, right}) {
        if (operand && !operand->QueryInterface(IZorAcbValue::kIid)) {
            ZOR_TRACE();
            return {};
        }
    }
    return ZorNew<CZorAcbOperation<Op>>(left, right);
}

} // namespace

template <uint32_t Op>
CZorPtr<IZorAcbValue> ZorAcbMakeOperation(IZorBase* left, IZorBase* right)
{
    const Known l = KnownOf(left);
    const Known r = KnownOf(right);
    if constexpr (Op == ZorAcbOpCode::kAnd) {
        // Decided by either side alone, before any kind is looked at.
        if (l == Known::kAbsent || l == Known::kFalse || r == Known::kAbsent || r == Known::kFalse)
            return MakeBoolConstant(false);
        // Only two true constants fold to true; a true constant beside a kOther operand still
        // builds a node.
        if (l == Known::kTrue && r == Known::kTrue)
            return MakeBoolConstant(true);
    } else if constexpr (Op == ZorAcbOpCode::kOr) {
        if (l == Known::kTrue || r == Known::kTrue)
            return MakeBoolConstant(true);
        // No side is true and neither is kOther, so both are absent or false: absent || false
        // folds to false.
        if (l != Known::kOther && r != Known::kOther)
            return MakeBoolConstant(false);
    } else {
        // Left absent, right the false constant: both read false, so kEqual folds to true and
        // kNotEqual to false.
        if (l != Known::kOther && r != Known::kOther) {
            const bool equal = ValueOf(l) == ValueOf(r);
            return MakeBoolConstant(Op == ZorAcbOpCode::kEqual ? equal : !equal);
        }
    }
    // Reached only when folding left the result open, so at least one operand is kOther.
    return Build<Op>(left, right);
}

// The template is defined only in this unit, so each op code used elsewhere needs its
// instantiation here.
template CZorPtr<IZorAcbValue> ZorAcbMakeOperation<ZorAcbOpCode::kEqual>(IZorBase*, IZorBase*);
template CZorPtr<IZorAcbValue> ZorAcbMakeOperation<ZorAcbOpCode::kNotEqual>(IZorBase*, IZorBase*);
template CZorPtr<IZorAcbValue> ZorAcbMakeOperation<ZorAcbOpCode::kAnd>(IZorBase*, IZorBase*);
template CZorPtr<IZorAcbValue> ZorAcbMakeOperation<ZorAcbOpCode::kOr>(IZorBase*, IZorBase*);

template class CZorAcbOperation<ZorAcbOpCode::kEqual>;
template class CZorAcbOperation<ZorAcbOpCode::kNotEqual>;
template class CZorAcbOperation<ZorAcbOpCode::kAnd>;
template class CZorAcbOperation<ZorAcbOpCode::kOr>;

CZorPtr<IZorAcbValue> MakeBoolEqual(IZorBase* left, IZorBase* right)
{
    return ZorAcbMakeOperation<ZorAcbOpCode::kEqual>(left, right);
}

CZorPtr<IZorAcbValue> MakeBoolNotEqual(IZorBase* left, IZorBase* right)
{
    return ZorAcbMakeOperation<ZorAcbOpCode::kNotEqual>(left, right);
}

CZorPtr<IZorAcbValue> MakeBoolAnd(IZorBase* left, IZorBase* right)
{
    return ZorAcbMakeOperation<ZorAcbOpCode::kAnd>(left, right);
}

CZorPtr<IZorAcbValue> MakeBoolOr(IZorBase* left, IZorBase* right)
{
    return ZorAcbMakeOperation<ZorAcbOpCode::kOr>(left, right);
}
