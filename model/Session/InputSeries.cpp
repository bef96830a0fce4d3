// The model's input procedures: where its stock prices, volumes and quotes
// come from. Series bound here were made with the symbol placeholder as
// Symbol, so they follow the symbol the runtime sets.
#include "model/Session/Session.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccLinkRc.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "model/Interface/ModelErrors.h"
#include "model/TimeSeries/TimeSeriesClass.h"

#include <cstdint>
#include <string_view>

namespace {

// Where the lookup and the call of an input procedure fail.
constexpr uint64_t kInputUndefinedSite = 0xc6b4dbcc740cd26e;
constexpr uint64_t kInputNullSite = 0x2a14baf5164a4868;
constexpr uint64_t kInputNoProcedureSite = 0xab29c8227a4f6b83;
constexpr uint64_t kInputNoSeriesSite = 0x408744e6ec1fa71d;
constexpr uint64_t kInputNullSeriesSite = 0x76627341a3b760e9;
constexpr uint64_t kPriceSeriesSite = 0x802c9346e4221d45;
constexpr uint64_t kVolumeSeriesSite = 0x24a267f122e8dedf;

// The kinds are the indices into kInputNames, so their order must stay in step with that array.
constexpr int32_t kPriceKind = 0;
constexpr int32_t kVolumeKind = 1;
constexpr int32_t kQuotesKind = 2;

constexpr const char16_t* kInputNames[] = {u"StockPriceTimeSeries", u"StockVolumeTimeSeries", u"QuotesTimeSeries"};

bool IsLinkFailureFor(IZorRc* rc, std::u16string_view name)
{
    // A failure is recognised only when rc is a link error that names this very input. Any other
    // rc, even a link error for some other name, gives false, so the caller passes it on
    // unchanged.
    const auto link = CZorPtr<IZorAccLinkRc>::Query(rc);
    if (!link)
        return false;
    CZorPtr<IZorString> missing;
    link->GetName(missing);
    return XZorString::View(missing) == name;
}

// The series of the object a series procedure returned; null when it is no
// series object.
bool SeriesOf(IZorAcOperator* result, CZorPtr<IQmcxAcTimeSeries>& out)
{
    // True only says the result is a series factory; the series it hands out may still be null,
    // and callers check that separately.
    const auto factory = CZorPtr<IQmcxTimeSeriesFactory>::Query(result);
    if (!factory)
        return false;
    factory->GetTimeSeries(out);
    return true;
}

} // namespace

void CQmcxSession::InstallPriceSource(IZorAcProcedurePointer* procedure, IQmcxAcTimeSeries* series)
{
    // Once a series is installed, ResolveInputSeries for prices returns at once and never looks
    // the name up in the model.
    priceProcedure_.Assign(procedure);
    stockPriceSeries_.Assign(series);
}

