/*
 * Implements the coordinate node. MakeVectorCoordinate is the only way to build one, and it turns
 * an absent vector or an out-of-range index into the zero constant, so every node holds a present
 * vector and an index below its dimension. Operands and Rebuild let tree rewrites swap the vector.
 * Evaluate computes the whole vector and returns one slot, and Derivative goes through the node
 * memo to the same coordinate of the vector's derivative.
 */
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/VectorCoordinate/AcVectorCoordinate.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/NodeMemo.h"

#include <utility>

CZorAcVectorCoordinate::CZorAcVectorCoordinate(Key, IZorAcVector* vector, uint64_t index)
    : vector_(vector), index_(index)
{
    // The hash mixes class, vector and index, so coordinates 0 and 1 of one vector differ; 100 is
    // the fixed cost.
    SetStructure(kClassId + ZorComparable::Hash(vector) + index, 100);
}

void CZorAcVectorCoordinate::Operands(CZorPtr<IZorArray>& out)
{
    XZorArray::Builder b;
    XZorArray::NewSized(b, 1);
    b->Set(0, vector_.Get());
    XZorArray::Freeze(b, out);
}

void CZorAcVectorCoordinate::Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out)
{
    const uint64_t count = operands ? operands->GetCount() : 0;
    if (count != 1)
        ZOR_TRACE();
    const auto vector = count > 0 ? ZorArrayGetAs<IZorAcVector>(operands, 0) : CZorPtr<IZorAcVector>();
    CZorPtr<IZorAcrValue> rebuilt;
    MakeVectorCoordinate(vector.Get(), index_, rebuilt);
    out = std::move(rebuilt);
}

double CZorAcVectorCoordinate::Evaluate(ZorAcEvaluationContext& context)
{
    XZorBlockReal::Builder b;
    XZorBlockRealM::New(b, vector_->Dimension());
    CZorPtr<IZorBlockRealM> block;
    XZorBlockReal::FreezeM(b, block);
    vector_->Evaluate(block.Get(), context);
    if (context.Failed())
        return 0;
    // index_ is below the dimension the block was sized to, which the factory ensures.
    return block->Get(index_);
}

void CZorAcVectorCoordinate::Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out)
{
    ZorAcMemoized(ZorAcMemoOperation::kDerivative, AsBase(), variable, nullptr, out, [&](CZorPtr<IZorAcrValue>& d) {
        CZorPtr<IZorAcVector> vectorDerivative;
        vector_->Derivative(variable, vectorDerivative);
        // A null vectorDerivative (the zero vector) makes MakeVectorCoordinate return the zero
        // constant.
        MakeVectorCoordinate(vectorDerivative.Get(), index_, d);
    });
}

int64_t CZorAcVectorCoordinate::CompareSameClass(CZorObject& other)
{
    const auto& that = static_cast<CZorAcVectorCoordinate&>(other);
    if (const int64_t order = ZorComparable::Compare(vector_.Get(), that.vector_.Get()))
        return order;
    return ZorComparable::CompareUnsigned(index_, that.index_);
}

void MakeVectorCoordinate(IZorAcVector* vector, uint64_t index, CZorPtr<IZorAcrValue>& out)
{
    // For example, with dimension 3, index 2 makes a node and index 3 gives the zero constant.
    if (!vector || index >= vector->Dimension()) {
        out = ZorAcMakeZeroConstant();
        return;
    }
    out = ZorNew<CZorAcVectorCoordinate>(CZorAcVectorCoordinate::Key(), vector, index);
}
