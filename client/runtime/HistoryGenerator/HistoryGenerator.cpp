/*
 * Generates a self-test price history for one model of a project and rates the model's signal
 * against the added noise. GenerateHistory builds the model in history-generator mode, requires
 * its stock price series to be a history view, sets the store's period from twenty years before
 * the historical start to its end, then walks each stock symbol in turn. WalkSymbol rewrites each
 * point from the start on as the previous log price plus the model's signal and a random step,
 * then has the store write the symbol's tables. One noise source and one Energies sum span all
 * symbols.
 */
#include "client/runtime/HistoryGenerator/HistoryGenerator.h"

#include "client/runtime/Execution/MessageBox.h"
#include "client/runtime/HistoryGenerator/HgDataSharing.h"
#include "client/runtime/HistoryGenerator/HgDataView.h"
#include "client/runtime/Input/RuntimeInputs.h"
#include "client/runtime/Interface/ModelEntry.h"
#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/System/Times/TimeValue.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Random/NormalRand.h"
#include "core/common/Values/Reals.h"
#include "math/ac/Functions/Structures/String/StringPrimitives/StringConstant/AcStringConstant.h"
#include "network/TimeSeries/CsvStorage.h"
#include "network/TimeSeries/Driver.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Where a generated history or its request is refused.
constexpr uint64_t kAboveRangeSite = 0xa9555e95fb75d259;
constexpr uint64_t kBelowRangeSite = 0xbd7a166db91ecdfb;
constexpr uint64_t kBadRequestSite = 0x7c2a2012ad6ae145;
constexpr uint64_t kUnknownModelSite = 0xce08fe56a0b70fbb;

// The largest magnitude a generated log price may reach before the walk fails.
constexpr double kLogPriceLimit = 175.0;
// dt is measured in years of 365 days; e.g. from 09:30 to 16:00 is 23400 s, a dt of about
// 0.000742.
constexpr double kYearOfSteps = ZorSecondsPerDay * 365.0;
constexpr double kDaysPerYear = 365.25;
// Shown when the model gives a signal but the noise is nothing.
constexpr double kNoiselessRatio = 1000.0;

// The model input with the key, or null.
void FindModel(IQmrtProjectInput& project, IZorBlockInteger* key, CZorPtr<IQmrtAtomicInput>& out)
{
    // Null entries are skipped; out holds an input whose key compares equal, or stays null when
    // none does.
    out.Reset();
    CZorPtr<IZorArray> inputs;
    project.GetAtomicInputs(inputs);
    ZorArrayForEachAs<IQmrtAtomicInput>(inputs.Get(), [key, &out](const CZorPtr<IQmrtAtomicInput>& input) {
        if (!input)
            return false;
        CZorPtr<IZorBlockInteger> inputKey;
        input->GetModelKey(inputKey);
        if (ZorComparable::Compare(inputKey.Get(), key) != 0)
            return false;
        out = input;
        return true;
    });
}

// A symbol names the files of its tables: it must pass the same check as a
// symbol that names a download, whose failure is returned unchanged.
CZorPtr<IZorRc> CheckSymbol(IZorString* symbol)
{
    // Wraps the symbol as the Symbol argument of a driver call; the checked name written back is
    // discarded.
    XZorObjectMap::Builder b;
    XZorObjectMap::New(b);
    b->Set(XZorString::Of(u"Symbol").Get(), MakeStringConstantFromString(symbol).Get());
    CZorPtr<IZorObjectMap> arguments;
    XZorObjectMap::Freeze(b, arguments);
    CZorPtr<IZorString> checked;
    return QmxxReadDriverArguments(arguments.Get(), checked, nullptr);
}

bool StopAsked(QmrtHistoryGeneratorContext& context)
{
    // Either the caller's break flag or a nonzero stop level of the environment ends the
    // generation.
    return (context.breakFlag && context.breakFlag->IsSet()) || context.environment->GetStopLevel() != 0;
}

// The model's price change rate at its current symbol and date; a value
// the model does not have counts as no signal.
CZorPtr<IZorRc> Signal(IQmcxInterface& model, double& out)
{
    out = 0.0;
    // Only the first value GetValues writes is read, and only after Evaluate succeeds; an
    // unknown-value code from either call gives a signal of 0 and success.
    CZorPtr<IZorRc> rc = model.Evaluate(0);
    double value = 0.0;
    if (!rc)
        rc = model.GetValues(&value, nullptr);
    if (!rc) {
        out = value;
        return nullptr;
    }
    if (ZorAcIsUnknownValueRc(rc.Get()))
        return nullptr;
    return rc;
}

// Running sums over every generated step.
struct Energies {
    double signal = 0.0;
    double noise = 0.0;
};

