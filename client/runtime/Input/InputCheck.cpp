/*
 * Checks inputs from the top down and stops at the first missing object: the project input, its
 * models array, then each model, its sources and its configuration.
 */
#include "client/runtime/Input/InputCheck.h"

#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"

CZorPtr<IZorRc> QmrtCheckAtomicInput(IQmrtAtomicInput* input)
{
    if (!input)
        return ZorRcNew(ZOR_SITE("InputCheck.cpp:AtomicInput"), ZorErrInvalidArgument);
    CZorPtr<IZorAcStdSourceFactory> sources;
    input->GetSources(sources);
    if (!sources)
        return ZorRcNew(ZOR_SITE("InputCheck.cpp:Sources"), ZorErrInvalidArgument);
    CZorPtr<IQmrtAtomicConfig> config;
    input->GetAtomicConfig(config);
    if (!config)
        return ZorRcNew(ZOR_SITE("InputCheck.cpp:AtomicConfig"), ZorErrInvalidArgument);
    // Null means the input passes.
    return nullptr;
}

CZorPtr<IZorRc> QmrtCheckProjectInput(IQmrtProjectInput* input)
{
    if (!input)
        return ZorRcNew(ZOR_SITE("InputCheck.cpp:ProjectInput"), ZorErrInvalidArgument);
    CZorPtr<IZorArray> models;
    input->GetAtomicInputs(models);
    if (!models)
        return ZorRcNew(ZOR_SITE("InputCheck.cpp:Models"), ZorErrInvalidArgument);
    const uint64_t count = models->GetCount();
    for (uint64_t k = 0; k < count; ++k) {
        // An empty slot or an element of another kind arrives as null and fails at the AtomicInput
        // site; the model's failure is stacked under the Model site, so both sites are reported.
        if (CZorPtr<IZorRc> rc = QmrtCheckAtomicInput(ZorArrayGetAs<IQmrtAtomicInput>(models.Get(), k).Get()))
            return ZorRcStack(ZOR_SITE("InputCheck.cpp:Model"), rc);
    }
    return nullptr;
}
