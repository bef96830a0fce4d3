/*
 * Builds the least-squares objective that the minimizer calls, spread over cluster workers.
 * XQmrtOptRealFunction::Create resolves the search model and reads its historical period, settled
 * assignment and real variables. It then constructs the objective, whose constructor turns each
 * variable's bounds into a center, a scale and up to two constraints, and calls OpenSections.
 * OpenSections splits the period into whole-day slices, posts one open-context call per worker,
 * records the workers' servers and waits for every answer. Evaluate and CollectSectionData post an
 * evaluate call to each recorded server, so they fail until OpenSections has posted all its calls.
 * Evaluate then merges the replies' weights, weighted squares and derivatives into one weighted
 * mean.
 */
#include "client/runtime/Execution/Atomic/Optimization/OptRealFunction.h"

#include "client/runtime/Execution/Atomic/Optimization/OptRsData.h"
#include "client/runtime/Execution/Atomic/Optimization/SearchModel.h"
#include "client/runtime/Execution/ParallelServer/ClusterItem.h"
#include "client/runtime/Execution/ParallelServer/WorkerCalls.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/System/Times/TimeValue.h"
#include "core/common/Values/Blocks/BlockReal.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Reals.h"
#include "model/Optimization/RealVariable.h"

#include <algorithm>
#include <chrono>

namespace {

// An objective asked for without the model's sources.
constexpr uint64_t kNoSourcesSite = 0xe40174fa0e86dc33;

// Replies that came within this after the posts were worth looking for
// before sleeping.
constexpr int64_t kSpinWorthwhileMicroseconds = 2 * QmrtAnswerSpinMicroseconds;
// Site and error code that OpenSections returns when the period spans less than one day.
constexpr uint64_t kShortPeriodSite = 0x6601c90f8c4b4665;
constexpr uint64_t kShortPeriodError = 0xa3efc6aac32d1d66;

// Boxes a number as an integer object so it can go into an RPC parameter array.
CZorPtr<IZorBase> IntegerOf(int64_t value)
{
    return CZorPtr<IZorBase>(ZorNew<CZorInteger>(value)->AsBase());
}

CZorPtr<IZorBase> TimestampOf(int64_t time)
{
    return CZorPtr<IZorBase>(ZorNew<CZorTimestamp>(time)->AsBase());
}

// The array is sized to the list and frozen, so index i holds the i-th listed element.
CZorPtr<IZorArray> ArrayOf(std::initializer_list<IZorBase*> elements)
{
    XZorArray::Builder b;
    XZorArray::NewSized(b, elements.size());
    uint64_t i = 0;
    for (IZorBase* element : elements)
        b->Set(i++, element);
    CZorPtr<IZorArray> out;
    XZorArray::Freeze(b, out);
    return out;
}

// Waits for the call's answer without a time-out: every section's model
// sees the run's stop through its break flag, so a stop still ends it.
CZorPtr<IZorRc> AwaitResult(IZorRpcServerCall* call, CZorPtr<IZorBase>& result)
{
    return QmrtAwaitAnswer(call, 0, result);
}

// A missing or non-cluster entry gives a null server, which callers turn into an invalid-call
// failure.
CZorPtr<IZorRpcServer> ServerOf(IZorArray* items, uint64_t i)
{
    const auto item = ZorArrayGetAs<IQmrtClusterItem>(items, i);
    CZorPtr<IZorRpcServer> server;
    if (item)
        item->GetServer(server);
    return server;
}

} // namespace

