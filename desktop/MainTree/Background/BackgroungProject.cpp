/*
 * Merges a finished background run back into the project tree. Merge finds the background copy's
 * project, then takes either the run's project results or, when there are none, the identity of
 * the copy's rebuilt input. It compares that with the project tree's own input. It then moves the
 * strategy's project results and each model's results across, matching models by position and
 * model key. Changed is set whenever what was carried no longer matches the project tree. Finally
 * the copy is removed and the result nodes are refreshed.
 */
#include "desktop/MainTree/Background/BackgroungProject.h"

#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/Project.h"
#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "desktop/MainTree/Background/TreeNodes.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "desktop/Nodes/Modelling/Input/ProjectInputBuilder.h"
#include "desktop/Nodes/Modelling/NodeModelling.h"
#include "desktop/Nodes/Project/NodeProject.h"
#include "desktop/Nodes/TreeNodeControl/TreeNodeControl.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "project/storage/Key/KeyInterfaces.h"

namespace {

// The site id tells apart the bad-data returns for each malformed-tree case.
CZorPtr<IZorRc> Failure(uint64_t site)
{
    ZOR_TRACE();
    return ZorRcNew(site, ZorErrBadData);
}

// Returns null for a null array, for an index past the end, or for a key whose node is not a
// model.
CZorPtr<IQmdeNodeModel> ModelAt(IZorArray* keys, uint64_t i)
{
    if (!keys || i >= keys->GetCount())
        return nullptr;
    return QmdeNodeOf<IQmdeNodeModel>(ZorArrayGetAs<IZorStnKey>(keys, i).Get());
}

// The project tree's model that the copy's model at position i carries its
// results to: models are matched by position, and a position whose keys
// differ carries nothing (traced).
CZorPtr<IQmdeNodeModel> CarriedTo(IQmdeNodeModel* from, IZorArray* projectModels, uint64_t i)
{
    const auto to = ModelAt(projectModels, i);
    if (!to) {
        ZOR_TRACE();
        return nullptr;
    }
    CZorPtr<IZorBlockInteger> fromKey, toKey;
    from->GetModelKey(fromKey);
    to->GetModelKey(toKey);
    if (ZorComparable::Compare(fromKey.Get(), toKey.Get()) != 0) {
        ZOR_TRACE();
        return nullptr;
    }
    return to;
}

// Whether every model of the project tree holds, once the copy's results
// are carried, the solutions it holds now.
bool CarriesTheSameSolutions(IZorArray* backgroundModels, IZorArray* projectModels)
{
    // Copy models that have no results, or whose results cannot be read, are skipped. A copy model
    // with no counterpart does not count against sameness, since nothing would be overwritten.
    for (uint64_t i = 0, count = backgroundModels ? backgroundModels->GetCount() : 0; i < count; ++i) {
        const auto from = ModelAt(backgroundModels, i);
        CZorPtr<IQmrtAtomicResults> results;
        if (!from || from->GetResults(results) || !results)
            continue;
        const auto to = CarriedTo(from.Get(), projectModels, i);
        CZorPtr<IQmrtAtomicResults> held;
        // A counterpart whose results cannot be read, or whose solutions differ, means carrying
        // would change it.
        if (to && (to->GetResults(held) || !QmrtHoldEqualSolutions(held.Get(), results.Get())))
            return false;
    }
    return true;
}

} // namespace

XQmdeBackgroungProject::XQmdeBackgroungProject(CQmdeProjectCallback* callback)
{
    callback_.Assign(callback);
    if (callback)
        storage_.Assign(callback->GetStorage());
}

