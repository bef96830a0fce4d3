// One cycle of a strategy's cumulative run: the best point of solution n of
// every model is evaluated once more over the model's whole history on the
// workers, the models' forecasts are mixed with weights fitted by weighted
// least squares, the mix is replayed as a portfolio, and the cycle's figures
// become one cumulative data. Cycle 0 also refits the weights from the
// models' own statistics and measures the mixed forecast's characteristic
// period, the result's validity span.
//
// A plain holder on the procedure thread's stack for one cycle; it keeps
// the workers it is given but never acquires or releases them.
#pragma once

#include "client/runtime/Execution/Cumulative/DaysAccumulator.h"
#include "client/runtime/Input/CumulativeData.h"
#include "client/runtime/Input/Project.h"
#include "client/runtime/Input/RuntimeInputs.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "numerics/Algebra/LinearAlgebra/MatrixInterfaces.h"
#include "numerics/Geometry/GraphicalFunction/TableFunctionInterfaces.h"
#include "project/storage/Environment/BreakFlag.h"
#include "project/storage/Environment/ExecutionEnvironment.h"

#include <cstdint>

struct XQmrtCumulativeSchemaExec {
    // b of the weight equations, N x 1.
    CZorPtr<IZorLabMatrix> rightHandSide;
    // A of the weight equations, symmetric N x N; the solver regularizes it
    // in place, and cycle 0's model equations read it as the solver left it.
    CZorPtr<IZorLabMatrix> normalMatrix;
    // One weight per model, in the project input's model order.
    CZorPtr<IZorBlockReal> weights;
    CZorPtr<IQmrtDaysAccumulator> days;
    CZorPtr<IQmxxInterface> environment;
    CZorPtr<IQmxxBreakFlag> breakFlag;
    CZorPtr<IQmrtProjectInput> input;
    // The project data this cycle's result goes into; cycle 0 stores only
    // when there is one.
    CZorPtr<IQmrtProjectData> projectData;
    // Microseconds; measured in cycle 0 only.
    int64_t validitySpan = 0;
    // IQmrtClusterItem elements.
    CZorPtr<IZorArray> workers;
    uint64_t cycle = 0;
    uint64_t model = 0;
    uint64_t modelCount = 0;
    // The replay's figures, in the cumulative data's order; 0 when the
    // history is too short to replay.
    QmrtCumulativeStatistics figures;
    CZorPtr<IQmrtCumulativeData> cumulativeData;

    // Clears every field and starts a days accumulator for the input's
    // models. breakFlag and projectData may be null.
    static void Init(XQmrtCumulativeSchemaExec& h, IQmxxInterface* environment, IQmxxBreakFlag* breakFlag,
                     IQmrtProjectInput* input, IQmrtProjectData* projectData, IZorArray* workers, uint64_t cycle);
    // The whole cycle; "No models found" without models, else the first
    // model's failure. After a stop it returns early with what it has: the
    // caller discards a stopped cycle.
    [[nodiscard]] static CZorPtr<IZorRc> Run(XQmrtCumulativeSchemaExec& h);
    // Model h.model on the workers, its run records into the accumulator.
    [[nodiscard]] static CZorPtr<IZorRc> EvaluateModel(XQmrtCumulativeSchemaExec& h);
    static void AddSectionReplies(XQmrtCumulativeSchemaExec& h, IZorArray* replies);
    // Σ over the complete cells of x_k y / σ² and x_k x_l / σ², both divided
    // by Σ y² / σ² when that is not 0.
    static void BuildDayEquations(XQmrtCumulativeSchemaExec& h, CZorPtr<IZorLabMatrix>& rightHandSide,
                                  CZorPtr<IZorLabMatrix>& normalMatrix);
    // Solves A w = b, strengthening A's diagonal and shrinking its
    // near-diagonal couplings with a growing ridge until the pivots are
    // sound; replaces h.weights (zeros when no solve succeeded).
    static void SolveWeights(XQmrtCumulativeSchemaExec& h, IZorLabMatrix* normalMatrix, IZorLabMatrix* rightHandSide);
    // r + Σ w_k (x_k − r) of the cell; 0 with no cell or no forecast. Either
    // out may be null.
    static double ForecastOfDay(XQmrtCumulativeSchemaExec& h, uint64_t day, uint64_t symbol, double* realizedRate,
                                double* deviation);
    // Sets h.validitySpan from the mean dominant frequency over the symbols.
    static void ComputePeriod(XQmrtCumulativeSchemaExec& h);
    // Cycles per second; 0 for a series without spectrum.
    static double DominantFrequency(XQmrtCumulativeSchemaExec& h, IZorLabTableFunction* series);
    static void BuildCumulativeData(XQmrtCumulativeSchemaExec& h);
    // Cycle 0: weights fitted from every model's excess mean, others' mean
    // and deviation, coupled through the day fit's normal matrix.
    static void BuildModelEquations(XQmrtCumulativeSchemaExec& h);
    static void StoreFirstCycleData(XQmrtCumulativeSchemaExec& h);

    // The environment's stop level is set.
    static bool IsStopped(XQmrtCumulativeSchemaExec& h);
};
