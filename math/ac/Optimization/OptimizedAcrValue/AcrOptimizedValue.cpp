/*
 * Models a real value as a list of registers computed first, followed by a tree evaluated
 * afterwards. Operands lays out the tree at position 0 and the registers after it. Rebuild reads
 * that same layout back into a new value. The structural key adds the class id to the hashes of
 * the registers and the tree, and the cost comes from TotalCost. Evaluate runs ComputeRegisters
 * before the tree, and comparison orders by tree, then registers.
 */
#include "math/ac/Optimization/OptimizedAcrValue/AcrOptimizedValue.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/String.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/NodeMemo.h"

#include <utility>

namespace {

// 15, plus 10 and the register's cost per register (10 alone, traced, for
// an entry that is no register), plus the tree.
double TotalCost(IZorArray* registers, IZorAcrValue* tree)
{
    // With registers costing 40 and 50 and a tree costing 20, the total is 15 + (10+40) + (10+50)
    // + 20 = 145.
    double cost = 15;
    const uint64_t count = registers ? registers->GetCount() : 0;
    for (uint64_t i = 0; i < count; ++i) {
        cost += 10;
        if (const auto reg = ZorArrayGetAs<IZorAcFunction>(registers, i))
            cost += reg->Cost();
        else
            ZOR_TRACE();
    }
    return cost + (tree ? tree->Cost() : 0.0);
}

} // namespace

CZorAcrOptimizedValue::CZorAcrOptimizedValue(IZorArray* registers, IZorAcrValue* tree)
    : registers_(registers), tree_(tree), list_(ZorAcRegistersOf(registers))
{
    // Both cases are only traced; the value is still built, and Evaluate reports the missing tree.
    if (list_.empty() || !tree_)
        ZOR_TRACE();
    SetStructure(kClassId + ZorComparable::Hash(registers) + ZorComparable::Hash(tree), TotalCost(registers, tree));
}

void CZorAcrOptimizedValue::Operands(CZorPtr<IZorArray>& out)
{
    XZorArray::Builder b;
    // Element 0 is the tree; register i goes to position 1 + i, the layout Rebuild expects.
    XZorArray::NewSized(b, 1 + list_.size());
    b->Set(0, tree_.Get());
    for (uint64_t i = 0; i < list_.size(); ++i) {
        CZorPtr<IZorBase> reg;
        registers_->Get(reg, i);
        b->Set(1 + i, reg.Get());
    }
    XZorArray::Freeze(b, out);
}

void CZorAcrOptimizedValue::Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out)
{
    if (!operands) {
        ZOR_TRACE();
        out.Assign(this);
        return;
    }
    const uint64_t count = operands->GetCount();
    if (count == 0)
        ZOR_TRACE();
    // A mismatch is traced, and the value is still rebuilt from whatever the operands hold.
    if (count != list_.size() + 1)
        ZOR_TRACE();
    const auto tree = count > 0 ? ZorArrayGetAs<IZorAcrValue>(operands, 0) : CZorPtr<IZorAcrValue>();
    XZorArray::Builder b;
    // With no operands, the result has no registers and a null tree.
    XZorArray::NewSized(b, count > 0 ? count - 1 : 0);
    for (uint64_t i = 1; i < count; ++i)
        b->Set(i - 1, ZorArrayGetAs<IZorAcFunction>(operands, i).Get());
    CZorPtr<IZorArray> registers;
    XZorArray::Freeze(b, registers);
    out = ZorNew<CZorAcrOptimizedValue>(registers.Get(), tree.Get());
}

void CZorAcrOptimizedValue::Text(CZorPtr<IZorString>& out)
{
    CZorPtr<CZorString> b;
    XZorString::New(b);
    XZorString::Format(b, u"OptimizedRealValue%I64u", GetRegisterCount());
    XZorString::Freeze(b, out);
}

double CZorAcrOptimizedValue::Evaluate(ZorAcEvaluationContext& context)
{
    // The registers are computed before the tree; any error recorded here stops evaluation with 0.
    context.SetError(ComputeRegisters(list_));
    if (context.Failed())
        return 0;
    if (!tree_) {
        context.Fail(ZOR_SITE("AcrOptimizedValue.cpp:NoTree"), ZorAccErrorCode::kUnexpected, u"OptimizedRealValue");
        return 0;
    }
    return tree_->Evaluate(context);
}

void CZorAcrOptimizedValue::Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out)
{
    // A memo miss traces and yields a zero constant.
    ZorAcMemoized(ZorAcMemoOperation::kDerivative, AsBase(), variable, nullptr, out, [](CZorPtr<IZorAcrValue>& d) {
        ZOR_TRACE();
        d = ZorAcMakeZeroConstant();
    });
}

int64_t CZorAcrOptimizedValue::CompareSameClass(CZorObject& other)
{
    const auto& that = static_cast<CZorAcrOptimizedValue&>(other);
    // The tree decides first; registers only break ties.
    if (const int64_t order = ZorComparable::Compare(tree_.Get(), that.tree_.Get()))
        return order;
    return ZorComparable::Compare(registers_.Get(), that.registers_.Get());
}
