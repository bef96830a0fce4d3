// The procedure behind the member "Coordinate" of a vector set:
// Coordinate(Index: k) answers element k, counted from 1, of an array of
// formula objects.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "math/ac/Functions/AcClass.h"

#include <cstdint>

class CZorAcArrayCoordinateProcedure final : public CZorBaseImpl<CZorObject, IZorAcProcedurePointer> {
public:
    static constexpr uint64_t kClassId = 0x929af87de596434e;

    // Holds array queried as IZorArray; anything else is traced and leaves
    // a procedure without elements, which every call refuses.
    explicit CZorAcArrayCoordinateProcedure(IZorBase* array);

    uint64_t GetClassId() override { return kClassId; }
    // By the held array; another class is traced and ordered by class id.
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override { return hash_; }

    // out: element k - 1 itself queried as IZorAcOperator (absent, and still
    // no failure, when the element is no formula object). Fails with a
    // CZorAccRc without location (see ZorAcReadCoordinateIndex).
    [[nodiscard]] CZorPtr<IZorRc> Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out) override;

private:
    ~CZorAcArrayCoordinateProcedure() override = default;

    CZorPtr<IZorArray> array_;
    uint64_t hash_ = 0;
};
