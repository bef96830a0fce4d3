/*
 * Reads a model's optimization variables and the best values of its results, building a fresh
 * model input from the node on each call. QmdeReadModelVariables goes through QmdeGetModelSources,
 * which builds the input, takes its source factory and fetches the runtime, and then asks the
 * runtime for the variables of those sources. QmdeReadBestValues instead asks the inputs for the
 * results they already hold. Every function clears its outputs first, so any early return leaves
 * them null or false.
 */
#include "desktop/Nodes/Model/Tabs/ModelVariablesReader.h"

#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/RuntimeInputs.h"
#include "client/runtime/Interface/RuntimeInterface.h"
#include "core/common/Object/Tracer.h"
#include "desktop/Nodes/Model/NodeModel.h"

CZorPtr<IZorRc> QmdeGetModelSources(IQmdeNodeModel* model, CZorPtr<IZorAcStdSourceFactory>& sources,
                                    CZorPtr<IQmrtInterface>& runtime)
{
    sources.Reset();
    runtime.Reset();
    if (!model) {
        ZOR_TRACE();
        return nullptr;
    }
    CZorPtr<IQmrtAtomicInput> input;
    if (CZorPtr<IZorRc> rc = model->BuildModelInput(0, input))
        return rc;
    CZorPtr<IZorAcStdSourceFactory> found;
    if (input)
        input->GetSources(found);
    if (!found) {
        ZOR_TRACE();
        return nullptr;
    }
    CZorPtr<IQmxxInterface> environment;
    // The environment interface is fetched only together with the runtime and is not kept.
    if (CZorPtr<IZorRc> rc = QmrtGetInterface(environment, runtime))
        return rc;
    // Sources are handed out only after the runtime came without error, so an error there leaves
    // them null.
    sources = found;
    return nullptr;
}

CZorPtr<IZorRc> QmdeReadModelVariables(IQmdeNodeModel* model, CZorPtr<IZorArray>& discrete, CZorPtr<IZorArray>& real,
                                       bool* linear)
{
    discrete.Reset();
    real.Reset();
    if (linear)
        *linear = false;
    CZorPtr<IZorAcStdSourceFactory> sources;
    CZorPtr<IQmrtInterface> runtime;
    if (CZorPtr<IZorRc> rc = QmdeGetModelSources(model, sources, runtime))
        return rc;
    // Null sources without an error are the traced no-model or no-sources case: no arrays, no
    // error, and the runtime is not called.
    if (!sources)
        return nullptr;
    return runtime->GetModelVariables(sources.Get(), discrete, real, linear);
}

CZorPtr<IZorRc> QmdeReadBestValues(IQmdeNodeModel* model, CZorPtr<IZorObjectMap>& discrete,
                                   CZorPtr<IZorObjectMap>& real, bool& found)
{
    discrete.Reset();
    real.Reset();
    found = false;
    if (!model)
        return nullptr;
    CZorPtr<IQmrtAtomicResults> results;
    // Mode 0, the optimization input, comes first, then mode 1. The loop ends as soon as one input
    // yields results, and a build error in either mode returns at once without trying the other.
    for (uint8_t mode = 0; mode < 2 && !results; ++mode) {
        CZorPtr<IQmrtAtomicInput> input;
        if (CZorPtr<IZorRc> rc = model->BuildModelInput(mode, input))
            return rc;
        if (input)
            input->GetPreviousResults(results);
    }
    if (results)
        found = results->GetBestVariables(&discrete, &real);
    return nullptr;
}