// Walks one symbol from the model's start (start seconds) to the end of
// its series. stopped is set when a stop ends the walk early.
CZorPtr<IZorRc> WalkSymbol(QmrtHistoryGeneratorContext& context, const QmrtHistoryGeneratorRequest& request,
                           IQmcxInterface& model, IQmrtHgDataView& view, IZorTimeZone* zone, IZorString* symbol,
                           double start, int64_t end, XZorNormalRand& noise, Energies& energies, bool& stopped)
{
    stopped = false;
    // The model evaluates every signal below at this symbol.
    model.SetCurrentSymbol(symbol);
    double tp = 0.0;
    double yp = 0.0;
    bool found = false;
    if (CZorPtr<IZorRc> rc = view.GetPoint(0, tp, yp, found))
        return rc;
    // i is the point being generated and i - 1 its predecessor; the loop ends at the first index
    // the series lacks, and a stop is checked before each step.
    for (uint64_t i = 1; found; ++i) {
        if (StopAsked(context)) {
            stopped = true;
            return nullptr;
        }
        double t = 0.0;
        double y = 0.0;
        if (CZorPtr<IZorRc> rc = view.GetPoint(i, t, y, found))
            return rc;
        if (!found)
            break;
        // The point before is the one generated just now (or the last of
        // the pre-history): read it again, as the store holds it.
        if (CZorPtr<IZorRc> rc = view.GetPoint(i - 1, tp, yp, found))
            return rc;
        if (!found)
            break;
        // The pre-history keeps its values.
        if (tp < start)
            continue;
        // Times must rise; a pair without a positive gap is traced, and its point keeps its old
        // value.
        if (t - tp <= 0.0) {
            ZOR_TRACE();
            continue;
        }
        // Because the skip tests the predecessor, the first point at or after start keeps its walk
        // value too, and rewriting begins with the point after it.
        const double dt = (t - tp) / kYearOfSteps;
        // The model is evaluated at the predecessor's date, so a step's signal comes from the
        // state at its beginning; a time past the end date is only traced.
        const int64_t time = static_cast<int64_t>(tp * ZorMicrosecondsPerSecond);
        if (time > end)
            ZOR_TRACE();
        model.SetCurrentDate(CZorDate::FromUtcValue(time, zone).Get());
        double g = 0.0;
        if (CZorPtr<IZorRc> rc = Signal(model, g))
            return rc;
        const double n = noise.Next() * request.volatility;
        energies.signal += g * g;
        energies.noise += n * n;
        // The next log price adds the drift times dt and the request's volatility times sqrt(dt);
        // e.g. yp 4.6052, g 0.1, n 0.2 and dt 0.000742 give 4.6052 + 0.0000742 + 0.2 × 0.02724 ≈
        // 4.6107.
        const double generated = yp + g * dt + n * std::sqrt(dt);
        // The walk fails at once: values already set for earlier points stay in the store, but no
        // tables are written for this symbol.
        if (generated > kLogPriceLimit)
            return ZorRcNew(kAboveRangeSite, QmrtErrSelfTestOutOfRange, QmrtSelfTestAboveRange);
        if (generated < -kLogPriceLimit)
            return ZorRcNew(kBelowRangeSite, QmrtErrSelfTestOutOfRange, QmrtSelfTestBelowRange);
        if (CZorPtr<IZorRc> rc = view.SetValue(symbol, i, generated))
            return rc;
    }
    // Reached only after the last point; a stop returns before this, so a stopped symbol's tables
    // are not written.
    return view.StoreSeries(symbol);
}

} // namespace

// E.g. a signal of 4 and a noise of 1 give sqrt(4) / sqrt(365.25) ≈ 2 / 19.11 ≈ 0.105; with no
// noise, a nonzero signal shows kNoiselessRatio and a zero one shows 0.
double QmrtSelfTestRatio(double signalEnergy, double noiseEnergy) noexcept
{
    // NaN counts as noise.
    if (!(noiseEnergy == 0.0))
        return std::sqrt(signalEnergy / noiseEnergy) / std::sqrt(kDaysPerYear);
    return signalEnergy != 0.0 ? kNoiselessRatio : 0.0;
}

