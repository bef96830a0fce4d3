// CQmcxResolutionServer: what the built-in name space asks of the model
// library while a model compiles, the current date that Now follows and
// the exchange time zone that dates without a zone of their own take.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/System/Times/TimeZone.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Resolution/ResolutionInterfaces.h"
#include "project/storage/Environment/ExecutionEnvironment.h"

#include <cstdint>

class CQmcxResolutionServer final : public CZorBaseImpl<CZorObject, IZorAcResolutionServer> {
public:
    static constexpr uint64_t kClassId = 0x835c26e95e8841a5;

    // The environment is kept as IQmxxInterface and the date as
    // IZorAcDateValue (the session's "_CurrentDate" placeholder); a missing
    // date is traced.
    CQmcxResolutionServer(IZorBase* environment, IZorBase* currentDate);

    uint64_t GetClassId() override { return kClassId; }

    // Never fail: a missing date or zone is traced and answered with null.
    bool GetCurrentDate(CZorPtr<IZorAcDateValue>* out) override;
    bool GetTimeZone(CZorPtr<IZorTimeZone>* out) override;

private:
    ~CQmcxResolutionServer() override = default;

    CZorPtr<IQmxxInterface> environment_;
    CZorPtr<IZorAcDateValue> currentDate_;
};
