/*
 * Runs one cumulative cycle. Each model's best point for the cycle is evaluated again on the
 * workers, and its section replies fill the days accumulator. The accumulator's cells then give
 * weighted normal equations with one weight per model. The solve strengthens the matrix in place
 * with a growing ridge until the pivots pass a quality threshold. The weights drive the replay's
 * figures and, in cycle 0, are refitted from the models' statistics before the cumulative data is
 * built.
 */
#include "client/runtime/Execution/Cumulative/CumulativeSchemaExec.h"

#include "client/runtime/Execution/Atomic/Optimization/OptRealFunction.h"
#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/ModelInput.h"
#include "client/runtime/Input/RuntimeErrorText.h"
#include "client/runtime/Interface/NoValue.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Values/Blocks/BlockReal.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "numerics/Algebra/LinearAlgebra/Matrix.h"
#include "numerics/Algebra/LinearAlgebra/MatrixDiag.h"
#include "numerics/Algebra/LinearAlgebra/SymmetricMatrix.h"

#include <cmath>

namespace {

constexpr uint64_t kNoModelsSite = 0xe23ffe7816032ce;
constexpr uint64_t kNoModelDataSite = 0xa9dbc579723b04ec;

// The ridge starts just above the quality threshold a solve must pass and
// grows by a factor that is larger for larger systems, so that big
// strategies need no more attempts than small ones.
constexpr double kFirstRidge = 0.020015;
constexpr double kLastRidge = 3.0;
constexpr double kQualityThreshold = 0.20015;
constexpr uint64_t kAttemptLimit = 100;
// A diagonal this small counts as none: the ridge then scales from 0.001.
constexpr double kNegligibleDiagonal = 1e-30;
constexpr double kNoDiagonalScale = 0.001;

// Up to 50 models grow the ridge by 1.2, up to 500 by 1.3, more by 1.4; from kFirstRidge, d passes
// kLastRidge after 28, 20 or 15 growths.
double RidgeGrowth(uint64_t n)
{
    if (n <= 50)
        return 1.2;
    if (n <= 500)
        return 1.3;
    return 1.4;
}

// Adds f to every diagonal below it and divides by (d + 1) every element
// above the diagonal that lies within the ridge's reach of its row's
// diagonal, row by row.
void Regularize(IZorLabMatrix& a, uint64_t n, double d, double f)
{
    for (uint64_t j = 0; j < n; ++j) {
        double ajj = a.Get(j, j);
        // A low diagonal is raised by f, not to f: a diagonal of 0.01 with f = 0.04 becomes 0.05,
        // and the test below compares against that raised value.
        if (ajj < f) {
            if (ajj < 0.0)
                ZOR_TRACE();
            ajj += f;
            a.Set(j, j, ajj);
        }
        for (uint64_t k = j + 1; k < n; ++k) {
            const double ajk = a.Get(j, k);
            // Example: ajj = 1, ajk = 0.99 and d = 0.02 give 1.99 × 0.5 × 0.02 = 0.0199 > 0.01, so
            // ajk becomes 0.99 / 1.02; a coupling of 0.5 fails the test and stays.
            if ((std::fabs(ajk) + std::fabs(ajj)) * 0.5 * d > std::fabs(ajk - ajj))
                a.Set(j, k, ajk / (d + 1.0));
        }
    }
}

} // namespace

void XQmrtCumulativeSchemaExec::Init(XQmrtCumulativeSchemaExec& h, IQmxxInterface* environment,
                                     IQmxxBreakFlag* breakFlag, IQmrtProjectInput* input,
                                     IQmrtProjectData* projectData, IZorArray* workers, uint64_t cycle)
{
    // Resetting first drops anything a reused holder kept; modelCount stays 0 when the input is
    // null or lists no models, and the accumulator is sized to it.
    h = XQmrtCumulativeSchemaExec{};
    h.environment.Assign(environment);
    h.breakFlag.Assign(breakFlag);
    h.input.Assign(input);
    h.projectData.Assign(projectData);
    h.workers.Assign(workers);
    h.cycle = cycle;
    if (!input) {
        ZOR_TRACE();
    } else {
        CZorPtr<IZorArray> models;
        input->GetAtomicInputs(models);
        h.modelCount = models ? models->GetCount() : 0;
    }
    h.days = CZorPtr<IQmrtDaysAccumulator>(ZorNew<CQmrtDaysAccumulator>(h.modelCount).Get());
}

bool XQmrtCumulativeSchemaExec::IsStopped(XQmrtCumulativeSchemaExec& h)
{
    // Without an environment the cycle never counts as stopped.
    return h.environment && h.environment->GetStopLevel() != 0;
}

