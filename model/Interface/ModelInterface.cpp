/*
 * One compiled pass of a model. The constructor sets up a session and, for history-generator runs,
 * its price source. Compile builds this pass's resolution map and compiles the sources into it.
 * The Resolve steps keep the function objects the model yields. The Set methods write the date,
 * symbol and real-variable values into the session's placeholders and invalidate what depends on
 * them; the Evaluate methods then read the kept functions. The destructor breaks the session and
 * name-space reference cycle.
 */
#include "model/Interface/ModelInterface.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Reals.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccLinkRc.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Functions/Structures/String/StringPrimitives/StringConstant/AcStringConstant.h"
#include "math/ac/Interface/AcInterface.h"
#include "math/ac/Resolution/System/AcSystem.h"
#include "model/HistoryGenerator/HgStPrTsProcedure.h"
#include "model/Interface/SourcesName.h"
#include "model/Optimization/DiscreteVariable.h"
#include "model/Optimization/RealVariable.h"
#include "model/Resolution/LibraryNameSpaces.h"
#include "model/Resolution/ResolutionServer.h"

#include <cmath>
#include <cstdint>

namespace {

// Where the model's symbols or volatility cannot be had.
constexpr uint64_t kNoStockSymbolsSite = 0xdecc858bfeafa429;
constexpr uint64_t kStockSymbolKindSite = 0xd07210a6bd9c1c2c;
constexpr uint64_t kNoVolatilitySite = 0x795c1e7706db02ba;

} // namespace

// breakFlag and environment are kept only if they answer the wanted interfaces. The configuration
// is held through its reading interface, and GetConfiguration queries its getters from it.
CQmcxInterface::CQmcxInterface(IZorBase* breakFlag, IZorBase* environment, IZorBase* projectConfig,
                               IZorBase* previousAssignment, bool historyGenerator)
    : projectConfig_(projectConfig)
{
    breakFlag_.QueryFrom(breakFlag);
    environment_.QueryFrom(environment);
    const auto configuration = ZorNew<CQmcxConfiguration>();
    configuration_.Assign(static_cast<IQmcxInterfaceToConfiguration*>(configuration.Get()));
    // The session must exist before InstallHistoryGenerator, which reads its symbol placeholder.
    session_ = ZorNew<CQmcxSession>(environment_.Get(), previousAssignment, projectConfig, historyGenerator);
    if (historyGenerator)
        InstallHistoryGenerator();
}

void CQmcxInterface::InstallHistoryGenerator()
{
    // The series is built against the session's symbol placeholder, so the installed prices follow
    // the current symbol.
    const auto procedure = ZorNew<CQmcxHgStPrTsProcedure>(environment_.Get(), session_.Get());
    CZorPtr<IZorAcStringProxy> symbol;
    session_->GetSymbolProxy(symbol);
    CZorPtr<IQmcxAcTimeSeries> series;
    procedure->GetSeries(series, CZorPtr<IZorAcStringVariable>::Query(symbol).Get());
    session_->InstallPriceSource(static_cast<IZorAcProcedurePointer*>(procedure.Get()), series.Get());
}

void CQmcxInterface::GetQuotesSeries(CZorPtr<IQmcxAcTimeSeries>& out)
{
    // Quotes are preferred; the stock price series is used only when there are none.
    session_->GetQuotesSeries(out);
    if (!out)
        session_->GetStockPriceSeries(out);
}

CQmcxInterface::~CQmcxInterface()
{
    // The name space's objects may hold the session, and the session the
    // name space: the session breaks that circle before anything goes.
    session_->ReleaseAll();
    session_.Reset();
}

void CQmcxInterface::GetConfiguration(CZorPtr<IQmcxConfiguration>& out)
{
    out.QueryFrom(configuration_);
}

void CQmcxInterface::GetGenericAssignment(CZorPtr<IZorObjectMap>& out)
{
    CZorPtr<IZorArray> variables;
    session_->GetGenericVariables(variables);
    XZorObjectMap::Builder b;
    XZorObjectMap::New(b);
    // Each discrete variable's id maps to its current index. This frozen map becomes the next
    // pass's assignment, and entries that are not discrete variables are traced and skipped.
    for (uint64_t i = 0; i < variables->GetCount(); ++i) {
        const auto variable = ZorArrayGetAs<IQmcxDiscreteVariable>(variables.Get(), i);
        if (!variable) {
            ZOR_TRACE();
            continue;
        }
        CZorPtr<IZorString> id;
        variable->GetId(id);
        const auto index = ZorNew<CZorInteger>(static_cast<int64_t>(variable->GetIndex()));
        b->Set(id.Get(), static_cast<IZorInteger*>(index.Get()));
    }
    XZorObjectMap::Freeze(b, out);
}

void CQmcxInterface::SetCurrentDate(IZorDate* date)
{
    // The value is set before invalidating, so dependents recompute with the new date.
    session_->DateProxy()->SetValue(date);
    session_->Invalidate(QmcxDependsOn::kDate);
}

void CQmcxInterface::SetCurrentSymbol(IZorString* symbol)
{
    CZorPtr<IZorAcStringProxy> proxy;
    session_->GetSymbolProxy(proxy);
    proxy->SetValue(symbol);
    session_->Invalidate(QmcxDependsOn::kSymbol);
}