CZorPtr<IZorRc> CQmcxSession::ResolveInputSeries(int32_t kind, bool optional)
{
    // Without a map the lookup is replaced by an undefined-symbol code for the name, which then
    // goes through the same handling as a failed lookup.
    if (!resolutionMap_)
        ZOR_TRACE();
    switch (kind) {
    case kPriceKind:
        // A history-generator run keeps its own source, even one that gives
        // no series: its prices never come from the model.
        if (stockPriceSeries_ || (historyGenerator_ && priceProcedure_))
            return nullptr;
        // A price procedure bound without a series is dropped, so that the procedure and the
        // series bound below both come from this one lookup.
        priceProcedure_.Reset();
        break;
    case kVolumeKind:
        // Only the procedure is tested for volumes, because this kind never binds a series.
        if (volumeProcedure_)
            return nullptr;
        break;
    case kQuotesKind:
        if (quotesSeries_)
            return nullptr;
        break;
    default:
        ZOR_TRACE();
        return nullptr;
    }
    const char16_t* const name = kInputNames[kind];
    CZorPtr<IZorAcOperator> object;
    CZorPtr<IZorRc> rc = resolutionMap_ ? resolutionMap_->Lookup(XZorString::Of(name).Get(), object)
                                        : ZorAccRcNew(kInputUndefinedSite, ZorAccErrorCode::kUndefinedSymbol, name);
    if (rc) {
        if (!IsLinkFailureFor(rc.Get(), name))
            return rc;
        // A failed link for this name means the model does not define it. With optional that binds
        // nothing, and otherwise the caller gets an undefined-symbol code for the name.
        if (optional)
            return nullptr;
        return ZorAccRcNew(kInputUndefinedSite, ZorAccErrorCode::kUndefinedSymbol, name);
    }
    if (!object) {
        ZOR_TRACE();
        return ZorAccRcNew(kInputNullSite, ZorAccErrorCode::kUndefinedSymbol, name);
    }
    const auto procedure = CZorPtr<IZorAcProcedurePointer>::Query(object);
    if (!procedure)
        return ZorRcNew(kInputNoProcedureSite, QmcxErrModel, ZorAccErrorCode::kTypeMismatch, name);
    // Prices keep both the procedure and the series it gives for the symbol placeholder. Volumes
    // keep only the procedure and skip the call, and GetStockSeries calls it later with real
    // arguments.
    if (kind == kPriceKind)
        priceProcedure_ = procedure;
    if (kind == kVolumeKind) {
        volumeProcedure_ = procedure;
        return nullptr;
    }
    CZorPtr<IZorAcStringProxy> symbol;
    GetSymbolProxy(symbol);
    XZorObjectMap::Builder b;
    XZorObjectMap::New(b);
    // The only argument is Symbol, bound to the session's symbol proxy. The map is frozen before
    // the call receives it.
    b->Set(XZorString::Of(u"Symbol").Get(), CZorPtr<IZorAcOperator>::Query(symbol).Get());
    CZorPtr<IZorObjectMap> arguments;
    XZorObjectMap::Freeze(b, arguments);
    CZorPtr<IZorAcOperator> result;
    if (auto failure = procedure->Call(arguments.Get(), result))
        return failure;
    CZorPtr<IQmcxAcTimeSeries> series;
    // A result that is not a series factory and a factory that gives no series fail with the same
    // type-mismatch code, but at different sites.
    if (!SeriesOf(result.Get(), series))
        return ZorRcNew(kInputNoSeriesSite, QmcxErrModel, ZorAccErrorCode::kTypeMismatch, name);
    if (!series) {
        ZOR_TRACE();
        return ZorRcNew(kInputNullSeriesSite, QmcxErrModel, ZorAccErrorCode::kTypeMismatch, name);
    }
    (kind == kPriceKind ? stockPriceSeries_ : quotesSeries_) = std::move(series);
    return nullptr;
}

CZorPtr<IZorRc> CQmcxSession::GetStockSeries(IZorObjectMap* arguments, CZorPtr<IQmcxAcTimeSeries>* price,
                                             CZorPtr<IQmcxAcTimeSeries>* volume)
{
    // Outs are reset first, so a failure or a skipped volume leaves them null.
    if (price)
        price->Reset();
    if (volume)
        volume->Reset();
    struct Wanted {
        CZorPtr<IQmcxAcTimeSeries>* out;
        int32_t kind;
        // This is a reference to the session member, so a procedure bound by ResolveInputSeries is
        // seen through w.procedure on the next test.
        CZorPtr<IZorAcProcedurePointer>& procedure;
        uint64_t site;
    } const wanted[] = {
        {price, kPriceKind, priceProcedure_, kPriceSeriesSite},
        {volume, kVolumeKind, volumeProcedure_, kVolumeSeriesSite},
    };
    for (const Wanted& w : wanted) {
        if (!w.out)
            continue;
        // Prices are required; volumes are optional, since a stock object
        // without them is still a stock object (its HistoricalVolume is
        // then unknown).
        if (!w.procedure)
            if (auto rc = ResolveInputSeries(w.kind, w.kind == kVolumeKind))
                return rc;
        // Only volume reaches this line still unbound: that happens when the model does not define
        // it and the optional resolution succeeded, and its out then stays null.
        if (!w.procedure)
            continue;
        const auto procedure = w.procedure;
        CZorPtr<IZorAcOperator> result;
        // The procedure is called with the caller's arguments, not the Symbol placeholder map, so
        // the series is that of the named stock.
        if (auto rc = procedure->Call(arguments, result))
            return rc;
        // Only a result that is not a series factory fails here, with an undefined-symbol code at
        // the kind's own site.
        if (!SeriesOf(result.Get(), *w.out)) {
            ZOR_TRACE();
            return ZorAccRcNew(w.site, ZorAccErrorCode::kUndefinedSymbol, kInputNames[w.kind]);
        }
    }
    return nullptr;
}
