/*
 * Implements the array coordinate procedure. The constructor keeps the array and a hash fixed at
 * creation, Compare orders procedures of this class by their arrays, and Call reads the single
 * index argument through ZorAcReadCoordinateIndex with this file's failure sites and answers the
 * element at the zero-based index it yields.
 */
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/ArrayCoordinate/AcArrayCoordinateProcedure.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/SiteId.h"
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/AcCoordinateIndex.h"

namespace {

// The sites ZorAcReadCoordinateIndex reports for each failure of this procedure; the vector
// coordinate procedure passes a different set.
constexpr ZorAcCoordinateSites kSites = {
    .missing = 0x41d42573581c9360,
    .unknownLabel = 0x3db854af2b2477dd,
    .secondArgument = 0xf4f9d91b4c8b873f,
    .notConstant = 0x7778a7fb02e703c3,
    .notWhole = ZOR_SITE("AcArrayCoordinateProcedure.cpp:IndexNotWhole"),
    .outOfRange = 0x4cf05741ebbd7f11,
};

} // namespace

CZorAcArrayCoordinateProcedure::CZorAcArrayCoordinateProcedure(IZorBase* array)
{
    array_.QueryFrom(array);
    if (!array_)
        ZOR_TRACE();
    // Computed once because array_ does not change after construction; a missing array hashes as
    // the bare class id.
    hash_ = kClassId + (array_ ? ZorComparable::Hash(array_.Get()) : 0);
}

int64_t CZorAcArrayCoordinateProcedure::Compare(IZorClassId* other)
{
    if (other && CZorObject::FromClassId(other) == static_cast<CZorObject*>(this))
        return 0;
    if (!other || other->GetClassId() != kClassId) {
        ZOR_TRACE();
        return ZorComparable::CompareClassIds(AsBase(), other);
    }
    const auto& that = static_cast<CZorAcArrayCoordinateProcedure&>(*CZorObject::FromClassId(other));
    return ZorComparable::Compare(array_.Get(), that.array_.Get());
}

CZorPtr<IZorRc> CZorAcArrayCoordinateProcedure::Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    uint64_t index = 0;
    // A missing array gives count 0, so any whole index fails the range check.
    if (auto rc = ZorAcReadCoordinateIndex(arguments, array_ ? array_->GetCount() : 0, kSites, index))
        return rc;
    out = ZorArrayGetAs<IZorAcOperator>(array_.Get(), index);
    return nullptr;
}