CQmrtOptRealFunction::CQmrtOptRealFunction(IZorBase* breakFlag, IZorBase* environment, IZorBase* variables,
                                           IZorBase* cluster, uint64_t cacheCounter)
    : breakFlag_(CZorPtr<IQmxxBreakFlag>::Query(breakFlag)),
      environment_(CZorPtr<IQmxxInterface>::Query(environment)),
      variables_(CZorPtr<IZorArray>::Query(variables)),
      cluster_(CZorPtr<IZorArray>::Query(cluster)),
      cacheCounter_(cacheCounter)
{
    // A null variables array gives dimension zero, no constraints and empty scale blocks.
    const uint64_t n = variables_ ? variables_->GetCount() : 0;
    for (uint64_t i = 0; i < n; ++i) {
        const auto variable = ZorArrayGetAs<IQmcxRealVariable>(variables_.Get(), i);
        CZorPtr<IZorString> id;
        double min = 0.0;
        double max = 0.0;
        // Each getter reports whether that bound exists, so an unbounded side leaves min or max at
        // 0 and is ignored.
        const bool hasMin = variable && variable->GetMin(&min);
        const bool hasMax = variable && variable->GetMax(&max);
        // An entry that is not a real variable still takes its index, with a null id and the
        // default center and scale, so ids_, centers_ and scales_ stay aligned with the
        // minimizer's coordinates.
        if (variable)
            variable->GetId(id);
        else
            ZOR_TRACE();
        ids_.push_back(id);
        // Both bounds: the center is the midpoint and the scale is a quarter of the width, e.g.
        // min 2 and max 10 give center 6 and scale 2. A single bound puts the center one unit
        // inside it, e.g. max 5 alone gives center 4 and scale 1.
        if (hasMin && hasMax) {
            centers_.push_back((min + max) * 0.5);
            scales_.push_back((max - min) * 0.25);
        } else if (hasMax) {
            centers_.push_back(max - 1.0);
            scales_.push_back(1.0);
        } else if (hasMin) {
            centers_.push_back(min + 1.0);
            scales_.push_back(1.0);
        } else {
            centers_.push_back(0.0);
            scales_.push_back(1.0);
        }
        // Constraints are indexed by bound, not by variable, with upper before lower. For
        // variables a (both bounds) and b (min only), index 0 is a's upper bound, 1 is a's lower
        // bound and 2 is b's lower bound.
        if (hasMax)
            constraints_.push_back({i, max, true});
        if (hasMin)
            constraints_.push_back({i, min, false});
    }
}

// Fresh blocks are built on each call from the per-variable vectors, so callers never share the
// stored values. f0 and fs are the class constants.
void CQmrtOptRealFunction::GetScale(CZorPtr<IZorBlockReal>& center, CZorPtr<IZorBlockReal>& scale, double& f0,
                                    double& fs)
{
    auto c = CZorBlockReal::New(ids_.size());
    auto s = CZorBlockReal::New(ids_.size());
    for (size_t i = 0; i < ids_.size(); ++i) {
        c->Set(i, centers_[i]);
        s->Set(i, scales_[i]);
    }
    center = std::move(c);
    scale = std::move(s);
    f0 = kValueOffset;
    fs = kValueScale;
}

// Positive means the point lies outside the bound, e.g. max 10 at x 12 gives 2, and min 2 at x 3
// gives −1. A bad index or a null point is traced and reads as 0.
double CQmrtOptRealFunction::ConstraintValue(uint64_t i, IZorBlockReal* point)
{
    if (i >= constraints_.size() || !point) {
        ZOR_TRACE();
        return 0.0;
    }
    const Constraint& c = constraints_[i];
    const double x = point->Get(c.variable);
    return c.upper ? x - c.bound : c.bound - x;
}

// Only raises the break flag given at construction; posted calls are not touched here.
void CQmrtOptRealFunction::Stop()
{
    if (breakFlag_)
        breakFlag_->Set();
}

