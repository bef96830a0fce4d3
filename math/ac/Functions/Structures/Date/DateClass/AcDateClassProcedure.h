// Date.Now and Date.Date: date values, which keep the zone's local offset
// besides the UTC moment.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "math/ac/Functions/AcClass.h"
#include "math/ac/Resolution/ResolutionInterfaces.h"

#include <cstdint>

class CZorAcDateClassProcedure final : public CZorBaseImpl<CZorObject, IZorAcProcedurePointer> {
public:
    static constexpr uint64_t kClassId = 0xa9089f37e4eabc33;
    static constexpr uint32_t kModeNow = 1;
    static constexpr uint32_t kModeDate = 2;

    // Keeps server queried as IZorAcResolutionServer (null: none).
    CZorAcDateClassProcedure(IZorBase* server, uint32_t mode);

    uint64_t GetClassId() override { return kClassId; }
    // By mode; another class is traced and ordered by class id.
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override { return kClassId + mode_; }

    // Now (label "Timezone"): the server's current-date function itself;
    // without one, a date constant of the system clock in the zone.
    // Date (labels "Year" ... "Second", "Timezone"; fields default to
    // 2000-01-01 00:00:00): the date constant of the local fields in the
    // zone, which is the one given, else the server's, else "EST".
    [[nodiscard]] CZorPtr<IZorRc> Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out) override;

private:
    ~CZorAcDateClassProcedure() override = default;

    CZorPtr<IZorAcResolutionServer> server_;
    const uint32_t mode_;
};
