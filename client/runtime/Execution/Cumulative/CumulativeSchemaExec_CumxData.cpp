// The cumulative data of a cycle, and cycle 0's second set of weights: fitted
// from what each model's own optimization says of it (how far its best
// solution rises above the others, and how much it scatters), coupled
// through the day fit's normal matrix.
#include "client/runtime/Execution/Cumulative/CumulativeSchemaExec.h"

#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "core/common/Object/Tracer.h"
#include "numerics/Algebra/LinearAlgebra/Matrix.h"
#include "numerics/Algebra/LinearAlgebra/SymmetricMatrix.h"

namespace {

struct ModelStatistics {
    double excessMean = 0.0;
    double othersMean = 0.0;
    double deviation = 1.0;
};

// False when the model has no model data.
bool ReadStatistics(IQmrtProjectInput& input, uint64_t model, ModelStatistics& out)
{
    CZorPtr<IZorArray> models;
    input.GetAtomicInputs(models);
    const auto atomic = ZorArrayGetAs<IQmrtAtomicInput>(models.Get(), model);
    CZorPtr<IQmrtAtomicResults> previous;
    if (atomic)
        atomic->GetPreviousResults(previous);
    const auto data = CZorPtr<IQmrtAtomicData>::Query(previous);
    if (!data)
        return false;
    out.excessMean = data->GetExcessMean();
    out.othersMean = data->GetOthersMean();
    out.deviation = data->GetDeviation();
    // A deviation of zero or below becomes 1, so the division in rho stays finite.
    if (out.deviation <= 0.0) {
        ZOR_TRACE();
        out.deviation = 1.0;
    }
    return true;
}

} // namespace

void XQmrtCumulativeSchemaExec::BuildCumulativeData(XQmrtCumulativeSchemaExec& h)
{
    // Cycles after 0 carry only symbols, figures, span and cycle: no weights, no correlation, and
    // the last flag false.
    if (h.cycle != 0) {
        CZorPtr<IZorArray> symbols;
        h.days->GetSymbols(symbols);
        h.cumulativeData = CZorPtr<IQmrtCumulativeData>(
            ZorNew<CQmrtCumulativeData>(symbols.Get(), nullptr, nullptr, h.figures, h.validitySpan, h.cycle, false)
                .Get());
        return;
    }
    // Cycle 0's data is rebuilt from scratch and stays null without project data, since
    // StoreFirstCycleData returns before building it.
    h.cumulativeData.Reset();
    BuildModelEquations(h);
    StoreFirstCycleData(h);
}

void XQmrtCumulativeSchemaExec::BuildModelEquations(XQmrtCumulativeSchemaExec& h)
{
    if (!h.projectData) {
        ZOR_TRACE();
        return;
    }
    const uint64_t n = h.modelCount;
    const CZorPtr<IZorLabMatrix> b(ZorNew<CZorLabMatrix>(n, 1).Get());
    const CZorPtr<IZorLabMatrix> a(ZorNew<CZorLabSymmetricMatrix>(n).Get());
    for (uint64_t i = 0; i < n; ++i) {
        ModelStatistics si;
        // A model without data ends the refit before SolveWeights, so h.weights keep the day fit's
        // values.
        if (!ReadStatistics(*h.input, i, si)) {
            ZOR_TRACE();
            return;
        }
        b->Set(i, 0, si.excessMean);
        for (uint64_t j = i; j < n; ++j) {
            ModelStatistics sj;
            if (!ReadStatistics(*h.input, j, sj)) {
                ZOR_TRACE();
                return;
            }
            double rho = 1.0;
            if (i != j) {
                // g is the day fit's normalized second moment as the solver left it; rho subtracts
                // the product of the two models' summed means and divides by their deviations, and
                // is 1 on the diagonal.
                const double g = h.normalMatrix ? h.normalMatrix->Get(i, j) : 0.0;
                rho = (g - (sj.othersMean + sj.excessMean) * (si.othersMean + si.excessMean)) /
                      (sj.deviation * si.deviation);
            }
            // Example on the diagonal: a deviation of 0.5, others' mean 0.1 and excess mean 0.2
            // give (0.25 + 0.01) × 1 + 0.04 = 0.30.
            a->Set(i, j,
                   a->Get(i, j) + (sj.deviation * si.deviation + sj.othersMean * si.othersMean) * rho +
                       sj.excessMean * si.excessMean);
        }
    }
    // The solve replaces the day fit's h.weights, which StoreFirstCycleData then stores.
    SolveWeights(h, a.Get(), b.Get());
}

void XQmrtCumulativeSchemaExec::StoreFirstCycleData(XQmrtCumulativeSchemaExec& h)
{
    CZorPtr<IZorLabMatrix> correlation;
    h.days->GetCorrelation(correlation);
    // A missing correlation is only traced; the data is built with a null correlation.
    if (!correlation)
        ZOR_TRACE();
    if (!h.projectData) {
        ZOR_TRACE();
        return;
    }
    if (h.cycle != 0)
        ZOR_TRACE();
    CZorPtr<IZorArray> symbols;
    h.days->GetSymbols(symbols);
    // The last flag is true only for this cycle-0 data.
    h.cumulativeData = CZorPtr<IQmrtCumulativeData>(ZorNew<CQmrtCumulativeData>(symbols.Get(), h.weights.Get(),
                                                                                 correlation.Get(), h.figures,
                                                                                 h.validitySpan, h.cycle, true)
                                                        .Get());
}
