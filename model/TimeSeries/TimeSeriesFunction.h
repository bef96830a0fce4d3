// A series read as a real function of one argument, the time X in seconds
// relative to the current date. The series is fetched once per cache
// context and a table function is built once per current date; equal
// functions in different formulas share both through structural keys.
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

class CQmcxTimeSeriesFunction final : public CZorAcFunction<IZorAcrValue> {
public:
    static constexpr uint64_t kClassId = 0x6c6b3f58256a84ed;

    // All present.
    CQmcxTimeSeriesFunction(IQmcxSession* session, IQmcxAcTimeSeries* series, IZorAcrValue* x,
                            const QmcxSeriesOptions& options);

    uint64_t GetClassId() override { return kClassId; }

    void Operands(CZorPtr<IZorArray>& out) override;
    // Series from element 0, X from element 1, the same options.
    void Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out) override;
    uint64_t ValueType() override { return ZorAcValueType::kReal; }

    double Evaluate(ZorAcEvaluationContext& context) override;
    // The series is independent of every variable: only the function itself
    // as the variable gives 1.
    void Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out) override;

protected:
    // The options, the series, then X.
    int64_t CompareSameClass(CZorObject& other) override;
    int64_t CompareOtherClass(IZorClassId* other) override { return CompareOtherClassTraced(other); }

private:
    ~CQmcxTimeSeriesFunction() override = default;

    // Made on the first evaluation, when the model's dependencies are known.
    void MakeCaches();

    const CZorPtr<IQmcxSession> session_;
    const CZorPtr<IQmcxAcTimeSeries> series_;
    const CZorPtr<IZorAcrValue> x_;
    const QmcxSeriesOptions options_;
    CZorPtr<IQmcxItemCache> seriesCache_;
    CZorPtr<IQmcxItemCache> tableCache_;
};

// A new function over the series at the time X. A null X is traced and
// fails with 0x300A naming "X"; out is set only on success.
[[nodiscard]] CZorPtr<IZorRc> MakeTimeSeriesFunction(IQmcxSession* session, IQmcxAcTimeSeries* series,
                                                     IZorAcrValue* x, const QmcxSeriesOptions& options,
                                                     CZorPtr<IZorAcOperator>& out);

// What a formula calls to get a function of time: either at once with the
// time X, or, when it does not accept X yet, to fix options and get a
// procedure that does. Options given in a call are kept for its later calls.
class CQmcxTimeSeriesProcedureFunction final : public CZorBaseImpl<CZorObject, IZorAcProcedurePointer> {
public:
    static constexpr uint64_t kClassId = 0xb87b389fa6876538;

    CQmcxTimeSeriesProcedureFunction(IQmcxSession* session, IQmcxAcTimeSeries* series, bool acceptsX,
                                     const QmcxSeriesOptions& options);

    uint64_t GetClassId() override { return kClassId; }
    // The options, then the series; session and acceptance of X are not
    // compared. Other classes by class id, traced.
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override;

    [[nodiscard]] CZorPtr<IZorRc> Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out) override;

    bool AcceptsX() const noexcept { return acceptsX_; }
    const QmcxSeriesOptions& Options() const noexcept { return options_; }

private:
    ~CQmcxTimeSeriesProcedureFunction() override = default;

    const CZorPtr<IQmcxSession> session_;
    const CZorPtr<IQmcxAcTimeSeries> series_;
    const bool acceptsX_;
    QmcxSeriesOptions options_;
};
