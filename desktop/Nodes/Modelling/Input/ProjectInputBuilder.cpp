/*
 * Resolves a tree's top key to its first strategy node and hands input building and the currency
 * check to that node. Both entry points stop early on a null key, and a tree without a strategy
 * gives no input and no error.
 */
#include "desktop/Nodes/Modelling/Input/ProjectInputBuilder.h"

#include "core/common/Object/Tracer.h"
#include "desktop/Nodes/Modelling/NodeModelling.h"
#include "desktop/Nodes/TreeNodeControl/TreeNodeControl.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "project/storage/Key/KeyPointer.h"

namespace {

// The first strategy node below top; null without one, traced when its key
// holds another kind of object.
CZorPtr<IQmdeNodeModelling> FirstStrategy(IZorStnKey* top)
{
    // A missing modelling key is the normal "no strategy" case and is not traced; only a key
    // holding the wrong kind is.
    const CZorPtr<IZorStnKey> key = XQmdeTreeNodeControl::FindModellingKey(top);
    if (!key)
        return nullptr;
    auto strategy = CZorStxKeyPointer<IQmdeNodeModelling>::Get(key.Get());
    if (!strategy)
        ZOR_TRACE();
    return strategy;
}

} // namespace

CZorPtr<IZorRc> XQmdeProjectInput::BuildModellingInput(IZorStnKey* top, uint8_t mode,
                                                       CZorPtr<IQmrtProjectInput>& input)
{
    if (!top) {
        ZOR_TRACE();
        return nullptr;
    }
    const CZorPtr<IQmdeNodeModelling> strategy = FirstStrategy(top);
    if (!strategy) {
        // Cleared so that callers holding an input from an earlier call see "nothing to run"
        // rather than stale data.
        input.Reset();
        return nullptr;
    }
    return strategy->BuildProjectInput(mode, input);
}

bool XQmdeProjectInput::HasRunnableModels(IZorStnKey* top, bool* somethingToRun)
{
    if (!top) {
        ZOR_TRACE();
        return false;
    }
    const CZorPtr<IQmdeNodeModelling> strategy = FirstStrategy(top);
    // Always checks mode 0 with the input comparison, so the identity is rebuilt; without a
    // strategy the short circuit leaves somethingToRun unwritten.
    return strategy && strategy->AreResultsCurrent(0, true, somethingToRun);
}