CZorPtr<IZorRc> GenerateHistory(QmrtHistoryGeneratorContext& context, const QmrtHistoryGeneratorRequest& request)
{
    // The result is cleared first, so a failure or a stop leaves it empty.
    context.result.Reset();
    const auto project = CZorPtr<IQmrtProjectInput>::Query(request.projectInput);
    const auto key = CZorPtr<IZorBlockInteger>::Query(request.modelKey);
    const auto generic = CZorPtr<IZorObjectMap>::Query(request.genericValues);
    const auto real = CZorPtr<IZorObjectMap>::Query(request.realValues);
    // The desktop hands in null for a model without real variables; an
    // object that is no map is a faulty request.
    if (!project || !key || (request.realValues && !real) || !context.environment) {
        ZOR_TRACE();
        return ZorRcNew(kBadRequestSite, ZorErrInvalidArgument);
    }
    CZorPtr<IQmrtProjectConfig> config;
    project->GetProjectConfig(config);
    CZorPtr<IQmrtAtomicInput> input;
    FindModel(*project, key.Get(), input);
    if (!input) {
        ZOR_TRACE();
        return ZorRcNew(kUnknownModelSite, ZorErrBadData);
    }
    CZorPtr<IZorTimeZone> zone;
    context.environment->GetTimeZone(zone);

    // The generic values become the model's starting assignment, and graphs are left out of the
    // run.
    QmcxCreateParams params;
    params.breakFlag.Assign(context.breakFlag.Get());
    params.environment.Assign(context.environment.Get());
    params.projectConfig.Assign(config.Get());
    CZorPtr<IZorAcStdSourceFactory> sources;
    input->GetSources(sources);
    params.sources = sources;
    params.initialAssignment.Assign(generic.Get());
    params.runFlags = QmrtRunAllButGraphs;
    params.historyGenerator = true;
    CZorPtr<IQmcxInterface> model;
    if (CZorPtr<IZorRc> rc = QmrtCreateModel(params, model))
        return rc;

    CZorPtr<IQmcxAcTimeSeries> prices;
    model->GetStockPriceSeries(prices);
    // Only a model whose price series is a history view can be generated; any other series is
    // refused.
    const auto view = CZorPtr<IQmrtHgDataView>::Query(prices);
    if (!view) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("HistoryGenerator.cpp:NoHistoryView"), ZorErrInvalidArgument);
    }
    model->SetCounter(0);
    model->SetRealVariableValues(real.Get());

    CZorPtr<IZorDate> startDate;
    CZorPtr<IZorDate> endDate;
    if (CZorPtr<IZorRc> rc = model->GetHistoricalPeriod(&startDate, &endDate))
        return rc;
    if (!startDate || !endDate) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("HistoryGenerator.cpp:NoPeriod"), ZorErrBadData);
    }
    const int64_t startTime = startDate->GetTime();
    const double start = static_cast<double>(startTime) / ZorMicrosecondsPerSecond;
    // The pre-history starts kPreHistory before the start, clamped to one above the int64_t
    // minimum where the subtraction would overflow.
    const int64_t lowest = std::numeric_limits<int64_t>::min() + 1;
    const int64_t preHistoryTime =
        startTime < lowest + CQmrtHgDataSharing::kPreHistory ? lowest : startTime - CQmrtHgDataSharing::kPreHistory;
    view->SetPeriod(CZorDate::FromUtcValue(preHistoryTime, zone.Get()).Get(), startDate.Get(), endDate.Get());

    CZorPtr<IZorArray> symbols;
    if (CZorPtr<IZorRc> rc = model->GetStockSymbols(symbols))
        return rc;
    XZorNormalRand noise;
    noise.Init(0.0, 1.0);
    Energies energies;
    // A null symbol array walks nothing, and the result then reports a ratio of 0.
    const uint64_t count = symbols ? symbols->GetCount() : 0;
    for (uint64_t k = 0; k < count; ++k) {
        const auto symbol = ZorArrayGetAs<IZorString>(symbols.Get(), k);
        if (!symbol) {
            ZOR_TRACE();
            continue;
        }
        // Each symbol is checked just before its walk, so when a later symbol fails, the tables of
        // the earlier ones are already written.
        if (CZorPtr<IZorRc> rc = CheckSymbol(symbol.Get()))
            return rc;
        bool stopped = false;
        if (CZorPtr<IZorRc> rc = WalkSymbol(context, request, *model, *view, zone.Get(), symbol.Get(), start,
                                            endDate->GetTime(), noise, energies, stopped))
            return rc;
        // A stop is not an error: it returns success with context.result still empty.
        if (stopped)
            return nullptr;
    }

    // The result is the history-result message id followed by the ratio over the steps of every
    // symbol.
    XZorArray::Builder b;
    XZorArray::New(b);
    XZorArray::Append(b, ZorNew<CZorInteger>(static_cast<int64_t>(QmrtMsgHistoryResult))->AsBase());
    XZorArray::Append(b, ZorNew<CZorReal>(QmrtSelfTestRatio(energies.signal, energies.noise))->AsBase());
    CZorPtr<IZorArray> result;
    XZorArray::Freeze(b, result);
    context.result = CZorPtr<IZorBase>(result.Get());
    return nullptr;
}
