// Graph.LineTo( Value: real [, Width: real] ) and
// Graph.LineToActualPriceChangeRate( [Symbol: text] [, Width: real]
// [, AveragingPeriod: seconds] ): the lines a model's Graph procedures return.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "math/ac/Functions/AcClass.h"
#include "model/Resolution/SessionObject.h"

class CQmcxProcedureGraphLineToValue final : public CQmcxSessionObject<0xea835fea8ca750a5, IZorAcProcedurePointer> {
public:
    explicit CQmcxProcedureGraphLineToValue(IQmcxSession* session) : CQmcxSessionObject(session) {}

    // The value formula is optimized once here, since the graph evaluates it
    // for every day.
    [[nodiscard]] CZorPtr<IZorRc> Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out) override;

private:
    ~CQmcxProcedureGraphLineToValue() override = default;
};

class CQmcxProcedureGraphLineToActual final : public CQmcxSessionObject<0xcaab43c01fb610e4, IZorAcProcedurePointer> {
public:
    explicit CQmcxProcedureGraphLineToActual(IQmcxSession* session) : CQmcxSessionObject(session) {}

    // AveragingPeriod must be a real constant: it is read at the call.
    [[nodiscard]] CZorPtr<IZorRc> Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out) override;

private:
    ~CQmcxProcedureGraphLineToActual() override = default;
};
