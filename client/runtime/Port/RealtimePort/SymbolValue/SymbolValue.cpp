/*
 * Opens the strategy's optimized models and combines them into an expected rate and volatility per
 * symbol. Open stamps the current local date, opens each atomic input's model at the best point of
 * solution solutionIndex, and keeps each model with its real values as a frozen pair in models. It
 * then takes the model weights from cycle 0 of the previous results. GetExpectedValue must follow
 * a successful Open, and every call changes the models' current symbol.
 */
#include "client/runtime/Port/RealtimePort/SymbolValue/SymbolValue.h"

#include "client/runtime/Execution/Atomic/Optimization/SearchModel.h"
#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/ModelInput.h"
#include "client/runtime/Input/AtomicModel/AtomicSolution/AtomicPoint/AtomicPoint.h"
#include "client/runtime/Input/AtomicModel/AtomicSolution/AtomicSolution.h"
#include "client/runtime/Input/Project.h"
#include "client/runtime/Port/CashSymbol.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/System/Times/TimeZone.h"

#include <cmath>
#include <cstdint>

namespace {

// Where a model without a usable best point is reported.
constexpr uint64_t kNoModelResultsSite = 0xbe841648cc2ddddb;
// Separate sites tell a missing or invalid solution apart from a valid solution that has no best
// point.
constexpr uint64_t kNoValidSolutionSite = 0x666f38d264dcc20d;
constexpr uint64_t kNoBestPointSite = 0x946828c752632ee7;

} // namespace

CZorPtr<IZorRc> XQmrtSymbolValue::Open()
{
    int64_t now = 0;
    ZorWinNowUtc(now);
    // The date is set before any model is opened, since OpenModel hands it to every model; the
    // offset is the environment's local offset at that same instant.
    date = XZorDate::New(now, QmxxLocalOffsetAt(environment.Get(), now));

    CZorPtr<IZorArray> inputs;
    // Without a project input the count stays 0 and no model is opened.
    if (projectInput)
        projectInput->GetAtomicInputs(inputs);
    const uint64_t count = inputs ? inputs->GetCount() : 0;
    XZorArray::Builder opened;
    XZorArray::NewSized(opened, count);
    for (uint64_t i = 0; i < count; ++i) {
        CZorPtr<IQmcxInterface> model;
        CZorPtr<IZorObjectMap> realValues;
        if (CZorPtr<IZorRc> rc = OpenModel(i, model, realValues))
            return rc;
        // Element 0 is the model, which GetExpectedValue reads, and element 1 is its real values.
        XZorArray::Builder pair;
        XZorArray::New(pair);
        XZorArray::Append(pair, model.Get());
        XZorArray::Append(pair, realValues.Get());
        CZorPtr<IZorArray> frozen;
        XZorArray::Freeze(pair, frozen);
        opened->Set(i, frozen.Get());
    }
    // models is only replaced once every model has opened; a failure above returns first and
    // leaves it as it was.
    XZorArray::Freeze(opened, models);

    // The strategy's model weights live in cycle 0 of the previous project
    // results; without them there is nothing to combine the models with.
    CZorPtr<IQmrtProjectResults> results;
    if (projectInput)
        projectInput->GetPreviousResults(results);
    cumulativeData = QmrtFirstCycleOf(results.Get());
    if (!cumulativeData) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("SymbolValue.cpp:NoFirstCycle"), ZorErrInvalidCall);
    }
    return nullptr;
}

