/*
 * Evaluates one point of a solution from a record that Init fills and ExecuteAtomicPoint consumes.
 * ExecuteAtomicPoint resolves the model through ResolveModel and takes the accuracy, local step
 * count and reoptimization period from the model's configuration where it defines them. It opens
 * the objective's sections over the model's historical period and runs the minimizer
 * record.evaluations times, keeping the best result in a schema accumulator. It then collects the
 * section data at those best values and turns it into statistics. The point, with its due time
 * from QmrtPointDueTime, goes into record.point, and the objects it no longer needs go into
 * record.spent.
 */
#include "client/runtime/Execution/Atomic/Optimization/AtomicOptimizationCycle/AtomicPointExecution/AtomicPointExec.h"

#include "client/runtime/Execution/Atomic/Optimization/AtomicOptimizationCycle/AtomicPointExecution/CycleAccumulator/SchemaAccumulator.h"
#include "client/runtime/Execution/Atomic/Optimization/OptRealFunction.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/System/Times/Date.h"
#include "core/common/System/Times/Date/DateFields.h"
#include "core/common/System/Times/TimeValue.h"
#include "numerics/Algebra/Functions/NormalPoint.h"
#include "numerics/Minimization/MinNd/MinNdMinimizator.h"

#include <string>

namespace {

// A point record without sources cannot compile its model.
constexpr uint64_t kNoSourcesSite = 0xe0c74ce983945faa;

// Defaults for what the configuration leaves undefined. The step count applies only to linear
// models; nonlinear ones start at 0 steps. The period is five days in seconds.
constexpr double kDefaultAccuracy = 0.001;
constexpr uint64_t kLinearSteps = 3;
constexpr double kDefaultPeriod = static_cast<double>(ZorSecondsPerDay) * 5.0;

} // namespace

// Every field is refilled and model, point and spent are cleared, so a record can be reused for
// another point.
void XQmrtAtomicPointExec::Init(XQmrtAtomicPointExec& record, IZorBase* environment, IZorBase* breakFlag,
                                IZorBase* config, IZorBase* atomicInput, uint64_t solutionIndex,
                                IZorBase* assignment, IZorBase* workers, uint64_t evaluations)
{
    record.environment.QueryFrom(environment);
    record.breakFlag.QueryFrom(breakFlag);
    record.config.QueryFrom(config);
    record.atomicInput.QueryFrom(atomicInput);
    // A missing atomic input is only traced here; it leaves sources empty, and ResolveModel then
    // returns the no-sources error.
    if (!record.atomicInput)
        ZOR_TRACE();
    record.solutionIndex = solutionIndex;
    record.assignment.QueryFrom(assignment);
    record.workers.QueryFrom(workers);
    record.evaluations = evaluations;
    record.sources.Reset();
    if (record.atomicInput)
        record.atomicInput->GetSources(record.sources);
    record.model.Reset();
    record.point.Reset();
    record.spent.clear();
}

CZorPtr<IZorRc> XQmrtAtomicPointExec::ResolveModel(XQmrtAtomicPointExec& record)
{
    if (!record.sources) {
        ZOR_TRACE();
        return ZorRcNew(kNoSourcesSite, ZorErrInvalidCall);
    }
    // The model reaches the record only after a successful resolve, so a failed call leaves
    // record.model as it was.
    CZorPtr<IQmcxInterface> model;
    if (CZorPtr<IZorRc> rc = QmrtResolveSearchModel(record.breakFlag.Get(), record.environment.Get(),
                                                    record.config.Get(), record.sources.Get(),
                                                    record.assignment.Get(), model))
        return rc; // as it is: it carries what the user is shown, the formula error or the unknown ticker
    record.model = model;
    return nullptr;
}

// Without an environment or a zone the offset is 0 and the date is built with a null zone.
// Example: a five-day period of 432000 s adds 432,000,000,000 microseconds to now before the clock
// fields are replaced.
int64_t QmrtPointDueTime(IQmxxInterface* environment, int64_t now, double periodSeconds)
{
    CZorPtr<IZorTimeZone> zone;
    if (environment)
        environment->GetTimeZone(zone);
    const int64_t offset = zone ? zone->OffsetAtUtc(now) : 0;
    const int64_t due = now + static_cast<int64_t>(ZorMicrosecondsPerSecond * periodSeconds);
    // The test is in seconds: a period of 86400 or more is moved to the fixed local time.
    if (periodSeconds < ZorSecondsPerDay)
        return due;
    XZorDateFields fields;
    XZorDateFields::FromTime(fields, due, offset);
    // Only the clock fields change and the day stays the due day in local time. A due time of
    // 10:00 therefore becomes 03:15 on that day, which is earlier than now + period.
    fields.hour = 3;
    fields.minute = 15;
    fields.second = 0;
    fields.millisecond = 0;
    fields.microsecond = 0;
    CZorPtr<IZorDate> date;
    XZorDateFields::ToDate(fields, zone.Get(), date);
    return date->GetTime();
}

