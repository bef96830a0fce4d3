// The current value of a series: its last point at or before the current
// date, read afresh at every evaluation from a table fetched once per cache
// context. Never made a register (value type none), since its value changes
// with the date while its structure does not.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "math/ac/Functions/AcClass.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"
#include "model/Session/Session.h"
#include "model/TimeSeries/AcTimeSeries.h"
#include "model/TimeSeries/SeriesOptions.h"

#include <cstdint>

class CQmcxTimeSeriesValue final : public CZorAcFunction<IZorAcrValue> {
public:
    static constexpr uint64_t kClassId = 0x99bb2d6932f4162a;

    // All present; options.spline is not used.
    CQmcxTimeSeriesValue(IQmcxSession* session, IQmcxAcTimeSeries* series, const QmcxSeriesOptions& options);

    uint64_t GetClassId() override { return kClassId; }

    void Operands(CZorPtr<IZorArray>& out) override;
    void Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out) override;

    // The missing value before the first point and for a series without points.
    double Evaluate(ZorAcEvaluationContext& context) override;
    void Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out) override;

protected:
    // The options, then the series.
    int64_t CompareSameClass(CZorObject& other) override;
    int64_t CompareOtherClass(IZorClassId* other) override { return CompareOtherClassTraced(other); }

private:
    ~CQmcxTimeSeriesValue() override = default;

    const CZorPtr<IQmcxSession> session_;
    const CZorPtr<IQmcxAcTimeSeries> series_;
    const QmcxSeriesOptions options_;
    CZorPtr<IQmcxItemCache> tableCache_;
};

// A new current value; always succeeds.
[[nodiscard]] CZorPtr<IZorRc> MakeTimeSeriesValue(IQmcxSession* session, IQmcxAcTimeSeries* series,
                                                  const QmcxSeriesOptions& options, CZorPtr<IZorAcOperator>& out);

// What a stock's current-volatility member returns: a call fixes Interval,
// Ln and Volatility (both on by default) and yields the current value.
class CQmcxTimeSeriesProcedureValue final : public CZorBaseImpl<CZorObject, IZorAcProcedurePointer> {
public:
    static constexpr uint64_t kClassId = 0x5a401f0794f4dac5;

    // interval: seconds.
    CQmcxTimeSeriesProcedureValue(IQmcxSession* session, IQmcxAcTimeSeries* series, double interval);

    uint64_t GetClassId() override { return kClassId; }
    // The options, then the series; other classes by class id, traced.
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override;

    [[nodiscard]] CZorPtr<IZorRc> Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out) override;

private:
    ~CQmcxTimeSeriesProcedureValue() override = default;

    const CZorPtr<IQmcxSession> session_;
    const CZorPtr<IQmcxAcTimeSeries> series_;
    QmcxSeriesOptions options_;
};
