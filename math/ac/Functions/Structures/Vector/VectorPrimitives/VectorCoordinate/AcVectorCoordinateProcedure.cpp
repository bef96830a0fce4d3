/*
 * Implements the vector coordinate procedure. It keeps a vector and a hash fixed at creation and
 * orders itself against procedures of its class by that vector. On Call it reads the index with
 * this file's failure sites, bounded by the vector's dimension, and hands the zero-based index to
 * MakeVectorCoordinate.
 */
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/VectorCoordinate/AcVectorCoordinateProcedure.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/AcCoordinateIndex.h"
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/VectorCoordinate/AcVectorCoordinate.h"

#include <utility>

namespace {

// The failure sites handed to ZorAcReadCoordinateIndex; they differ from the array coordinate
// procedure's set.
constexpr ZorAcCoordinateSites kSites = {
    .missing = 0x1af10ae135dc7a9c,
    .unknownLabel = 0x2f7a89bae3010e,
    .secondArgument = 0x43770572d2497b04,
    .notConstant = 0x50ef49aca21c25ff,
    .notWhole = 0xe886b0d8bb4dcad9,
    .outOfRange = 0x3ef1f81a91f41287,
};

} // namespace

CZorAcVectorCoordinateProcedure::CZorAcVectorCoordinateProcedure(IZorBase* vector)
{
    vector_.QueryFrom(vector);
    if (!vector_)
        ZOR_TRACE();
    hash_ = kClassId + (vector_ ? ZorComparable::Hash(vector_.Get()) : 0);
}

int64_t CZorAcVectorCoordinateProcedure::Compare(IZorClassId* other)
{
    // The same object compares equal before the class check, so comparing a procedure with itself
    // is not traced.
    if (other && CZorObject::FromClassId(other) == static_cast<CZorObject*>(this))
        return 0;
    if (!other || other->GetClassId() != kClassId) {
        ZOR_TRACE();
        return ZorComparable::CompareClassIds(AsBase(), other);
    }
    const auto& that = static_cast<CZorAcVectorCoordinateProcedure&>(*CZorObject::FromClassId(other));
    return ZorComparable::Compare(vector_.Get(), that.vector_.Get());
}

CZorPtr<IZorRc> CZorAcVectorCoordinateProcedure::Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    uint64_t index = 0;
    // Index k, counted from 1, arrives as k - 1 and already below the dimension, so
    // MakeVectorCoordinate gets an index it accepts rather than one it turns into zero.
    if (auto rc = ZorAcReadCoordinateIndex(arguments, vector_ ? vector_->Dimension() : 0, kSites, index))
        return rc;
    CZorPtr<IZorAcrValue> coordinate;
    MakeVectorCoordinate(vector_.Get(), index, coordinate);
    out = std::move(coordinate);
    return nullptr;
}