CZorPtr<IZorRc> XQmrtCumulativeSchemaExec::Run(XQmrtCumulativeSchemaExec& h)
{
    if (h.modelCount == 0)
        return ZorRcNew(kNoModelsSite, ZorErrAcEvaluation, kQmrtErrNoModels);
    // The index lives in h.model because EvaluateModel and AddSectionReplies read the current
    // model from the holder.
    for (h.model = 0; h.model < h.modelCount; ++h.model) {
        if (IsStopped(h))
            return nullptr;
        if (CZorPtr<IZorRc> rc = EvaluateModel(h))
            return rc;
    }
    // The accumulator is completed only after every model's replies are in, and the weights must
    // exist before the replay reads them.
    h.days->Complete();
    BuildDayEquations(h, h.rightHandSide, h.normalMatrix);
    SolveWeights(h, h.normalMatrix.Get(), h.rightHandSide.Get());

    CZorPtr<IQmrtProjectConfig> config;
    h.input->GetProjectConfig(config);
    CZorPtr<IQmrtPortParams> params;
    if (config)
        config->GetPortParams(params);
    QmrtDaysPerformance performance;
    // A history too short to replay is no failure of the cycle: the figures
    // stay 0.
    if (CZorPtr<IZorRc> rc = h.days->ComputePerformance(params.Get(), h.weights.Get(), &performance))
        ZOR_TRACE();
    h.figures = {performance.growth, performance.rateDeviation, performance.indexGrowth, performance.indexDeviation,
                 performance.years};

    // The period comes before the data because the cumulative data takes h.validitySpan; later
    // cycles keep the 0 that Init set.
    if (h.cycle == 0)
        ComputePeriod(h);
    BuildCumulativeData(h);
    return nullptr;
}

CZorPtr<IZorRc> XQmrtCumulativeSchemaExec::EvaluateModel(XQmrtCumulativeSchemaExec& h)
{
    const auto model = QmrtModelInput(h.input.Get(), h.model);
    const auto data = QmrtPreviousAtomicData(model.Get());
    if (!data) {
        ZOR_TRACE();
        return ZorRcNew(kNoModelDataSite, ZorErrInvalidCall);
    }

    CZorPtr<IZorAcStdSourceFactory> sources;
    model->GetSources(sources);
    CZorPtr<IQmrtAtomicSolution> solution;
    // The cycle number picks the solution; a cycle beyond the stored solutions leaves none, so it
    // fails below as a missing best point.
    if (h.cycle < data->GetSolutionCount())
        data->GetSolution(h.cycle, solution);
    CZorPtr<IQmrtAtomicPoint> point;
    if (solution)
        solution->GetBestPoint(point);
    if (!point) {
        // The atomic part always leaves a best point in every solution it
        // reports complete; stored results from elsewhere may not.
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("CumulativeSchemaExec.cpp:NoBestPoint"), ZorErrInvalidCall);
    }
    CZorPtr<IZorObjectMap> assignment;
    CZorPtr<IZorObjectMap> values;
    point->GetGenericAssignment(assignment);
    point->GetRealValues(values);

    CZorPtr<IQmrtProjectConfig> config;
    h.input->GetProjectConfig(config);
    XQmrtOptRealFunction function;
    if (CZorPtr<IZorRc> rc = XQmrtOptRealFunction::Create(function, h.breakFlag.Get(), h.environment.Get(),
                                                          config.Get(), assignment.Get(), sources.Get(),
                                                          h.workers.Get(), h.cycle)) {
        ZOR_TRACE();
        return rc;
    }
    CZorPtr<IZorArray> replies;
    if (CZorPtr<IZorRc> rc = function.objective->CollectSectionData(values.Get(), replies))
        return rc;
    const uint64_t replyCount = replies ? replies->GetCount() : 0;
    // A reply count that differs from the worker count is only traced; the replies received are
    // still added.
    if (replyCount != (h.workers ? h.workers->GetCount() : 0))
        ZOR_TRACE();
    AddSectionReplies(h, replies.Get());
    return nullptr;
}

void XQmrtCumulativeSchemaExec::AddSectionReplies(XQmrtCumulativeSchemaExec& h, IZorArray* replies)
{
    const uint64_t count = replies ? replies->GetCount() : 0;
    for (uint64_t i = 0; i < count; ++i) {
        CZorPtr<IZorBase> reply;
        replies->Get(reply, i);
        // Every reply is filed under the current model, h.model.
        h.days->AddReply(h.model, reply.Get());
    }
}

