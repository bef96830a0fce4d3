// Timestamp.Now and Timestamp.Date: moments as real seconds since
// 2000-01-01 00:00 UTC.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "math/ac/Functions/AcClass.h"
#include "math/ac/Resolution/ResolutionInterfaces.h"

#include <cstdint>

class CZorAcTimestampClassProcedure final : public CZorBaseImpl<CZorObject, IZorAcProcedurePointer> {
public:
    static constexpr uint64_t kClassId = 0xe50a0ca5d0163f25;
    static constexpr uint32_t kModeNow = 1;
    static constexpr uint32_t kModeDate = 2;

    // Keeps server queried as IZorAcResolutionServer (null: none).
    CZorAcTimestampClassProcedure(IZorBase* server, uint32_t mode);

    uint64_t GetClassId() override { return kClassId; }
    // By mode; another class is traced and ordered by class id.
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override { return kClassId + mode_; }

    // Now (label "Timezone"): an interval following the server's current
    // date; 0x4006 without a server or without a current date.
    // Date (labels "Year" ... "Second", "Timezone"; fields default to 0): the
    // real constant of the local fields in the zone, which is the one given,
    // else the server's, else the machine's.
    [[nodiscard]] CZorPtr<IZorRc> Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out) override;

private:
    ~CZorAcTimestampClassProcedure() override = default;

    CZorPtr<IZorAcResolutionServer> server_;
    const uint32_t mode_;
};
