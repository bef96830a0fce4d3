/*
 * Looks up one model's input and the earlier results it carries, answering null at any missing
 * link.
 */
#include "client/runtime/Input/ModelInput.h"

#include "core/common/Sets/Arrays/ArrayInterfaces.h"

CZorPtr<IQmrtAtomicInput> QmrtModelInput(IQmrtProjectInput* input, uint64_t modelIndex)
{
    CZorPtr<IZorArray> models;
    if (input)
        input->GetAtomicInputs(models);
    // An index equal to the count is already out: with 3 models only 0 to 2 are accepted.
    if (!models || modelIndex >= models->GetCount())
        return nullptr;
    return ZorArrayGetAs<IQmrtAtomicInput>(models.Get(), modelIndex);
}

CZorPtr<IQmrtAtomicData> QmrtPreviousAtomicData(IQmrtAtomicInput* input)
{
    CZorPtr<IQmrtAtomicResults> previous;
    if (input)
        input->GetPreviousResults(previous);
    // Results of another kind query to null.
    return CZorPtr<IQmrtAtomicData>::Query(previous);
}