void XQmrtCumulativeSchemaExec::BuildDayEquations(XQmrtCumulativeSchemaExec& h, CZorPtr<IZorLabMatrix>& rightHandSide,
                                                  CZorPtr<IZorLabMatrix>& normalMatrix)
{
    const uint64_t n = h.modelCount;
    const CZorPtr<IZorLabMatrix> b(ZorNew<CZorLabMatrix>(n, 1).Get());
    const CZorPtr<IZorLabMatrix> a(ZorNew<CZorLabSymmetricMatrix>(n).Get());
    double s = 0.0;
    const uint64_t dayCount = h.days->GetDayCount();
    const uint64_t symbolCount = h.days->GetSymbolCount();
    for (uint64_t i = 0; i < dayCount; ++i) {
        for (uint64_t j = 0; j < symbolCount; ++j) {
            const QmrtCumxCell* cell = h.days->FindCell(i, j);
            if (!cell)
                continue;
            // A cell with a deviation of zero or below has no weight 1 / σ² and is left out
            // entirely, including from s.
            const double sigma = cell->GetDeviation();
            if (sigma <= 0.0)
                continue;
            const double y = cell->GetRealizedRate();
            const double v = 1.0 / (sigma * sigma);
            for (uint64_t k = 0; k < n; ++k) {
                const double xk = cell->GetForecast(k);
                // A missing x_k drops row k for this cell, and a missing x_l drops only the pair
                // (k, l); the cell's y² v still counts in s.
                if (xk == QmrtNoValue) {
                    ZOR_TRACE();
                    continue;
                }
                b->Set(k, 0, b->Get(k, 0) + xk * y * v);
                for (uint64_t l = k; l < n; ++l) {
                    const double xl = cell->GetForecast(l);
                    if (xl != QmrtNoValue)
                        a->Set(k, l, a->Get(k, l) + xl * xk * v);
                }
            }
            s += y * y * v;
        }
    }
    // Example: one cell with σ = 0.5, y = 0.1 and x_0 = 0.2 gives v = 4, b_0 = 0.08, a_00 = 0.16
    // and s = 0.04. Dividing by s gives b_0 = 2 and a_00 = 4, and the solve w_0 = 0.5 gives back y
    // = 0.2 × 0.5. When s is 0 the sums stay undivided.
    if (s != 0.0) {
        for (uint64_t k = 0; k < n; ++k) {
            b->Set(k, 0, b->Get(k, 0) / s);
            for (uint64_t l = k; l < n; ++l)
                a->Set(k, l, a->Get(k, l) / s);
        }
    }
    rightHandSide = b;
    normalMatrix = a;
}

void XQmrtCumulativeSchemaExec::SolveWeights(XQmrtCumulativeSchemaExec& h, IZorLabMatrix* normalMatrix,
                                             IZorLabMatrix* rightHandSide)
{
    uint64_t n = 0;
    if (normalMatrix)
        normalMatrix->GetSize(&n, nullptr);
    if (n == 0) {
        ZOR_TRACE();
        return;
    }
    // s is the mean absolute diagonal, which scales the ridge's diagonal step d × s.
    double s = 0.0;
    for (uint64_t j = 0; j < n; ++j)
        s += std::fabs(normalMatrix->Get(j, j));
    s /= static_cast<double>(n);
    if (s <= kNegligibleDiagonal)
        s = kNoDiagonalScale;

    const double growth = RidgeGrowth(n);
    double d = kFirstRidge;
    CZorPtr<IZorLabMatrix> x;
    for (uint64_t attempts = 0;;) {
        if (d > kLastRidge) {
            ZOR_TRACE();
            break;
        }
        ZorLabMatrixDiagParams solve;
        solve.A.Assign(normalMatrix);
        solve.b.Assign(rightHandSide);
        // Each attempt solves the matrix as earlier regularizations left it; the changes add up
        // and stay in the caller's matrix.
        const bool solved = XZorLabMatrixDiag::Diagonalize(solve);
        // A failed solve clears x, so a loop that ends after a failure gives zero weights; a loop
        // that ends on the ridge limit after a solve that worked but had weak pivots keeps that
        // solve's x.
        x = solved ? solve.x : nullptr;
        if (solved && solve.pivotRatio > kQualityThreshold)
            break;
        Regularize(*normalMatrix, n, d, d * s);
        d *= growth;
        // With RidgeGrowth's factors the ridge limit comes after at most 28 regularizations,
        // before this count.
        if (++attempts > kAttemptLimit) {
            ZOR_TRACE();
            break;
        }
    }
    auto w = CZorBlockReal::New(n);
    for (uint64_t j = 0; j < n; ++j)
        w->Set(j, x ? x->Get(j, 0) : 0.0);
    h.weights = CZorPtr<IZorBlockReal>(w.Get());
}

double XQmrtCumulativeSchemaExec::ForecastOfDay(XQmrtCumulativeSchemaExec& h, uint64_t day, uint64_t symbol,
                                                double* realizedRate, double* deviation)
{
    // The outs are cleared first, so a missing cell leaves them at 0.
    if (realizedRate)
        *realizedRate = 0.0;
    if (deviation)
        *deviation = 0.0;
    const QmrtCumxCell* cell = h.days->FindCell(day, symbol);
    if (!cell)
        return 0.0;
    if (deviation)
        *deviation = cell->GetDeviation();
    if (realizedRate)
        *realizedRate = cell->GetRealizedRate();
    return QmrtMixForecasts(*cell, h.modelCount, h.weights.Get());
}
