/*
 * Builds the runtime's model. The sources can first be extended with a fallback volatility
 * definition. Then QmcxSettleAssignment drives passes: each pass builds a fresh CQmcxInterface
 * from the previous pass's generic-variable assignment, compiles it, resolves the flagged entry
 * points and hands back its new assignment. Only the interface of the last successful pass is
 * returned, and each pass is ended whether or not it failed.
 */
#include "model/Interface/ModelEntry.h"

#include "core/common/Object/Tracer.h"
#include "math/ac/Compiler/Error/AccLinkRc.h"
#include "math/ac/Interface/SourceFactory/StdSourceFactory/AcStdSourceFactory.h"
#include "model/Interface/AssignmentPasses.h"
#include "model/Interface/SourcesName.h"

#include <utility>

namespace {

// The volatility a model without its own falls back to: the stock's current
// volatility over one month.
constexpr const char16_t* kSystemSourceText =
    u"__Volatility( Symbol ) =\r\n"
    u"{\r\n"
    u"\tz = Stocks.Stock(Symbol).CurrentVolatility( Interval: Time.Interval( Months: 1 ) );\r\n"
    u"\tz;\r\n"
    u"};\r\n";

} // namespace

CZorPtr<IZorRc> QmcxAddSystemSource(IZorAcSourceFactory* sources, CZorPtr<IZorAcSourceFactory>& out)
{
    out.Reset();
    const auto extended = ZorNew<CZorAcStdSourceFactory>(QmcxSourcesName(sources).Get());
    CZorPtr<IZorAcSourceCursor> cursor;
    if (sources)
        sources->GetCursor(cursor);
    else
        ZOR_TRACE();
    // With no cursor the loop never runs, and the result holds only "__System1". Next signals the
    // end by `more == false` with no item, so Add runs only while `more` is true.
    for (bool more = static_cast<bool>(cursor); more;) {
        CZorPtr<IZorBase> source;
        CZorPtr<IZorString> text;
        if (auto rc = cursor->Next(more, source, text))
            return rc;
        if (more)
            extended->Add(source.Get(), text.Get());
    }
    // Added last, after every item of the model's own sources.
    extended->Add(XZorString::Of(u"__System1").Get(), XZorString::Of(kSystemSourceText).Get());
    out.Assign(static_cast<IZorAcStdSourceFactory*>(extended.Get()));
    return nullptr;
}

// The order is fixed: input series, volatility, stock symbols, configuration, the risk-free rate
// before the price change rate, then graphs.
CZorPtr<IZorRc> QmcxResolveModel(const QmcxCreateParams& params, CQmcxInterface& model)
{
    const uint64_t flags = params.runFlags;
    if (flags & QmcxRunInputSeries)
        if (auto rc = model.ResolveInputSeries())
            return rc;
    if (flags & QmcxRunVolatility)
        if (auto rc = model.ResolveVolatility())
            return rc;
    if (flags & QmcxRunStockSymbols) {
        auto rc = model.ResolveStockSymbols();
        // This is a comparison, not a bit test, so 0x80000004 forgives a missing StockSymbols and
        // 0x4 does not. Only link failures are forgiven; a StockSymbols of the wrong kind still
        // fails.
        const bool optional = flags >= QmcxRunStockSymbolsOptional && CZorPtr<IZorAccLinkRc>::Query(rc);
        if (rc && !optional)
            return rc;
    }
    if (flags & QmcxRunConfiguration)
        if (auto rc = model.ResolveConfiguration())
            return rc;
    if (flags & QmcxRunPriceChangeRate) {
        if (auto rc = model.ResolveRiskFreeRate())
            return rc;
        if (auto rc = model.ResolvePriceChangeRate())
            return rc;
    }
    if (flags & QmcxRunGraphs)
        if (auto rc = model.ResolveGraphs())
            return rc;
    return nullptr;
}

CZorPtr<IZorRc> QmcxCreateInterface(const QmcxCreateParams& params, CZorPtr<IQmcxInterface>& model)
{
    model.Reset();
    CZorPtr<IZorAcSourceFactory> sources = params.sources;
    if (params.runFlags & QmcxRunSystemSource)
        if (auto rc = QmcxAddSystemSource(params.sources.Get(), sources))
            return rc;

    CZorPtr<CQmcxInterface> last;
    // A non-map initial assignment queries to null, so the first pass starts without one.
    const auto initial = CZorPtr<IZorObjectMap>::Query(params.initialAssignment);
    auto rc = QmcxSettleAssignment(initial.Get(), [&](IZorObjectMap* previous, CZorPtr<IZorObjectMap>& next) {
        // Cleared at the start of each pass so `last` only ever holds a pass that completed.
        last.Reset();
        const auto pass = ZorNew<CQmcxInterface>(params.breakFlag.Get(), params.environment.Get(),
                                                 params.projectConfig.Get(), previous, params.historyGenerator);
        auto failure = pass->Compile(sources.Get());
        if (!failure)
            failure = QmcxResolveModel(params, *pass);
        // Ended even on failure, before the failure is returned.
        pass->EndPass();
        if (failure)
            return failure;
        // The next assignment comes from this pass's discrete variables.
        pass->GetGenericAssignment(next);
        last = pass;
        return CZorPtr<IZorRc>();
    });
    if (rc)
        return rc;
    model.Assign(static_cast<IQmcxInterface*>(last.Get()));
    return nullptr;
}
