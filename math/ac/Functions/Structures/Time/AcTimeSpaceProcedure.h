// Time.Interval(Years:, Months:, Days:, Hours:, Minutes:, Seconds:): a length
// of time as real seconds. Years are 365.25 days and months 30.4375 days, as
// everywhere else the system splits intervals.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "math/ac/Functions/AcClass.h"

#include <cstdint>

class CZorAcTimeSpaceProcedure final : public CZorBaseImpl<CZorObject, IZorAcProcedurePointer> {
public:
    static constexpr uint64_t kClassId = 0x8a0f2a59ce237665;
    static constexpr uint32_t kModeInterval = 1;

    CZorAcTimeSpaceProcedure() = default;

    uint64_t GetClassId() override { return kClassId; }
    // By mode; another class is traced and ordered by class id.
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override { return kClassId + mode_; }

    // Any real functions: the sum of each times its unit's seconds, a
    // constant when all are constants, the zero constant for no arguments.
    [[nodiscard]] CZorPtr<IZorRc> Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out) override;

private:
    ~CZorAcTimeSpaceProcedure() override = default;

    const uint32_t mode_ = kModeInterval;
};
