// Stocks.Stock( Symbol: text ): an object through which a model reads a
// stock's prices, volumes and volatility from the model's own input
// procedures (or, in a history-generator run, the generated histories).
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "math/ac/Functions/AcClass.h"
#include "math/ac/Functions/AcValues.h"
#include "model/Resolution/SessionObject.h"
#include "model/Resolution/StructuredObject.h"
#include "model/TimeSeries/AcTimeSeries.h"

class CQmcxProcedureStock final : public CQmcxSessionObject<0x87e7d3a2198ab6ac, IZorAcProcedurePointer> {
public:
    explicit CQmcxProcedureStock(IQmcxSession* session) : CQmcxSessionObject(session) {}

    // The arguments go on unchanged to the model's price and volume
    // procedures; their failures are the call's.
    [[nodiscard]] CZorPtr<IZorRc> Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out) override;

private:
    ~CQmcxProcedureStock() override = default;
};

// The stock object. It keeps the symbol as a formula, so one object made
// with the symbol placeholder serves every symbol of a run.
class CQmcxTargetInstance final : public CQmcxStructuredObject<0xbbefa42d2cd839af, IZorAcClass> {
public:
    // A missing series is traced; its members are then unknown.
    CQmcxTargetInstance(IQmcxSession* session, IZorAcStringVariable* symbol, IQmcxAcTimeSeries* price,
                        IQmcxAcTimeSeries* volume);

    uint64_t Hash() override;
    // HistoricalPrice (also HP), HistoricalVolume, HistoricalVolatility,
    // CurrentVolatility and Symbol; anything else is 0x3002.
    uint32_t GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out) override;
    // "Class.TargetInstance".
    void GetClassText(CZorPtr<IZorString>& out) override;

protected:
    // Symbol, price series, then volume series; not the session.
    int64_t CompareFields(CQmcxStructuredObject& that) override;

private:
    ~CQmcxTargetInstance() override = default;

    const CZorPtr<IQmcxSession> session_;
    const CZorPtr<IZorAcStringVariable> symbol_;
    const CZorPtr<IQmcxAcTimeSeries> price_;
    const CZorPtr<IQmcxAcTimeSeries> volume_;
};