CZorPtr<IZorRc> CQmrtOptRealFunction::OpenSections(IQmrtProjectConfig* config, IZorObjectMap* assignment,
                                                   IZorAcStdSourceFactory* sources, IZorTimestamp* start,
                                                   IZorTimestamp* end)
{
    // A null timestamp counts as time 0. A start after the end is moved to the end, so the span is
    // 0 and the short-period check fails.
    const uint64_t workers = cluster_ ? cluster_->GetCount() : 0;
    end_ = end ? end->GetTime() : 0;
    start_ = start ? start->GetTime() : 0;
    start_ = std::min(start_, end_);
    const int64_t span = end_ - start_;
    // Checked before the span, so an empty cluster reports missing workers even when the period is
    // also too short.
    if (workers == 0) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("OptRealFunction.cpp:NoWorkers"), ZorErrInvalidCall);
    }
    if (span < ZorMicrosecondsPerDay) {
        ZOR_TRACE();
        return ZorRcNew(kShortPeriodSite, kShortPeriodError);
    }

    // Whole days, the integer part of each worker's share, at least one.
    const int64_t share = std::max<int64_t>(span / static_cast<int64_t>(workers), ZorMicrosecondsPerDay);
    // For 10 days over 3 workers the share is 3.33 days, so the width is 3 days. Sections are then
    // [0, 3d], [4d, 7d] and [8d, 10d]. When there are more workers than days, the share is raised
    // to one day and the later workers get no section.
    const int64_t days = std::max<int64_t>(static_cast<int64_t>(static_cast<double>(share) / ZorMicrosecondsPerDay), 1);
    const int64_t width = days * ZorMicrosecondsPerDay;

    XZorArray::Builder opened;
    XZorArray::New(opened);
    std::vector<CZorPtr<IZorRpcServer>> servers;
    std::vector<CZorPtr<IZorRpcServerCall>> calls;
    int64_t u = start_;
    for (uint64_t k = 0; k < workers && u < end_; ++k) {
        const int64_t e = std::min(u + width, end_);
        // Each section gets its own first and last moment, u and e; the other parameters are the
        // same for every worker.
        const auto params = ArrayOf({config, assignment, sources, IntegerOf(static_cast<int64_t>(cacheCounter_)).Get(),
                                     IntegerOf(0).Get(), TimestampOf(u).Get(), TimestampOf(e).Get()});
        const auto item = ZorArrayGetAs<IQmrtClusterItem>(cluster_.Get(), k);
        // Built in step with servers, so opened_ item k and servers_[k] belong to the same
        // section.
        XZorArray::Append(opened, item.Get());
        const CZorPtr<IZorRpcServer> server = ServerOf(cluster_.Get(), k);
        CZorPtr<IZorRpcServerCall> call;
        CZorPtr<IZorRc> rc = server ? server->Call(QmrtCallOpenContext, params.Get(), call)
                                    : ZorRcNew(ZOR_SITE("OptRealFunction.cpp:NoServer"), ZorErrInvalidCall);
        // The first failure to post ends the open before opened_ and servers_ are replaced, so
        // they keep their earlier values.
        if (rc) {
            ZOR_TRACE();
            return rc;
        }
        calls.push_back(call);
        servers.push_back(server);
        // The next section starts one day after this one ends.
        u = e + ZorMicrosecondsPerDay;
    }
    XZorArray::Freeze(opened, opened_);
    servers_ = std::move(servers);

    // Answers are awaited in section order, and the first failure is returned without awaiting the
    // remaining calls.
    for (const CZorPtr<IZorRpcServerCall>& call : calls) {
        CZorPtr<IZorBase> result;
        if (CZorPtr<IZorRc> rc = AwaitResult(call.Get(), result))
            return rc;
    }
    return nullptr;
}

// Only the first min(point size, dimension) coordinates are written, and a null point gives an
// empty map.
void CQmrtOptRealFunction::PointToValues(CZorPtr<IZorObjectMap>& out, IZorBlockReal* point)
{
    const uint64_t count = point ? point->GetCount() : 0;
    if (count != ids_.size())
        ZOR_TRACE();
    XZorObjectMap::Builder b;
    XZorObjectMap::New(b);
    for (uint64_t i = 0; i < std::min<uint64_t>(count, ids_.size()); ++i)
        b->Set(ids_[i].Get(), ZorNew<CZorReal>(point->Get(i))->AsBase());
    XZorObjectMap::Freeze(b, out);
}

// The point always has the objective's dimension; keys outside ids_ are ignored.
void CQmrtOptRealFunction::ValuesToPoint(CZorPtr<IZorBlockReal>& out, IZorObjectMap* values)
{
    if (!values || values->GetCount() != ids_.size())
        ZOR_TRACE();
    auto point = CZorBlockReal::New(ids_.size());
    for (size_t i = 0; i < ids_.size(); ++i) {
        CZorPtr<IZorBase> found;
        if (values)
            values->Get(found, ids_[i].Get(), nullptr);
        const auto real = CZorPtr<IZorReal>::Query(found);
        if (!real)
            ZOR_TRACE();
        point->Set(i, real ? real->GetValue() : 0.0);
    }
    out = std::move(point);
}