CZorPtr<IZorRc> XQmdeBackgroungProject::Merge()
{
    // Changed is reset on each merge and is only ever set to true below.
    Changed = false;
    // A consistency check: it traces what it finds wrong, and the merge goes on.
    (void)CQmdeProjectCallback::CheckProjectTrees(storage_.Get());

    const CZorPtr<IZorStnKey> element = XQmdeStorageRoot::GetBackgroundRootKey(storage_.Get());
    if (!element)
        return Failure(kNoBackgroundElementSite);
    const auto backgroundTop = QmdeNodeOf<IZorStnKey>(element.Get());
    if (!backgroundTop)
        return Failure(kNoBackgroundTopSite);
    if (!QmdeNodeOf<IQmdeNodeProject>(backgroundTop.Get()))
        return Failure(kNoBackgroundProjectSite);

    CZorPtr<IQmrtProjectResults> projectResults;
    if (const CZorPtr<IZorStnKey> key = XQmdeTreeNodeControl::FindModellingKey(backgroundTop.Get())) {
        if (const auto strategy = QmdeNodeOf<IQmdeNodeModelling>(key.Get()))
            strategy->GetProjectResults(projectResults);
    }
    CZorPtr<IZorBlockInteger> backgroundIdentity;
    if (projectResults) {
        // When results are present, the run's own flag replaces Mode, and a mismatch is traced.
        // The identity of the input the run used then stands for the background tree.
        const auto resultsMode = static_cast<uint8_t>(projectResults->GetRunFlag());
        if (resultsMode != Mode)
            ZOR_TRACE();
        Mode = resultsMode;
        projectResults->GetIdentity(backgroundIdentity);
    } else {
        CZorPtr<IQmrtProjectInput> input;
        // Without results, the copy's input is rebuilt under the current Mode to get its identity.
        // If that fails, the merge stops before anything is moved.
        if (auto rc = XQmdeProjectInput::BuildModellingInput(backgroundTop.Get(), Mode, input)) {
            ZOR_TRACE();
            return rc;
        }
        backgroundIdentity = QmdeInputIdentity(input.Get());
    }

    const CZorPtr<IZorStnKey> projectTop = XQmdeStorageRoot::GetProjectTop(storage_.Get());
    if (!projectTop)
        return Failure(kNoProjectTopSite);
    const CZorPtr<IZorStnKey> strategyKey = XQmdeTreeNodeControl::FindModellingKey(projectTop.Get());
    if (!strategyKey)
        return Failure(kNoStrategyKeySite);
    const auto strategy = QmdeNodeOf<IQmdeNodeModelling>(strategyKey.Get());
    if (!strategy)
        return Failure(kNoStrategyNodeSite);

    // A project tree that can no longer build its input (a model whose
    // sources now run in a circle) no longer describes the run: its results
    // are carried all the same and the change is reported, so the user
    // keeps what the run computed.
    CZorPtr<IQmrtProjectInput> projectInput;
    if (XQmdeProjectInput::BuildModellingInput(projectTop.Get(), Mode, projectInput)) {
        ZOR_TRACE();
        Changed = true;
    } else if (ZorComparable::Compare(backgroundIdentity.Get(), QmdeInputIdentity(projectInput.Get()).Get()) != 0) {
        Changed = true;
    }
    const CZorPtr<IZorArray> backgroundModels = QmdeModelKeys(backgroundTop.Get());
    const CZorPtr<IZorArray> projectModels = QmdeModelKeys(projectTop.Get());
    // The strategy's project results are replaced, with null when the run had none. They are kept
    // only if the run had none, KeepProjectResults is set, and carrying the models' results would
    // leave every project model's solutions unchanged.
    if (projectResults || !KeepProjectResults || !CarriesTheSameSolutions(backgroundModels.Get(), projectModels.Get()))
        strategy->SwapProjectResults(projectResults.Get(), nullptr);

    const uint64_t count = backgroundModels ? backgroundModels->GetCount() : 0;
    // Differing model counts count as a change. With 3 copy models and 2 project models, positions
    // 0 and 1 are carried, and position 2 finds no counterpart.
    if (count != (projectModels ? projectModels->GetCount() : 0))
        Changed = true;
    for (uint64_t i = 0; i < count; ++i) {
        const auto from = ModelAt(backgroundModels.Get(), i);
        if (!from) {
            ZOR_TRACE();
            continue;
        }
        CZorPtr<IQmrtAtomicResults> results;
        // Unlike the sameness check, a failure to read results here aborts the merge, and the
        // positions before it have already been carried.
        if (auto rc = from->GetResults(results)) {
            ZOR_TRACE();
            return rc;
        }
        if (!results)
            continue;
        CZorPtr<IZorBlockInteger> resultsIdentity;
        results->GetSourceIdentity(resultsIdentity);
        const auto to = CarriedTo(from.Get(), projectModels.Get(), i);
        if (!to)
            continue;
        CZorPtr<IQmrtAtomicInput> input;
        CZorPtr<IZorBlockInteger> freshIdentity;
        if (!to->BuildModelInput(Mode, input) && input)
            input->GetSourceIdentity(freshIdentity);
        // The results are swapped in whether or not the identities match; a mismatch only marks
        // the change.
        if (ZorComparable::Compare(freshIdentity.Get(), resultsIdentity.Get()) != 0)
            Changed = true;
        to->SwapResults(results.Get(), nullptr);
    }

    // The copy's tree is removed, and the root element's object cleared, only after every result
    // has been moved out of it.
    CQmdeProjectCallback::RemoveTree(storage_.Get(), backgroundTop.Get());
    if (element->SetObject(nullptr))
        ZOR_TRACE();
    // A consistency check: it traces what it finds wrong, and the merge goes on.
    (void)CQmdeProjectCallback::CheckProjectTrees(storage_.Get());
    if (callback_)
        callback_->RefreshResultNodes();
    return nullptr;
}
