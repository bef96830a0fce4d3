// The procedure behind the member "Coordinate" of a vector proxy (and of the
// model library's bases): Coordinate(Index: k) answers coordinate k, counted
// from 1, as a vector coordinate node.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "math/ac/Functions/AcClass.h"
#include "math/ac/Functions/AcValues.h"

#include <cstdint>

class CZorAcVectorCoordinateProcedure final : public CZorBaseImpl<CZorObject, IZorAcProcedurePointer> {
public:
    static constexpr uint64_t kClassId = 0x9caa94d28a0443dc;

    // Holds vector queried as IZorAcVector; anything else is traced and
    // leaves a procedure of dimension 0, which every call refuses.
    explicit CZorAcVectorCoordinateProcedure(IZorBase* vector);

    uint64_t GetClassId() override { return kClassId; }
    // By the held vector; another class is traced and ordered by class id.
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override { return hash_; }

    // out: MakeVectorCoordinate(vector, k - 1). Fails with a CZorAccRc
    // without location (see ZorAcReadCoordinateIndex).
    [[nodiscard]] CZorPtr<IZorRc> Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out) override;

private:
    ~CZorAcVectorCoordinateProcedure() override = default;

    CZorPtr<IZorAcVector> vector_;
    uint64_t hash_ = 0;
};