// calls receives only the calls that were posted. After a failure its indices no longer match
// servers_, and startFailure keeps only the first failure.
void CQmrtOptRealFunction::StartEvaluations(IZorBase* params, std::vector<CZorPtr<IZorRpcServerCall>>& calls,
                                            CZorPtr<IZorRc>& startFailure)
{
    for (const CZorPtr<IZorRpcServer>& server : servers_) {
        CZorPtr<IZorRpcServerCall> call;
        CZorPtr<IZorRc> rc = server ? server->Call(QmrtCallEvaluate, params, call)
                                    : ZorRcNew(ZOR_SITE("OptRealFunction.cpp:NoEvaluateServer"), ZorErrInvalidCall);
        if (rc) {
            ZOR_TRACE();
            if (!startFailure)
                startFailure = rc;
            continue;
        }
        calls.push_back(call);
    }
}

// Sends the point to every section and divides the summed weighted squares and derivatives by the
// summed weight.
CZorPtr<IZorRc> CQmrtOptRealFunction::Evaluate(IZorBlockReal* point, uint64_t order,
                                               IZorLabMinNdValueCallback* callback)
{
    if (!opened_) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("OptRealFunction.cpp:EvaluateUnopened"), ZorErrInvalidCall);
    }
    CZorPtr<IZorObjectMap> values;
    PointToValues(values, point);
    // The leading 1 tells this call apart from CollectSectionData's 0, and order selects how many
    // derivatives the sections compute.
    const auto params = ArrayOf({IntegerOf(1).Get(), values.Get(), IntegerOf(static_cast<int64_t>(order)).Get()});

    // The calls and replies go as the evaluation ends, whichever way.
    struct Emptied {
        std::vector<CZorPtr<IZorRpcServerCall>>& calls;
        std::vector<CZorPtr<IQmrtOptRsData>>& replies;
        ~Emptied()
        {
            calls.clear();
            replies.clear();
        }
    } emptied{calls_, replies_};
    std::vector<CZorPtr<IZorRpcServerCall>>& calls = calls_;
    std::vector<CZorPtr<IQmrtOptRsData>>& replies = replies_;
    CZorPtr<IZorRc> startFailure;
    StartEvaluations(params.Get(), calls, startFailure);

    // One spin for all the replies: sections of one evaluation end close
    // together, and once the first is late the rest are waited for asleep.
    // When the last evaluation's replies came long after the spin would have
    // ended, this one's will too: the objective sleeps at once and leaves its
    // processor to a worker, which it would otherwise hold back when every
    // processor has one.
    const auto posted = std::chrono::steady_clock::now();
    // Suppose the spin were 50 µs, giving a threshold of 100. If the last evaluation waited 80 µs
    // this one spins 50; if it waited 300 it spins 0 and sleeps at once.
    const int64_t spin = lastAnswersMicroseconds_ <= kSpinWorthwhileMicroseconds ? QmrtAnswerSpinMicroseconds : 0;
    const auto spinEnd = posted + std::chrono::microseconds(spin);
    for (const CZorPtr<IZorRpcServerCall>& call : calls) {
        // All calls share one spin deadline. left shrinks as earlier replies are awaited and goes
        // to zero or below once the deadline has passed.
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(spinEnd -
                                                                                std::chrono::steady_clock::now());
        CZorPtr<IZorBase> result;
        // A failed await returns at once: lastAnswersMicroseconds_ is not updated and Emptied
        // drops the remaining calls.
        if (CZorPtr<IZorRc> rc = QmrtAwaitAnswer(call.Get(), left.count(), result))
            return rc;
        // A reply of another type adds no weight and no squares.
        const auto reply = CZorPtr<IQmrtOptRsData>::Query(result);
        if (!reply) {
            ZOR_TRACE();
            continue;
        }
        replies.push_back(reply);
    }
    // Measured from posting to the last reply, including any sleep, so the next evaluation's spin
    // choice depends on it.
    lastAnswersMicroseconds_ =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - posted).count();

    double weight = 0.0;
    for (const auto& reply : replies)
        weight += reply->GetWeight();
    // A negative total is only traced.
    if (weight < 0.0)
        ZOR_TRACE();
    // No usable point anywhere: there is no value, and reporting none as
    // success would read as a perfect fit to the minimizer.
    if (!(weight > 0.0))
        return startFailure ? startFailure : ZorAcUnknownValueRc();

    // With weights 4 and 1 and weighted squares 8 and 2, the value is 10 / 5 = 2.
    double squares = 0.0;
    for (const auto& reply : replies)
        squares += reply->GetWeightedSquares();
    callback->SetValue(squares / weight);
    const uint64_t n = ids_.size();
    // Each section's gradient is looked up by variable id, so the order of ids in a reply does not
    // matter.
    if (order >= 1) {
        for (uint64_t i = 0; i < n; ++i) {
            double g = 0.0;
            for (const auto& reply : replies)
                g += reply->GetGradient(ids_[i].Get());
            callback->SetGradient(g / weight, i);
        }
    }
    // Only pairs with j ≥ i are passed, so each pair reaches the callback once.
    if (order >= 2) {
        for (uint64_t i = 0; i < n; ++i) {
            for (uint64_t j = i; j < n; ++j) {
                double h = 0.0;
                for (const auto& reply : replies)
                    h += reply->GetSecondDerivative(ids_[i].Get(), ids_[j].Get());
                callback->SetHessian(h / weight, i, j);
            }
        }
    }
    // When some posts failed, the value has already been set from the other sections and the first
    // post failure is returned with it.
    return startFailure;
}

