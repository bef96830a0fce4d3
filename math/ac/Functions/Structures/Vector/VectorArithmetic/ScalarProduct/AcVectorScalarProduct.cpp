/*
 * Represents the dot product of two vector functions as a real function node. MakeScalarProduct is
 * the only builder: it turns an absent side into the zero constant, expands two vector sets into a
 * sum of coordinate products, and otherwise creates the node with a private key. The node
 * evaluates both sides into fresh blocks. It differentiates by the product rule through the same
 * factory and memoizes the derivatives.
 */
#include "math/ac/Functions/Structures/Vector/VectorArithmetic/ScalarProduct/AcVectorScalarProduct.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrProduct/AcrProduct.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrSum/AcrSum.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrValueList.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/NodeMemo.h"

#include <algorithm>
#include <utility>

namespace {

double SideCost(IZorAcVector* side)
{
    // A side costs its dimension plus its own cost, an absent side 0; with dimensions 3 and costs
    // 2 and 1, the node's cost is 1 + 5 + 4 = 10.
    return side ? static_cast<double>(side->Dimension()) + side->Cost() : 0.0;
}

CZorPtr<IZorBlockRealM> NewBlock(uint64_t count)
{
    XZorBlockReal::Builder b;
    XZorBlockRealM::New(b, count);
    CZorPtr<IZorBlockRealM> block;
    XZorBlockReal::FreezeM(b, block);
    return block;
}

void ExpandVectorSets(IZorAcVectorSet* left, IZorAcVectorSet* right, CZorPtr<IZorAcrValue>& out)
{
    // Coordinates past the shorter dimension are dropped: sets of dimensions 2 and 3 give a0·b0 +
    // a1·b1.
    const uint64_t n = std::min(left->Dimension(), right->Dimension());
    ZorAcrValueList terms;
    terms.reserve(n);
    for (uint64_t i = 0; i < n; ++i) {
        CZorPtr<IZorAcrValue> a;
        CZorPtr<IZorAcrValue> b;
        left->Coordinate(i, a);
        right->Coordinate(i, b);
        CZorPtr<IZorAcrValue> term;
        MakeProduct(a.Get(), b.Get(), term);
        terms.push_back(std::move(term));
    }
    MakeSumOfList(ZorAcrArrayOf(terms).Get(), out);
}

} // namespace

CZorAcVectorScalarProduct::CZorAcVectorScalarProduct(Key, IZorAcVector* left, IZorAcVector* right)
    : left_(left), right_(right)
{
    // The hash adds both sides, so swapping them keeps the hash, while CompareSameClass, which
    // looks at left first, still tells them apart.
    SetStructure(kClassId + ZorComparable::Hash(left) + ZorComparable::Hash(right),
                 1 + SideCost(left) + SideCost(right));
}

void CZorAcVectorScalarProduct::Operands(CZorPtr<IZorArray>& out)
{
    XZorArray::Builder b;
    // A new array is built on each call; the node keeps no operands array.
    XZorArray::NewSized(b, 2);
    b->Set(0, left_.Get());
    b->Set(1, right_.Get());
    XZorArray::Freeze(b, out);
}

void CZorAcVectorScalarProduct::Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out)
{
    const uint64_t count = operands ? operands->GetCount() : 0;
    if (count != 2)
        ZOR_TRACE();
    // A missing operand becomes null, which the factory turns into the zero constant.
    const auto left = count > 0 ? ZorArrayGetAs<IZorAcVector>(operands, 0) : CZorPtr<IZorAcVector>();
    const auto right = count > 1 ? ZorArrayGetAs<IZorAcVector>(operands, 1) : CZorPtr<IZorAcVector>();
    CZorPtr<IZorAcrValue> rebuilt;
    if (MakeScalarProduct(left.Get(), right.Get(), rebuilt) != 0)
        ZOR_TRACE();
    out = std::move(rebuilt);
}

void CZorAcVectorScalarProduct::Text(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(u"VectorScalarProduct");
}

double CZorAcVectorScalarProduct::Evaluate(ZorAcEvaluationContext& context)
{
    if (!left_ || !right_) {
        // The factory gives the zero constant for an absent side.
        ZOR_TRACE();
        return 0;
    }
    // Both blocks are sized to the smaller dimension: for dimensions 3 and 5, only the first three
    // products enter the sum.
    const uint64_t n = std::min(left_->Dimension(), right_->Dimension());
    const auto a = NewBlock(n);
    const auto b = NewBlock(n);
    left_->Evaluate(a.Get(), context);
    // The right side is not evaluated once the left side has failed.
    if (context.Failed())
        return 0;
    right_->Evaluate(b.Get(), context);
    if (context.Failed())
        return 0;
    double sum = 0;
    for (uint64_t i = 0; i < n; ++i)
        sum += a->Get(i) * b->Get(i);
    return sum;
}

void CZorAcVectorScalarProduct::Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out)
{
    // The result is cached under this node and the variable, so repeated requests share one
    // derivative.
    ZorAcMemoized(ZorAcMemoOperation::kDerivative, AsBase(), variable, nullptr, out, [&](CZorPtr<IZorAcrValue>& d) {
        CZorPtr<IZorAcVector> dLeft;
        CZorPtr<IZorAcVector> dRight;
        if (left_)
            left_->Derivative(variable, dLeft);
        if (right_)
            right_->Derivative(variable, dRight);
        CZorPtr<IZorAcrValue> first;
        CZorPtr<IZorAcrValue> second;
        // A side with no derivative stays null, and the factory gives the zero constant for that
        // term.
        if (MakeScalarProduct(dLeft.Get(), right_.Get(), first) != 0 ||
            MakeScalarProduct(left_.Get(), dRight.Get(), second) != 0)
            ZOR_TRACE();
        MakeSum(first.Get(), second.Get(), d);
    });
}

void CZorAcVectorScalarProduct::GetOperands(CZorPtr<IZorAcVector>* left, CZorPtr<IZorAcVector>* right)
{
    if (left)
        *left = left_;
    if (right)
        *right = right_;
}

int64_t CZorAcVectorScalarProduct::CompareSameClass(CZorObject& other)
{
    const auto& that = static_cast<CZorAcVectorScalarProduct&>(other);
    if (const int64_t order = ZorComparable::Compare(left_.Get(), that.left_.Get()))
        return order;
    return ZorComparable::Compare(right_.Get(), that.right_.Get());
}

uint32_t MakeScalarProduct(IZorAcVector* left, IZorAcVector* right, CZorPtr<IZorAcrValue>& out)
{
    if (!left || !right) {
        out = ZorAcMakeZeroConstant();
        return 0;
    }
    // Expansion needs both sides to be sets; a set meeting another kind of vector gives a node.
    const auto leftSet = CZorPtr<IZorAcVectorSet>::Query(left);
    const auto rightSet = CZorPtr<IZorAcVectorSet>::Query(right);
    if (leftSet && rightSet) {
        ExpandVectorSets(leftSet.Get(), rightSet.Get(), out);
        return 0;
    }
    out = ZorNew<CZorAcVectorScalarProduct>(CZorAcVectorScalarProduct::Key(), left, right);
    return 0;
}
