/*
 * Implements the vector proxy, a vector whose values are written from outside through SetValue or
 * the block from GetBlock, and whose error is set through SetError. Evaluate copies the error into
 * the context and then the held values into the caller's block. The derivative is the zero vector
 * because the values depend on no variable. As a language class it answers Dimension and
 * Coordinate; the latter is a procedure over the proxy itself.
 */
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/VectorProxy/AcVectorProxy.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/AcVectorMembers.h"
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/VectorCoordinate/AcVectorCoordinateProcedure.h"
#include "math/ac/Functions/UniqueName.h"

namespace {

CZorPtr<IZorBlockRealM> NewValues(uint64_t dimension)
{
    XZorBlockReal::Builder b;
    XZorBlockRealM::New(b, dimension);
    CZorPtr<IZorBlockRealM> values;
    XZorBlockReal::FreezeM(b, values);
    return values;
}

} // namespace

CZorAcVectorProxy::CZorAcVectorProxy(uint64_t dimension)
    : name_(ZorAcMakeUniqueName(u"VectorRegister")), values_(NewValues(dimension)), dimension_(values_->GetCount())
{
    // The hash rests on the unique name alone. The cost grows with the dimension: for example,
    // dimension 4 gives 4 * 6.5 + 1 = 27.
    SetStructure(kClassId + ZorComparable::Hash(name_.Get()), static_cast<double>(dimension_) * 6.5 + 1);
}

void CZorAcVectorProxy::Evaluate(IZorBlockRealM* block, ZorAcEvaluationContext& context)
{
    context.SetError(error_.Get());
    if (error_)
        return;
    if (!block) {
        ZOR_TRACE();
        return;
    }
    const uint64_t count = block->GetCount();
    for (uint64_t i = 0; i < count; ++i)
        block->Set(i, i < dimension_ ? values_->Get(i) : 0.0);
}

void CZorAcVectorProxy::Derivative(IZorAcrValue*, CZorPtr<IZorAcVector>& out)
{
    out.Reset();
}

uint32_t CZorAcVectorProxy::GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    switch (ZorAcVectorMemberOf(name)) {
    case ZorAcVectorMember::kDimension:
        out = ZorAcMakeRealConstant(static_cast<double>(dimension_));
        return 0;
    case ZorAcVectorMember::kCoordinate:
        // Built over this proxy rather than over a copy of its values, so the coordinates read
        // whatever the proxy holds when they are evaluated.
        out = ZorNew<CZorAcVectorCoordinateProcedure>(static_cast<IZorAcVector*>(this));
        return 0;
    case ZorAcVectorMember::kNone:
        break;
    }
    return ZorAccErrorCode::kUnknownMember;
}

void CZorAcVectorProxy::GetClassText(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(u"Class.VectorProxy");
}

int64_t CZorAcVectorProxy::CompareSameClass(CZorObject& other)
{
    const auto& that = static_cast<CZorAcVectorProxy&>(other);
    if (const int64_t order = ZorComparable::Compare(name_.Get(), that.name_.Get()))
        return order;
    if (dimension_ == that.dimension_)
        return 0;
    ZOR_TRACE();
    return ZorComparable::CompareUnsigned(dimension_, that.dimension_);
}
