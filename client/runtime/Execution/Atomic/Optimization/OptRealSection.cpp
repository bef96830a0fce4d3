/*
 * Runs one section of the history on one worker. Open compiles the model from the stored
 * parameters and must succeed before Evaluate can work. Evaluate applies the real-variable values,
 * visits each stock symbol, and feeds every dated output value up to the section's end into an
 * accumulator, whose result becomes the reply. The output values for a symbol come from
 * GetOutputValues, which reads the model's item cache for that symbol and counter and computes
 * them from the log-price series on a miss.
 */
#include "client/runtime/Execution/Atomic/Optimization/OptRealSection.h"

#include "client/runtime/Execution/Atomic/Optimization/OptRsAccumulator.h"
#include "client/runtime/Interface/ModelEntry.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/System/Times/TimeValue.h"
#include "math/ac/Functions/EvaluationContext.h"
#include "model/Interface/ModelEntry.h"
#include "model/Session/Session.h"
#include "model/TimeSeries/AcTimeSeries.h"

#include <string>
#include <utility>

namespace {


} // namespace

CQmrtOptRealSection::CQmrtOptRealSection(QmrtOptRealSectionParams params)
    : params_(std::move(params)), outputValuesItem_(XZorString::Of(kOutputValuesItem))
{
}

CQmrtOptRealSection::~CQmrtOptRealSection()
{
    model_.Reset();
}

CZorPtr<IZorRc> CQmrtOptRealSection::Open()
{
    // Calling Open again drops the previous model, with a trace.
    if (model_) {
        ZOR_TRACE();
        model_.Reset();
    }
    QmcxCreateParams create;
    create.breakFlag.Assign(params_.breakFlag.Get());
    create.environment.Assign(params_.environment.Get());
    create.projectConfig.Assign(params_.projectConfig.Get());
    create.sources.Assign(params_.sources.Get());
    create.initialAssignment.Assign(params_.genericAssignment.Get());
    create.runFlags = QmrtRunAllButGraphs;
    create.historyGenerator = false;
    CZorPtr<IZorRc> rc = QmrtCreateModel(create, model_);
    // Only the compile needs them.
    params_.genericAssignment.Reset();
    params_.sources.Reset();
    // Stored so that Evaluate can return the compile failure; a successful compile stores null.
    openFailure_ = rc;
    if (rc) {
        model_.Reset();
        return rc;
    }
    model_->SetCounter(params_.cacheCounter);
    return nullptr;
}

CZorPtr<IZorRc> CQmrtOptRealSection::Evaluate(IZorObjectMap* values, uint64_t order, bool fit,
                                              CZorPtr<IZorBase>& result)
{
    result.Reset();
    if (!model_) {
        if (openFailure_)
            return openFailure_;
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("OptRealSection.cpp:EvaluateBeforeOpen"), ZorErrInvalidCall);
    }
    // The values are set before the accumulator is built, so every model evaluation it triggers
    // uses them.
    model_->SetRealVariableValues(values);
    const auto accumulator = ZorNew<CQmrtOptRsAccumulator>(model_.Get(), values, order, fit);

    CZorPtr<IZorArray> symbols;
    if (CZorPtr<IZorRc> rc = model_->GetStockSymbols(symbols))
        return rc;
    // The first symbol that fails ends the evaluation and result stays empty.
    if (CZorPtr<IZorRc> failed =
            ZorArrayForEachAs<IZorString>(symbols.Get(), [this, &accumulator](const CZorPtr<IZorString>& symbol) {
                return AccumulateSymbol(symbol.Get(), *accumulator);
            }))
        return failed;
    accumulator->GetResult(result);
    return nullptr;
}

CZorPtr<IZorRc> CQmrtOptRealSection::AccumulateSymbol(IZorString* symbol, CQmrtOptRsAccumulator& accumulator)
{
    if (!symbol) {
        ZOR_TRACE();
        return nullptr;
    }
    // Set before GetOutputValues and Add, which both work on the model's current symbol.
    model_->SetCurrentSymbol(symbol);
    CZorPtr<IQmrtOptOutValues> outputs;
    if (CZorPtr<IZorRc> rc = GetOutputValues(symbol, outputs))
        return rc;
    const uint64_t entries = outputs->GetCount();
    for (uint64_t i = 0; i < entries; ++i) {
        CZorPtr<IZorDate> date;
        // Entries without a date are skipped.
        if (!outputs->GetDate(i, &date) || !date)
            continue;
        // Entries are read in order, and the first date past the section's end stops the symbol.
        if (date->GetTime() > params_.end) {
            ZOR_TRACE();
            break;
        }
        // Add evaluates the model at this date.
        model_->SetCurrentDate(date.Get());
        if (CZorPtr<IZorRc> rc = accumulator.Add(symbol, date.Get(), outputs.Get(), i))
            return rc;
    }
    return nullptr;
}

CZorPtr<IZorRc> CQmrtOptRealSection::GetOutputValues(IZorString* symbol, CZorPtr<IQmrtOptOutValues>& out)
{
    CZorPtr<IQmcxItemCache> cache;
    // The entry depends on symbol and counter, so each symbol gets its own values and a new
    // counter means they are computed again.
    model_->GetItemCache(cache, outputValuesItem_.Get(), QmcxDependsOn::kSymbol | QmcxDependsOn::kCounter);
    if (!cache) {
        // Nothing to keep the values in: computed for every evaluation.
        ZOR_TRACE();
        cache = ZorNew<CQmcxZeroItemCache>();
    }
    ZorAcEvaluationContext context;
    CZorPtr<IZorBase> cached;
    cache->Get(cached, context);
    // A failure stored earlier is returned here instead of recomputing.
    if (context.Failed())
        return context.TakeError();
    if (cached) {
        // A cached object of another type is traced and the values are recomputed.
        if (auto values = CZorPtr<IQmrtOptOutValues>::Query(cached)) {
            out = std::move(values);
            return nullptr;
        }
        ZOR_TRACE();
    }

    CZorPtr<IQmcxAcTimeSeries> series;
    model_->GetStockPriceSeries(series);
    CZorPtr<IZorLabTableFunction> prices;
    CZorPtr<IZorRc> rc;
    if (series) {
        rc = series->GetSeries(kQmcxSeriesLogarithms, prices);
    } else {
        ZOR_TRACE();
        rc = ZorRcNew(ZOR_SITE("OptRealSection.cpp:NoPriceSeries"), ZorErrFileNotFound, 0,
                      symbol ? symbol->GetText() : nullptr);
    }
    if (rc) {
        cache->StoreError(rc.Get());
        return rc;
    }

    const auto values = ZorNew<CQmrtOptOutValues>(params_.environment.Get());
    const uint64_t seed = params_.projectConfig ? params_.projectConfig->GetSeed() : 0;
    // The section bounds go from microseconds to seconds, e.g. 86,400,000,000 becomes 86,400.
    if (!values->Compute(static_cast<double>(params_.start) / ZorMicrosecondsPerSecond,
                         static_cast<double>(params_.end) / ZorMicrosecondsPerSecond, prices.Get(),
                         params_.cacheCounter, seed)) {
        // A failed compute is stored in the cache like a missing price series.
        rc = ZorAcUnknownValueRc();
        cache->StoreError(rc.Get());
        return rc;
    }
    cache->StoreValue(static_cast<IQmrtOptOutValues*>(values.Get()));
    out = values;
    return nullptr;
}
