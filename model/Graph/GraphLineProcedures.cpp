/*
 * Both procedures walk their labelled arguments once, refuse any unknown label, default a missing
 * Width to the constant 1 and hand out a new CQmcxGraphLineToInstance. LineTo gives kind 0, with
 * an optimized value formula and no symbol. LineToActualPriceChangeRate gives kind 1, with an
 * optional symbol, no value and the averaging period read at the call.
 */
#include "model/Graph/GraphLineProcedures.h"

#include "core/common/ReturnCode/SiteId.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Functions/AcProcedureArguments.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Optimization/AcOptimization.h"
#include "model/Graph/GraphLine.h"
#include "model/Resolution/ConstantArguments.h"
#include "model/Resolution/FormulaArguments.h"

namespace {

void Hand(CZorPtr<IZorAcOperator>& out, IZorAcStringVariable* symbol, IZorAcrValue* value, IZorAcrValue* width,
          double period, uint8_t kind)
{
    const auto line = ZorNew<CQmcxGraphLineToInstance>(symbol, value, width, period, kind);
    // The cast picks the IQmcxGraphLineToInstance base, through which the line reaches the out
    // operator.
    out.Assign(static_cast<IQmcxGraphLineToInstance*>(line.Get()));
}

} // namespace

CZorPtr<IZorRc> CQmcxProcedureGraphLineToValue::Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    CZorPtr<IZorAcrValue> value;
    CZorPtr<IZorAcrValue> width;
    if (auto rc = ZorAcForEachArgument(arguments, [&](IZorString* label, IZorBase* argument) -> CZorPtr<IZorRc> {
            // Each known label is mapped to the variable it fills; a null target means the label
            // is unknown.
            CZorPtr<IZorAcrValue>* target = ZorAcLabelIs(label, u"Value")   ? &value
                                            : ZorAcLabelIs(label, u"Width") ? &width
                                                                            : nullptr;
            if (!target)
                return QmcxUnknownLabel(label, ZOR_SITE("GraphLineProcedures.cpp:ValueLabel"));
            return QmcxReadFormulaArgument(label, argument, *target, ZOR_SITE("GraphLineProcedures.cpp:ValueType"),
                               ZOR_SITE("GraphLineProcedures.cpp:ValueNone"));
        }))
        return rc;
    // Value has no default, so a call without it fails with kMissingArgument.
    if (!value)
        return ZorAccRcNew(ZOR_SITE("GraphLineProcedures.cpp:NoValue"), ZorAccErrorCode::kMissingArgument, u"Value");
    if (!width)
        width = ZorAcMakeRealConstant(1.0);
    ZorAcOptimizationParams params;
    params.CostThreshold = 35.0;
    CZorPtr<IZorAcrValue> optimized;
    OptimizeFunction(params, value.Get(), optimized);
    // When OptimizeFunction leaves optimized empty, the value formula is used as it was given.
    Hand(out, nullptr, optimized ? optimized.Get() : value.Get(), width.Get(), 0.0, 0);
    return nullptr;
}

CZorPtr<IZorRc> CQmcxProcedureGraphLineToActual::Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    CZorPtr<IZorAcStringVariable> symbol;
    CZorPtr<IZorAcrValue> width;
    // Stays 0 when AveragingPeriod is not given.
    double period = 0.0;
    if (auto rc = ZorAcForEachArgument(arguments, [&](IZorString* label, IZorBase* argument) -> CZorPtr<IZorRc> {
            if (ZorAcLabelIs(label, u"Symbol"))
                return QmcxReadFormulaArgument(label, argument, symbol, ZOR_SITE("GraphLineProcedures.cpp:SymbolType"),
                                   ZOR_SITE("GraphLineProcedures.cpp:SymbolNone"));
            if (ZorAcLabelIs(label, u"Width"))
                return QmcxReadFormulaArgument(label, argument, width, ZOR_SITE("GraphLineProcedures.cpp:WidthType"),
                                   ZOR_SITE("GraphLineProcedures.cpp:WidthNone"));
            if (ZorAcLabelIs(label, u"AveragingPeriod")) {
                // Only an argument that is a formula is checked: it must be a real constant, which
                // is read into period now. An argument that answers no IZorAcFunction returns
                // success and leaves period at its last value.
                if (CZorPtr<IZorAcFunction>::Query(argument) && !QmcxRealConstantOf(argument, period))
                    return ZorAccRcNew(ZOR_SITE("GraphLineProcedures.cpp:PeriodType"),
                                       ZorAccErrorCode::kArgumentType, label->GetText());
                return nullptr;
            }
            return QmcxUnknownLabel(label, ZOR_SITE("GraphLineProcedures.cpp:ActualLabel"));
        }))
        return rc;
    if (!width)
        width = ZorAcMakeRealConstant(1.0);
    // The null value is what marks an actual-price-change-rate line; the symbol may be null too.
    Hand(out, symbol.Get(), nullptr, width.Get(), period, 1);
    return nullptr;
}
