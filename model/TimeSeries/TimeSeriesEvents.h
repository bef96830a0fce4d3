// A series read point by point: Events( [Required: bool] ) turns a series
// into its events; LastEvent is the latest point at or before the current
// date and At( Index: -k ) the k-th before it; each event has a Value and an
// Age (seconds since the point), read afresh at every date without
// interpolation.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "math/ac/Functions/AcClass.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"
#include "model/Resolution/StructuredObject.h"
#include "model/Session/Session.h"
#include "model/TimeSeries/AcTimeSeries.h"

#include <cstdint>

// Where Required is kept: it takes part in comparisons and changes no value.
struct QmcxEventsOf {
    CZorPtr<IQmcxSession> session;
    CZorPtr<IQmcxAcTimeSeries> series;
    uint8_t required = 0;
};

class CQmcxTimeSeriesProcedureEvents final
    : public CQmcxStructuredObject<0xc3924901be4fb382, IZorAcProcedurePointer> {
public:
    // A missing series is traced.
    CQmcxTimeSeriesProcedureEvents(IQmcxSession* session, IQmcxAcTimeSeries* series);

    uint64_t Hash() override;
    // Required must be a bool constant; it is read here.
    [[nodiscard]] CZorPtr<IZorRc> Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out) override;

protected:
    int64_t CompareFields(CQmcxStructuredObject& that) override;

private:
    ~CQmcxTimeSeriesProcedureEvents() override = default;

    const CZorPtr<IQmcxSession> session_;
    const CZorPtr<IQmcxAcTimeSeries> series_;
};

class CQmcxDbEventsClass final : public CQmcxStructuredObject<0x401d82bdde072b73, IZorAcClass> {
public:
    explicit CQmcxDbEventsClass(QmcxEventsOf events) : events_(std::move(events)) {}

    uint64_t Hash() override;
    // LastEvent and At.
    uint32_t GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out) override;
    // "Class.DbEventsClass".
    void GetClassText(CZorPtr<IZorString>& out) override;

protected:
    // The series, then Required.
    int64_t CompareFields(CQmcxStructuredObject& that) override;

private:
    ~CQmcxDbEventsClass() override = default;

    const QmcxEventsOf events_;
};

class CQmcxDbEventsProcedure final : public CQmcxStructuredObject<0x3daea2d1c2a89bd9, IZorAcProcedurePointer> {
public:
    CQmcxDbEventsProcedure(IZorString* name, QmcxEventsOf events) : name_(name), events_(std::move(events)) {}

    uint64_t Hash() override;
    // At( [Index: 0 or a negative whole number] ); a later event would lie
    // in the future (0x80002).
    [[nodiscard]] CZorPtr<IZorRc> Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out) override;

protected:
    // The name, the series, then Required.
    int64_t CompareFields(CQmcxStructuredObject& that) override;

private:
    ~CQmcxDbEventsProcedure() override = default;

    const CZorPtr<IZorString> name_;
    const QmcxEventsOf events_;
};

class CQmcxDbEventClass final : public CQmcxStructuredObject<0x5570f948da051109, IZorAcClass> {
public:
    // index: events back from the latest.
    CQmcxDbEventClass(QmcxEventsOf events, uint64_t index) : events_(std::move(events)), index_(index) {}

    uint64_t Hash() override;
    // Value and Age.
    uint32_t GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out) override;
    // "Class.DbEventClass".
    void GetClassText(CZorPtr<IZorString>& out) override;

protected:
    // The series, Required, then the index.
    int64_t CompareFields(CQmcxStructuredObject& that) override;

private:
    ~CQmcxDbEventClass() override = default;

    const QmcxEventsOf events_;
    const uint64_t index_;
};

inline constexpr int32_t kQmcxEventValue = 1;
inline constexpr int32_t kQmcxEventAge = 2;

// The value or the age of one event at the current date. Every event of one
// series shares one fetched table per cache context.
class CQmcxDbEventStructure final : public CZorAcFunction<IZorAcrValue> {
public:
    static constexpr uint64_t kClassId = 0xa3b0b53b8f7d7c43;

    // kind: kQmcxEventValue or kQmcxEventAge.
    CQmcxDbEventStructure(QmcxEventsOf events, uint64_t index, int32_t kind);

    uint64_t GetClassId() override { return kClassId; }

    void Operands(CZorPtr<IZorArray>& out) override;
    void Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out) override;
    uint64_t ValueType() override { return ZorAcValueType::kReal; }

    // The missing value before the first event; 0x80002 "Database.Event"
    // for an event before the first point.
    double Evaluate(ZorAcEvaluationContext& context) override;
    void Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out) override;

protected:
    // Required, the kind, the index, then the series.
    int64_t CompareSameClass(CZorObject& other) override;
    int64_t CompareOtherClass(IZorClassId* other) override { return CompareOtherClassTraced(other); }

private:
    ~CQmcxDbEventStructure() override = default;

    const QmcxEventsOf events_;
    const uint64_t index_;
    const int32_t kind_;
    // Taken on the first evaluation, when the model's dependencies are known.
    CZorPtr<IQmcxItemCache> tableCache_;
};