void CQmcxInterface::SetRealVariableValues(IZorObjectMap* values)
{
    CZorPtr<IZorObjectMapV> variables;
    session_->GetRealVariableMap(variables);
    CZorPtr<IZorObjectMapCursor> cursor;
    if (values)
        values->NewCursor(cursor);
    // Non-real values are traced and skipped. Ids that are not declared, or not real variables,
    // are ignored silently.
    while (cursor && cursor->Next()) {
        CZorPtr<IZorBase> id;
        CZorPtr<IZorBase> value;
        cursor->GetKey(id);
        cursor->GetValue(value);
        const auto real = CZorPtr<IZorReal>::Query(value);
        if (!real) {
            ZOR_TRACE();
            continue;
        }
        CZorPtr<IZorBase> declared;
        if (variables)
            variables->Get(declared, id.Get(), nullptr);
        if (const auto variable = CZorPtr<IQmcxRealVariable>::Query(declared))
            variable->SetValue(real->GetValue());
    }
    // Runs even when values is null or empty.
    session_->Invalidate(QmcxDependsOn::kRealVariables);
}

// Elements are evaluated now, with the current date and symbol. Null elements and null texts are
// dropped. On an evaluation failure the error is returned and `out` is left untouched.
CZorPtr<IZorRc> CQmcxInterface::GetStockSymbols(CZorPtr<IZorArray>& out)
{
    if (!stockSymbols_)
        return CZorPtr<IZorRc>(ZorNew<CZorAccLinkRc>(kNoStockSymbolsSite, u"StockSymbols"));
    CZorPtr<IZorArray> elements;
    stockSymbols_->Elements(elements);
    const uint64_t count = elements ? elements->GetCount() : 0;
    XZorArray::Builder b;
    XZorArray::New(b);
    for (uint64_t i = 0; i < count; ++i) {
        CZorPtr<IZorBase> element;
        elements->Get(element, i);
        if (!element)
            continue;
        const auto symbol = CZorPtr<IZorAcStringVariable>::Query(element);
        if (!symbol)
            return ZorAccRcNew(kStockSymbolKindSite, ZorAccErrorCode::kTypeMismatch, u"StockSymbols");
        ZorAcEvaluationContext context;
        CZorPtr<IZorString> text;
        symbol->Evaluate(context, text);
        if (context.Failed())
            return context.TakeError();
        if (text)
            XZorArray::Append(b, text.Get());
    }
    XZorArray::Freeze(b, out);
    return nullptr;
}

CZorPtr<IZorRc> CQmcxInterface::EvaluateVolatility(double& out)
{
    out = 0;
    // Reached when ResolveVolatility has not run or did not succeed.
    if (!volatility_)
        return ZorRcNew(kNoVolatilitySite, ZorErrInvalidCall);
    ZorAcEvaluationContext context;
    out = volatility_->Evaluate(context);
    return context.TakeError();
}

CZorPtr<IZorRc> CQmcxInterface::EvaluateValidate(bool& out)
{
    // A model without ValidateGenericVariables always validates.
    out = true;
    if (!validate_)
        return nullptr;
    ZorAcEvaluationContext context;
    out = validate_->Evaluate(context);
    return context.TakeError();
}

// Both rates are absolute values, and an absent rate counts as 0. The positive rate is evaluated
// only if the negative one succeeded.
CZorPtr<IZorRc> CQmcxInterface::EvaluateInterestRates(double& negativeBalance, double& positiveBalance)
{
    negativeBalance = 0;
    positiveBalance = 0;
    ZorAcEvaluationContext context;
    if (interestRateNegative_) {
        negativeBalance = std::fabs(interestRateNegative_->Evaluate(context));
        if (context.Failed())
            return context.TakeError();
    }
    if (interestRatePositive_)
        positiveBalance = std::fabs(interestRatePositive_->Evaluate(context));
    return context.TakeError();
}

void CQmcxInterface::RegisterNames(IZorAcSourceFactory* sources)
{
    CZorPtr<IZorAcDateProxy> currentDate;
    session_->GetDateProxy(currentDate);
    // The server is seeded with the session's date placeholder, so names it resolves follow
    // SetCurrentDate.
    const auto server = ZorNew<CQmcxResolutionServer>(environment_.Get(), currentDate.Get());
    map_ = CreateSystemResolutionMap(server->AsBase());
    // The spaces hold the session, which holds the map until the pass ends:
    // ReleaseAll breaks that circle.
    QmcxDefineLibraryNameSpaces(map_.Get(), session_.Get());
    if (const auto name = QmcxSourcesName(sources)) {
        CZorPtr<IZorString> key = XZorString::Of(u"ModelName");
        const auto value = MakeStringConstantFromString(name.Get());
        // No system or library name is "ModelName": the name is free.
        (void)map_->Define(key.Get(), value.Get());
    }
    // The session keeps the map until ReleaseAll.
    session_->SetResolutionMap(map_.Get());
}

CZorPtr<IZorRc> CQmcxInterface::Compile(IZorAcSourceFactory* sources)
{
    // Names must be registered before compiling, so the sources can refer to library names and
    // ModelName.
    RegisterNames(sources);
    ZorAcCompileContext context;
    context.map = map_;
    return CompileSources(context, sources);
}

CZorPtr<IZorRc> CQmcxInterface::ResolveConfiguration()
{
    // Reads the constants from map_, so Compile must have run first in this pass.
    return configuration_->ReadFromModel(map_.Get());
}
