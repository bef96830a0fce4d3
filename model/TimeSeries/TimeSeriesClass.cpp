/*
 * Exposes a series to formulas as a structure whose members build functions of it. Its identity
 * rests on the series alone, so comparison and hashing ignore the session, which is only passed on
 * to the objects the members create.
 */
#include "model/TimeSeries/TimeSeriesClass.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "model/TimeSeries/TimeSeriesEvents.h"
#include "model/TimeSeries/TimeSeriesFunction.h"

CQmcxTimeSeriesClass::CQmcxTimeSeriesClass(IQmcxSession* session, IQmcxAcTimeSeries* series)
    : session_(session), series_(series)
{
}

CQmcxTimeSeriesClass::CQmcxTimeSeriesClass(IQmcxSession* session, IZorBase* driver, IZorBase* arguments)
    : session_(session), series_(ZorNew<CQmcxAcTimeSeries>(driver, arguments))
{
}

int64_t CQmcxTimeSeriesClass::Compare(IZorClassId* other)
{
    // A null other, or an object of another class, is ordered by class id, so no cast is attempted
    // on it.
    if (!other || other->GetClassId() != kClassId)
        return ZorComparable::CompareClassIds(AsBase(), other);
    auto& that = *static_cast<CQmcxTimeSeriesClass*>(CZorObject::FromClassId(other));
    return ZorComparable::Compare(series_.Get(), that.series_.Get());
}

uint64_t CQmcxTimeSeriesClass::Hash()
{
    // The session is left out, matching Compare, so two classes over equal series hash alike.
    return kClassId + ZorComparable::Hash(series_.Get());
}

uint32_t CQmcxTimeSeriesClass::GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    if (!session_ || !series_) {
        ZOR_TRACE();
        return ZorAccErrorCode::kUnknownMember;
    }
    const std::u16string_view member = XZorString::View(name);
    // Both read the values as stored, as a line between points.
    QmcxSeriesOptions options;
    // Only Spline is set and every other option stays 0. "Value" gets a procedure that takes X at
    // once, while "Function" gets one whose first call fixes options.
    options.spline = 1;
    if (member == u"Value" || member == u"Function") {
        out = ZorNew<CQmcxTimeSeriesProcedureFunction>(session_.Get(), series_.Get(), member == u"Value", options);
        return 0;
    }
    if (member == u"Events") {
        out.Assign(static_cast<IZorAcProcedurePointer*>(
            ZorNew<CQmcxTimeSeriesProcedureEvents>(session_.Get(), series_.Get()).Get()));
        return 0;
    }
    return ZorAccErrorCode::kUnknownMember;
}

void CQmcxTimeSeriesClass::GetClassText(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(u"Class.TimeSeriesClass");
}