CZorPtr<IZorRc> ExecuteAtomicPoint(XQmrtAtomicPointExec& record)
{
    // Cleared first, so a failure return leaves no point from an earlier run.
    record.point.Reset();
    if (CZorPtr<IZorRc> rc = XQmrtAtomicPointExec::ResolveModel(record))
        return rc;
    IQmcxInterface* model = record.model.Get();
    // Linear models get a small step limit and stop after the first improvement, with no drawn
    // start point. Nonlinear models keep 0 steps unless the configuration sets a count.
    const bool linear = model->IsLinear();

    double accuracy = kDefaultAccuracy;
    uint64_t steps = linear ? kLinearSteps : 0;
    double period = kDefaultPeriod;
    CZorPtr<IQmcxConfiguration> configuration;
    model->GetConfiguration(configuration);
    // A constant the model does not define leaves the default.
    if (configuration) {
        double definedAccuracy = 0.0;
        if (configuration->OptimizationAccuracy(&definedAccuracy))
            accuracy = definedAccuracy;
        uint64_t definedSteps = 0;
        if (configuration->OptimizationLocalIterations(&definedSteps))
            steps = definedSteps;
    }

    CZorPtr<IZorDate> start;
    CZorPtr<IZorDate> end;
    // This period bounds the sections opened below; a model that cannot report it ends the
    // evaluation with its own return code.
    if (CZorPtr<IZorRc> rc = model->GetHistoricalPeriod(&start, &end))
        return rc;

    double definedPeriod = 0.0;
    if (configuration && configuration->ReoptimizationPeriod(&definedPeriod))
        period = definedPeriod;
    int64_t now = 0;
    ZorWinNowUtc(now);
    const int64_t dueTime = QmrtPointDueTime(record.environment.Get(), now, period);

    CZorPtr<IZorArray> realVariables;
    model->GetRealVariables(realVariables);
    const auto objective = ZorNew<CQmrtOptRealFunction>(record.breakFlag.Get(), record.environment.Get(),
                                                        realVariables.Get(), record.workers.Get(),
                                                        record.solutionIndex);
    if (CZorPtr<IZorRc> rc = objective->OpenSections(record.config.Get(), record.assignment.Get(),
                                                     record.sources.Get(), start.Get(), end.Get()))
        return rc;

    CZorPtr<IQmrtPortParams> portParams;
    if (record.config)
        record.config->GetPortParams(portParams);
    XQmrtAtomicSchemaAccumulator accumulator;
    XQmrtAtomicSchemaAccumulator::Init(accumulator, portParams.Get());

    CZorPtr<IZorString> name;
    record.sources->GetName(name);
    const std::u16string modelName = name ? std::u16string(name->GetText()) : std::u16string();

    // Linear models are expected to run a single global iteration; any other count is only traced
    // and still run. With zero evaluations the loop does not run, and bestValues is still null
    // when the sections are collected.
    if (linear && record.evaluations != 1)
        ZOR_TRACE();
    for (uint64_t iteration = 0; iteration < record.evaluations; ++iteration) {
        ZorLabMinNdParams params;
        params.objective.Assign(static_cast<IZorLabMinNdFunction*>(objective.Get()));
        CZorPtr<IZorBlockReal> scale;
        double f0 = 0.0;
        double fs = 0.0;
        // Each iteration starts from the objective's start point, and nonlinear models then draw a
        // new start point from it.
        objective->GetScale(params.startPoint, scale, f0, fs);
        params.iterationLimit = steps;
        params.accuracy = accuracy;
        params.stopAfterFirstImprovement = linear;
        params.secondOrder = true;
        // Without a point that meets the constraints the start point stays; the draw traced it.
        if (!linear)
            (void)ZorLabDrawNormalPoint(params);

        CZorPtr<IZorLabMinNdMinimizator> minimizer;
        ZorLabCreateMinNdMinimizator(params, minimizer);
        if (CZorPtr<IZorRc> rc = minimizer->Run())
            return rc;
        ZorLabMinNdState state;
        minimizer->GetState(state);
        CZorPtr<IZorObjectMap> values;
        objective->PointToValues(values, state.point.Get());
        // The result is offered before the finished check, so an unfinished iteration can still
        // become the best. The call then returns the optimization-failed error, with the model's
        // name as its note.
        XQmrtAtomicSchemaAccumulator::Offer(accumulator, state.value, values.Get());
        if (!state.finished)
            return ZorRcNew(QmrtOptimizationFailedSite, QmrtOptimizationFailedError, 0, modelName.c_str());
    }

    CZorPtr<IZorArray> replies;
    // The sections run once more at the best values and return their day records, which Accumulate
    // replays into performance.
    if (CZorPtr<IZorRc> rc = objective->CollectSectionData(accumulator.bestValues.Get(), replies))
        return rc;
    if (CZorPtr<IZorRc> rc = XQmrtAtomicSchemaAccumulator::Accumulate(accumulator, replies.Get()))
        return rc;

    const QmrtPointStatistics statistics = XQmrtAtomicSchemaAccumulator::Statistics(accumulator.performance);
    CZorPtr<IZorBlockInteger> modelKey;
    if (record.atomicInput)
        record.atomicInput->GetModelKey(modelKey);
    // The point records the number of global iterations run and the due time computed before the
    // search started.
    record.point = ZorNew<CQmrtAtomicPoint>(modelKey.Get(), record.solutionIndex, record.assignment.Get(),
                                            accumulator.bestValues.Get(), record.evaluations, dueTime, statistics);
    // These go to spent instead of being released here, so the caller decides when they are freed.
    record.spent.emplace_back(static_cast<IZorLabMinNdFunction*>(objective.Get()));
    record.spent.emplace_back(replies.Get());
    record.spent.emplace_back(accumulator.days.Get());
    return nullptr;
}