// out is reset first, so it stays null on the unopened failure.
CZorPtr<IZorRc> CQmrtOptRealFunction::CollectSectionData(IZorObjectMap* values, CZorPtr<IZorArray>& out)
{
    out.Reset();
    if (!opened_) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("OptRealFunction.cpp:CollectUnopened"), ZorErrInvalidCall);
    }
    const auto params = ArrayOf({IntegerOf(0).Get(), values});
    std::vector<CZorPtr<IZorRpcServerCall>> calls;
    CZorPtr<IZorRc> failure;
    StartEvaluations(params.Get(), calls, failure);

    XZorArray::Builder b;
    XZorArray::New(b);
    // Unlike an evaluation, every reply is awaited: the caller takes what
    // the other sections gave.
    for (const CZorPtr<IZorRpcServerCall>& call : calls) {
        CZorPtr<IZorBase> result;
        // A section whose await fails is left out. Later replies then move down one index, and
        // only the first post or await failure is kept.
        if (CZorPtr<IZorRc> rc = AwaitResult(call.Get(), result)) {
            if (!failure)
                failure = rc;
            continue;
        }
        XZorArray::Append(b, result.Get());
    }
    XZorArray::Freeze(b, out);
    return failure;
}

CZorPtr<IZorRc> XQmrtOptRealFunction::Create(XQmrtOptRealFunction& holder, IQmxxBreakFlag* breakFlag,
                                             IQmxxInterface* environment, IQmrtProjectConfig* config,
                                             IZorObjectMap* assignment, IZorAcStdSourceFactory* sources,
                                             IZorArray* cluster, uint64_t cacheCounter)
{
    if (!sources) {
        ZOR_TRACE();
        return ZorRcNew(kNoSourcesSite, ZorErrInvalidCall);
    }
    if (CZorPtr<IZorRc> rc = QmrtResolveSearchModel(breakFlag, environment, config, sources, assignment, holder.model))
        return rc;

    CZorPtr<IZorDate> start;
    CZorPtr<IZorDate> end;
    if (CZorPtr<IZorRc> rc = holder.model->GetHistoricalPeriod(&start, &end))
        return rc;
    CZorPtr<IZorObjectMap> settled;
    // Workers get this settled assignment; the caller's assignment is used only to resolve the
    // model.
    holder.model->GetGenericAssignment(settled);
    holder.model->GetRealVariables(holder.realVariables);

    const auto objective = ZorNew<CQmrtOptRealFunction>(breakFlag, environment, holder.realVariables.Get(),
                                                        cluster, cacheCounter);
    // The model's history dates serve as the period to be split into sections.
    if (CZorPtr<IZorRc> rc = objective->OpenSections(config, settled.Get(), sources, start.Get(), end.Get()))
        return rc;
    holder.objective = objective;
    return nullptr;
}
