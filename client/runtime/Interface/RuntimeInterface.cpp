/*
 * Serves as the runtime's entry object. Each Start operation builds a procedure over the
 * environment and hands it to StartProcedure, which wraps it in a running message-box process. The
 * query operations compile the model behind the given sources with CompileForQuery and read its
 * variables, iteration count or grid size on the caller's thread. The anonymous helpers keep no
 * state of their own. environment_ is passed to every procedure and every compile.
 * QmrtGetInterface makes the entry object, first creating an environment when the caller's slot is
 * empty.
 */
#include "client/runtime/Interface/RuntimeInterface.h"

#include "client/runtime/Execution/MessageBoxProcess.h"
#include "client/runtime/Execution/OptimizationProcedure/OptimizationProcedure.h"
#include "client/runtime/Graph/Graph.h"
#include "client/runtime/HistoryGenerator/HgDataView.h"
#include "client/runtime/HistoryGenerator/UnitTestProcedure.h"
#include "client/runtime/Interface/ModelEntry.h"
#include "client/runtime/Realtime/RealtimeUtilityProcedure.h"
#include "client/runtime/Realtime/SymbolStatsProcedure.h"
#include "client/runtime/Realtime/TradingInstructionsProcedure.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "model/Optimization/DiscreteVariable.h"
#include "model/Optimization/RealVariable.h"

#include <limits>

namespace {

// A linear model takes a single global pass, and GlobalIterations returns this without reading the
// configuration.
constexpr uint64_t kLinearGlobalIterations = 1;
// Used for a nonlinear model when its configuration is missing or the getter reports no defined
// value.
constexpr uint64_t kDefaultGlobalIterations = 3;

// The model behind the sources, compiled for a synchronous question.
CZorPtr<IZorRc> CompileForQuery(IQmxxInterface* environment, IZorBase* sources, CZorPtr<IQmcxInterface>& model)
{
    // Sources that do not answer IZorAcStdSourceFactory leave params.sources empty. The compile
    // result, success or failure, goes back to the caller unchanged.
    QmcxCreateParams params;
    params.environment.Assign(environment);
    params.sources = CZorPtr<IZorAcStdSourceFactory>::Query(sources);
    params.runFlags = QmrtRunAllButGraphs;
    return QmrtCreateModel(params, model);
}

// The array's elements asked for I, in order; an element that does not
// answer stays as an empty entry.
template <class I>
void CopyAs(IZorArray* source, CZorPtr<IZorArray>& out)
{
    // out is set only when the builder is frozen, after the walk over source has finished.
    XZorArray::Builder b;
    XZorArray::New(b);
    ZorArrayForEachAs<I>(source, [&b](const CZorPtr<I>& element) { XZorArray::Append(b, element.Get()); });
    XZorArray::Freeze(b, out);
}

uint64_t GlobalIterations(IQmcxInterface& model)
{
    // Checked first, so a linear model's configuration is never read here.
    if (model.IsLinear())
        return kLinearGlobalIterations;
    CZorPtr<IQmcxConfiguration> configuration;
    model.GetConfiguration(configuration);
    // The getter writes 0 for a constant the model does not define.
    uint64_t defined = 0;
    // A missing configuration or a false return falls back to the default of 3. A true return
    // passes the written value through as it is.
    if (configuration && configuration->OptimizationGlobalIterations(&defined))
        return defined;
    return kDefaultGlobalIterations;
}

// The product of the generic variables' value counts, from 1; a product
// beyond 64 bits stays at the largest count instead of wrapping round.
uint64_t GridSize(IQmcxInterface& model)
{
    CZorPtr<IZorArray> variables;
    model.GetGenericVariables(variables);
    // Starting at 1 gives a model without generic variables a grid of one point. For example,
    // counts 3, 4 and 5 give 60.
    uint64_t size = 1;
    ZorArrayForEachAs<IQmcxDiscreteVariable>(variables.Get(), [&size](const CZorPtr<IQmcxDiscreteVariable>& variable) {
        // A null element is skipped, so it acts as a factor of 1.
        if (!variable) {
            ZOR_TRACE();
            return;
        }
        const uint64_t values = variable->GetCount();
        // Dividing instead of multiplying tests for overflow without causing it. With size 2^40
        // and 2^30 values, max / 2^30 is 2^34 − 1, so size clamps to the maximum. values != 0
        // guards the division.
        if (values != 0 && size > std::numeric_limits<uint64_t>::max() / values) {
            ZOR_TRACE();
            size = std::numeric_limits<uint64_t>::max();
        } else {
            size *= values;
        }
    });
    // Any variable with a count of 0 makes the product 0, even after a clamp. This result is
    // traced and still returned.
    if (size == 0)
        ZOR_TRACE();
    return size;
}

} // namespace

// out is cleared before the start, so a failure leaves it empty. On success the process, not the
// procedure, is handed out.
CZorPtr<IZorRc> CQmrtInterface::StartProcedure(IZorBase* procedure, CZorPtr<IQmrtMessageBox>& out)
{
    out = nullptr;
    CZorPtr<CQmrtMessageBoxProcess> process;
    if (CZorPtr<IZorRc> rc = CQmrtMessageBoxProcess::Start(environment_.Get(),
                                                           CZorPtr<IQmrtMessageBox>::Query(procedure).Get(), process)) {
        ZOR_TRACE();
        ZorTracer::Print(u"Procedure not started: %s", ZorRcText(rc.Get()));
        return rc;
    }
    out = process;
    return nullptr;
}

