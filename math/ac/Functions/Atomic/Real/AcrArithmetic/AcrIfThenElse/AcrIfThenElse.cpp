/*
 * Builds and evaluates the real if-then-else node over a bool condition and two real branches.
 * MakeRealIfThenElse simplifies first and only then constructs the node. Rebuild and Derivative
 * both route their new parts back through it, so a derivative whose branches become equal, or both
 * zero, collapses instead of keeping the condition. Hash and cost accept absent parts, which count
 * as 0.
 */
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrIfThenElse/AcrIfThenElse.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/NodeMemo.h"

namespace {

uint64_t PartHash(IZorBase* part) noexcept
{
    // A part that is absent or lacks the comparable interface adds 0 to the hash.
    auto* comparable = part ? static_cast<IZorComparable*>(part->QueryInterface(IZorComparable::kIid)) : nullptr;
    return comparable ? comparable->Hash() : 0;
}

double PartCost(IZorAcFunction* part)
{
    return part ? part->Cost() : 0.0;
}

} // namespace

CZorAcrIfThenElse::CZorAcrIfThenElse(IZorBase* condition, IZorBase* thenBranch, IZorBase* elseBranch)
{
    condition_.QueryFrom(condition);
    then_.QueryFrom(thenBranch);
    else_.QueryFrom(elseBranch);
    if (!condition_)
        ZOR_TRACE();
    // Example cost: then 4, else 2 and condition 1 give (4 + 2) × 0.5 + 1 + 1 = 5.
    SetStructure(kClassId + PartHash(condition_.Get()) + PartHash(then_.Get()) + PartHash(else_.Get()),
                 (PartCost(then_.Get()) + PartCost(else_.Get())) * 0.5 + PartCost(condition_.Get()) + 1.0);
}

void CZorAcrIfThenElse::Operands(CZorPtr<IZorArray>& out)
{
    XZorArray::Builder b;
    XZorArray::NewSized(b, 3);
    b->Set(0, condition_.Get());
    b->Set(1, then_.Get());
    b->Set(2, else_.Get());
    XZorArray::Freeze(b, out);
}

void CZorAcrIfThenElse::Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out)
{
    const uint64_t count = operands ? operands->GetCount() : 0;
    if (count != 3)
        ZOR_TRACE();
    // Each element is queried as its expected kind, so one of the wrong kind reaches the factory
    // as null. That means an absent condition, or a branch read as zero.
    const auto condition = count > 0 ? ZorArrayGetAs<IZorAcbValue>(operands, 0) : CZorPtr<IZorAcbValue>();
    const auto thenBranch = count > 1 ? ZorArrayGetAs<IZorAcrValue>(operands, 1) : CZorPtr<IZorAcrValue>();
    const auto elseBranch = count > 2 ? ZorArrayGetAs<IZorAcrValue>(operands, 2) : CZorPtr<IZorAcrValue>();
    out = MakeRealIfThenElse(condition.Get(), thenBranch.Get(), elseBranch.Get());
}

void CZorAcrIfThenElse::Text(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(u"if");
}

double CZorAcrIfThenElse::Evaluate(ZorAcEvaluationContext& context)
{
    bool chosen = false;
    // With no condition, chosen stays false and the else branch is evaluated.
    if (condition_) {
        chosen = condition_->Evaluate(context);
        if (context.Failed())
            return 0;
    }
    IZorAcrValue* branch = chosen ? then_.Get() : else_.Get();
    return branch ? branch->Evaluate(context) : 0;
}

void CZorAcrIfThenElse::Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out)
{
    ZorAcMemoized(ZorAcMemoOperation::kDerivative, AsBase(), variable, nullptr, out, [&](CZorPtr<IZorAcrValue>& d) {
        CZorPtr<IZorAcrValue> thenDerivative;
        // An absent branch leaves its derivative null, which the factory reads as zero.
        if (then_)
            then_->Derivative(variable, thenDerivative);
        CZorPtr<IZorAcrValue> elseDerivative;
        if (else_)
            else_->Derivative(variable, elseDerivative);
        d = MakeRealIfThenElse(condition_.Get(), thenDerivative.Get(), elseDerivative.Get());
    });
}

int64_t CZorAcrIfThenElse::CompareSameClass(CZorObject& other)
{
    auto& theirs = static_cast<CZorAcrIfThenElse&>(other);
    if (const int64_t c = ZorComparable::Compare(condition_.Get(), theirs.condition_.Get()))
        return c;
    if (const int64_t c = ZorComparable::Compare(then_.Get(), theirs.then_.Get()))
        return c;
    return ZorComparable::Compare(else_.Get(), theirs.else_.Get());
}

CZorPtr<IZorAcrValue> MakeRealIfThenElse(IZorAcbValue* condition, IZorAcrValue* thenBranch, IZorAcrValue* elseBranch)
{
    // This is checked on the raw arguments before absent ones are filled in, and an absent branch
    // counts as zero here too.
    if (ZorAcIsZeroConstant(thenBranch) && ZorAcIsZeroConstant(elseBranch))
        return ZorAcMakeZeroConstant();
    CZorPtr<IZorAcrValue> thenPart = thenBranch ? CZorPtr<IZorAcrValue>(thenBranch) : ZorAcMakeZeroConstant();
    CZorPtr<IZorAcrValue> elsePart = elseBranch ? CZorPtr<IZorAcrValue>(elseBranch) : ZorAcMakeZeroConstant();
    // Example: an absent condition with then = v and else absent returns the zero constant, which
    // is the filled-in else branch.
    if (!condition)
        return elsePart;
    // Equal branches return the then branch without the condition, so the condition is never
    // evaluated for them.
    if (ZorComparable::Compare(thenPart.Get(), elsePart.Get()) == 0)
        return thenPart;
    return ZorNew<CZorAcrIfThenElse>(condition, thenPart.Get(), elsePart.Get());
}