CZorPtr<IZorRc> XQmrtSymbolValue::OpenModel(uint64_t index, CZorPtr<IQmcxInterface>& model,
                                            CZorPtr<IZorObjectMap>& realValues)
{
    // Both outputs are emptied first and filled only at the end, so every failure leaves them
    // empty.
    model.Reset();
    realValues.Reset();

    CZorPtr<IZorArray> inputs;
    // projectInput must be set and index must be below the input count; Open only calls this
    // inside its counted loop.
    projectInput->GetAtomicInputs(inputs);
    const auto input = ZorArrayGetAs<IQmrtAtomicInput>(inputs.Get(), index);
    const auto data = QmrtPreviousAtomicData(input.Get());
    if (!data) {
        ZOR_TRACE();
        return ZorRcNew(kNoModelResultsSite, ZorErrInvalidCall);
    }
    CZorPtr<IQmrtAtomicSolution> solution;
    data->GetSolution(solutionIndex, solution);
    if (!solution || !solution->IsValid(nullptr)) {
        ZOR_TRACE();
        return ZorRcNew(kNoValidSolutionSite, ZorErrInvalidCall);
    }
    CZorPtr<IQmrtAtomicPoint> point;
    solution->GetBestPoint(point);
    if (!point) {
        ZOR_TRACE();
        return ZorRcNew(kNoBestPointSite, ZorErrInvalidCall);
    }
    CZorPtr<IZorObjectMap> values;
    point->GetRealValues(values);

    CZorPtr<IQmrtProjectConfig> config;
    projectInput->GetProjectConfig(config);
    CZorPtr<IZorAcStdSourceFactory> sources;
    input->GetSources(sources);
    CZorPtr<IZorObjectMap> assignment;
    point->GetGenericAssignment(assignment);
    CZorPtr<IQmcxInterface> opened;
    if (CZorPtr<IZorRc> rc = QmrtResolveSearchModel(breakFlag.Get(), environment.Get(), config.Get(), sources.Get(),
                                                    assignment.Get(), opened))
        return rc;

    // A solution other than 0 is traced but still used.
    if (solutionIndex != 0)
        ZOR_TRACE();
    opened->SetCounter(solutionIndex);
    opened->SetCurrentDate(date.Get());
    opened->SetRealVariableValues(values.Get());
    model = std::move(opened);
    realValues = std::move(values);
    return nullptr;
}

CZorPtr<IZorRc> XQmrtSymbolValue::GetExpectedValue(IZorString* symbol, CZorPtr<IQmrtSymbolExpectedValue>& out)
{
    out.Reset();
    if (QmrtIsCash(symbol)) {
        out = ZorNew<CQmrtSymbolExpectedValue>(symbol, 0.0, 0.0);
        return nullptr;
    }

    CZorPtr<IZorBlockReal> weights;
    if (cumulativeData)
        cumulativeData->GetBlock(weights);
    const uint64_t count = models ? models->GetCount() : 0;
    if (!weights || weights->GetCount() < count)
        ZOR_TRACE();  // each missing weight counts as 0

    double excess = 0.0;
    double riskFreeSum = 0.0;
    double varianceSum = 0.0;
    for (uint64_t i = 0; i < count; ++i) {
        const auto pair = ZorArrayGetAs<IZorArray>(models.Get(), i);
        const auto model = ZorArrayGetAs<IQmcxInterface>(pair.Get(), 0);
        // Each model is pointed at the symbol before it is evaluated, and the symbol stays set on
        // the model after the call.
        model->SetCurrentSymbol(symbol);
        if (CZorPtr<IZorRc> rc = model->Evaluate(0))
            return rc;
        double value = 0.0;
        double riskFree = 0.0;
        if (CZorPtr<IZorRc> rc = model->GetValues(&value, &riskFree))
            return rc;
        const double weight = weights && i < weights->GetCount() ? weights->Get(i) : 0.0;
        excess += (value - riskFree) * weight;
        // Only the excess over the risk-free rate is weighted; the risk-free rates enter as a
        // plain average.
        riskFreeSum += riskFree;
        double volatility = 0.0;
        if (CZorPtr<IZorRc> rc = model->EvaluateVolatility(volatility))
            return rc;
        varianceSum += volatility * volatility;
    }
    const double n = static_cast<double>(count);
    // Without models both results are 0, as for the cash.
    const double rate = count ? excess + riskFreeSum / n : 0.0;
    const double volatility = count ? std::sqrt(varianceSum / n) : 0.0;
    out = ZorNew<CQmrtSymbolExpectedValue>(symbol, rate, volatility);
    return nullptr;
}
