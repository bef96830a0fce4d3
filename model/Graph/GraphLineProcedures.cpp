#include "model/Graph/GraphLineProcedures.h"

#include "core/common/ReturnCode/SiteId.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Functions/AcProcedureArguments.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Optimization/AcOptimization.h"
#include "model/Graph/GraphLine.h"
#include "model/Resolution/ConstantArguments.h"

namespace {

// A formula argument of interface I: 0x3008 for no formula object, 0x3005
// for a formula of another type.
template <class I>
CZorPtr<IZorRc> ReadFormula(IZorString* label, IZorBase* value, CZorPtr<I>& out, uint64_t typeSite, uint64_t noneSite)
{
    if (!CZorPtr<IZorAcFunction>::Query(value))
        return ZorAccRcNew(noneSite, ZorAccErrorCode::kInvalidArgumentValue, label->GetText());
    out.QueryFrom(value);
    if (!out)
        return ZorAccRcNew(typeSite, ZorAccErrorCode::kArgumentType, label->GetText());
    return nullptr;
}

CZorPtr<IZorRc> UnknownLabel(IZorString* label, uint64_t site)
{
    return ZorAccRcNew(site, ZorAccErrorCode::kUnknownArgumentLabel, ZorAcLabelText(label));
}

void Hand(CZorPtr<IZorAcOperator>& out, IZorAcStringVariable* symbol, IZorAcrValue* value, IZorAcrValue* width,
          double period, uint8_t kind)
{
    const auto line = ZorNew<CQmcxGraphLineToInstance>(symbol, value, width, period, kind);
    out.Assign(static_cast<IQmcxGraphLineToInstance*>(line.Get()));
}

} // namespace

CZorPtr<IZorRc> CQmcxProcedureGraphLineToValue::Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    CZorPtr<IZorAcrValue> value;
    CZorPtr<IZorAcrValue> width;
    if (auto rc = ZorAcForEachArgument(arguments, [&](IZorString* label, IZorBase* argument) -> CZorPtr<IZorRc> {
            CZorPtr<IZorAcrValue>* target = ZorAcLabelIs(label, u"Value")   ? &value
                                            : ZorAcLabelIs(label, u"Width") ? &width
                                                                            : nullptr;
            if (!target)
                return UnknownLabel(label, ZOR_SITE("GraphLineProcedures.cpp:ValueLabel"));
            return ReadFormula(label, argument, *target, ZOR_SITE("GraphLineProcedures.cpp:ValueType"),
                               ZOR_SITE("GraphLineProcedures.cpp:ValueNone"));
        }))
        return rc;
    if (!value)
        return ZorAccRcNew(ZOR_SITE("GraphLineProcedures.cpp:NoValue"), ZorAccErrorCode::kMissingArgument, u"Value");
    if (!width)
        width = ZorAcMakeRealConstant(1.0);
    ZorAcOptimizationParams params;
    params.CostThreshold = 35.0;
    CZorPtr<IZorAcrValue> optimized;
    OptimizeFunction(params, value.Get(), optimized);
    Hand(out, nullptr, optimized ? optimized.Get() : value.Get(), width.Get(), 0.0, 0);
    return nullptr;
}

CZorPtr<IZorRc> CQmcxProcedureGraphLineToActual::Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    CZorPtr<IZorAcStringVariable> symbol;
    CZorPtr<IZorAcrValue> width;
    double period = 0.0;
    if (auto rc = ZorAcForEachArgument(arguments, [&](IZorString* label, IZorBase* argument) -> CZorPtr<IZorRc> {
            if (ZorAcLabelIs(label, u"Symbol"))
                return ReadFormula(label, argument, symbol, ZOR_SITE("GraphLineProcedures.cpp:SymbolType"),
                                   ZOR_SITE("GraphLineProcedures.cpp:SymbolNone"));
            if (ZorAcLabelIs(label, u"Width"))
                return ReadFormula(label, argument, width, ZOR_SITE("GraphLineProcedures.cpp:WidthType"),
                                   ZOR_SITE("GraphLineProcedures.cpp:WidthNone"));
            if (ZorAcLabelIs(label, u"AveragingPeriod")) {
                if (CZorPtr<IZorAcFunction>::Query(argument) && !QmcxRealConstantOf(argument, period))
                    return ZorAccRcNew(ZOR_SITE("GraphLineProcedures.cpp:PeriodType"),
                                       ZorAccErrorCode::kArgumentType, label->GetText());
                return nullptr;
            }
            return UnknownLabel(label, ZOR_SITE("GraphLineProcedures.cpp:ActualLabel"));
        }))
        return rc;
    if (!width)
        width = ZorAcMakeRealConstant(1.0);
    Hand(out, symbol.Get(), nullptr, width.Get(), period, 1);
    return nullptr;
}