CZorPtr<IZorRc> CQmrtInterface::StartOptimization(CZorPtr<IQmrtMessageBox>& out)
{
    const auto procedure = ZorNew<CQmrtOptimizationProcedure>(environment_.Get());
    return StartProcedure(static_cast<IQmrtMessageBox*>(procedure.Get()), out);
}

CZorPtr<IZorRc> CQmrtInterface::GetModelVariables(IZorBase* sources, CZorPtr<IZorArray>& discrete,
                                                  CZorPtr<IZorArray>& real, bool* linear)
{
    // The outputs are reset before compiling, so a compile failure leaves both arrays empty and
    // linear false.
    discrete = nullptr;
    real = nullptr;
    if (linear)
        *linear = false;
    CZorPtr<IQmcxInterface> model;
    if (CZorPtr<IZorRc> rc = CompileForQuery(environment_.Get(), sources, model))
        return rc;
    if (linear)
        *linear = model->IsLinear();
    CZorPtr<IZorArray> variables;
    // variables is reused: GetRealVariables below overwrites the generic list, but only after it
    // has been copied.
    model->GetGenericVariables(variables);
    CopyAs<IQmcxDiscreteVariable>(variables.Get(), discrete);
    model->GetRealVariables(variables);
    CopyAs<IQmcxRealVariable>(variables.Get(), real);
    return nullptr;
}

CZorPtr<IZorRc> CQmrtInterface::AnalyzeModel(IZorBase* sources, uint64_t* globalIterations, uint64_t* gridSize)
{
    if (globalIterations)
        *globalIterations = 0;
    if (gridSize)
        *gridSize = 0;
    CZorPtr<IQmcxInterface> model;
    if (CZorPtr<IZorRc> rc = CompileForQuery(environment_.Get(), sources, model))
        return rc;
    if (globalIterations)
        *globalIterations = GlobalIterations(*model);
    if (gridSize)
        *gridSize = GridSize(*model);
    return nullptr;
}

CZorPtr<IZorRc> CQmrtInterface::BuildModelGraph(IZorBase* sources, IZorBase* symbol, IZorBase* genericValues,
                                                IZorBase* realValues, CZorPtr<IZorArray>& out)
{
    QmrtGraphParams params;
    params.environment = environment_;
    // Each argument is queried for its interface, and one of another kind is passed on as null.
    params.genericValues = CZorPtr<IZorObjectMap>::Query(genericValues);
    params.realValues = CZorPtr<IZorObjectMap>::Query(realValues);
    params.symbol = CZorPtr<IZorString>::Query(symbol);
    // The leading :: reaches the free function, which the member's own name would otherwise hide.
    return ::BuildModelGraph(params, sources, out);
}

CZorPtr<IZorRc> CQmrtInterface::StartHistoryGenerator(const QmrtHistoryGeneratorRequest& request,
                                                      CZorPtr<IQmrtMessageBox>& out)
{
    // The request goes to the procedure at construction. AsBase gives StartProcedure the base that
    // it queries for IQmrtMessageBox.
    const auto procedure = ZorNew<CQmrtUnitTestProcedure>(environment_.Get(), request);
    return StartProcedure(procedure->AsBase(), out);
}

CZorPtr<IZorRc> CQmrtInterface::StartTradingInstructions(IQmrtTradingInput* input, CZorPtr<IQmrtMessageBox>& out)
{
    const auto procedure = ZorNew<CQmrtTradingInstructionsProcedure>(environment_.Get(), input);
    return StartProcedure(static_cast<IQmrtMessageBox*>(procedure.Get()), out);
}

CZorPtr<IZorRc> CQmrtInterface::StartRealtimeUtility(CZorPtr<IQmrtMessageBox>& out)
{
    const auto procedure = ZorNew<CQmrtRealtimeUtilityProcedure>(environment_.Get());
    return StartProcedure(static_cast<IQmrtMessageBox*>(procedure.Get()), out);
}

CZorPtr<IZorRc> CQmrtInterface::StartSymbolStats(IQmrtSymbolPortItem* item, IQmrtTradingInput* input,
                                                 CZorPtr<IQmrtMessageBox>& out)
{
    const auto procedure = ZorNew<CQmrtSymbolStatsProcedure>(environment_.Get(), item, input);
    return StartProcedure(static_cast<IQmrtMessageBox*>(procedure.Get()), out);
}

CZorPtr<IZorRc> QmrtGetInterface(CZorPtr<IQmxxInterface>& environment, CZorPtr<IQmrtInterface>& out)
{
    // An environment the caller supplies is kept and shared. Only an empty slot gets a new one,
    // and the caller then holds it too.
    if (!environment)
        QmxxCreateInterface(environment);
    // Registration happens before the entry object is made, so the history views are there for any
    // procedure it starts.
    QmrtRegisterHgDataView();
    out = ZorNew<CQmrtInterface>(environment.Get());
    return nullptr;
}
