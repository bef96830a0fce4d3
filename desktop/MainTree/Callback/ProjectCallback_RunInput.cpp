// The run input of the open project and the background copy it is built from.
#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/Project.h"
#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "desktop/MainTree/Background/ProjectVisitors.h"
#include "desktop/MainTree/Background/TreeNodes.h"
#include "desktop/MainTree/Callback/ProjectCallback.h"
#include "desktop/MainTree/Callback/RunInputKind.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "desktop/Nodes/Modelling/Input/ProjectInputBuilder.h"
#include "desktop/Nodes/Modelling/NodeModelling.h"
#include "desktop/Nodes/Project/NodeProject.h"
#include "desktop/Nodes/TreeNodeControl/TreeNodeControl.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "project/storage/Key/KeyInterfaces.h"

#include <optional>
#include <utility>

namespace {

inline constexpr uint64_t kNoProjectTopSite = 0x40681940cbaeec9a;
inline constexpr uint64_t kBadKindSite = 0x17662017634af22;
inline constexpr uint64_t kNoBackgroundElementSite = 0x80412a11ae6f89ba;
inline constexpr uint64_t kNoCopiedTopSite = 0xeab3f254e9f99798;
inline constexpr uint64_t kNoModelNodeSite = 0xd0189db5ac5c14e9;
inline constexpr uint64_t kNoModelInputSite = 0x38f240736710c45b;
inline constexpr uint64_t kNoStrategyNodeSite = 0xeaf8a0ecc95da1d8;
inline constexpr uint64_t kNoCloneSite = 0x5c1e9d07a3b2f641;

CZorPtr<IZorRc> Failure(uint64_t site, uint64_t error = ZorErrBadData)
{
    ZOR_TRACE();
    return ZorRcNew(site, error);
}

// Model results of the input, when it carries any.
CZorPtr<IQmrtAtomicResults> PreviousResults(IQmrtAtomicInput* input)
{
    CZorPtr<IQmrtAtomicResults> results;
    if (input)
        input->GetPreviousResults(results);
    return results;
}

CZorPtr<IZorBlockInteger> SourceIdentity(IQmrtAtomicInput* input)
{
    CZorPtr<IZorBlockInteger> id;
    if (input)
        input->GetSourceIdentity(id);
    return id;
}

} // namespace

CZorPtr<IQmrtProjectInput> CQmdeProjectCallback::BuildProjectInput(uint32_t kind, uint8_t mode, CZorPtr<IZorRc>* outRc)
{
    if (const std::optional<QmdeRunInputKind> from = QmdeRunInputKindOf(kind))
        return BuildProjectInput(*from, mode, outRc);
    if (outRc)
        *outRc = Failure(kBadKindSite, ZorErrInvalidCall);
    return nullptr;
}

CZorPtr<IQmrtProjectInput> CQmdeProjectCallback::BuildProjectInput(QmdeRunInputKind kind, uint8_t mode,
                                                                 CZorPtr<IZorRc>* outRc)
{
    if (outRc)
        outRc->Reset();
    CZorPtr<IZorStnKey> top;
    if (kind == QmdeRunInputKind::ProjectTree) {
        top = XQmdeStorageRoot::GetProjectTop(storage_.Get());
        if (!top) {
            auto rc = Failure(kNoProjectTopSite);
            if (outRc)
                *outRc = std::move(rc);
            return nullptr;
        }
    } else if (kind == QmdeRunInputKind::BackgroundCopy) {
        if (auto rc = CopyProjectForRun(mode, top)) {
            if (outRc)
                *outRc = std::move(rc);
            return nullptr;
        }
    }
    if (!top) {
        auto rc = Failure(kBadKindSite, ZorErrInvalidCall);
        if (outRc)
            *outRc = std::move(rc);
        return nullptr;
    }
    return BuildStrategyInput(top.Get(), mode);
}

CZorPtr<IQmrtProjectInput> CQmdeProjectCallback::BuildStrategyInput(IZorBase* key, uint8_t mode)
{
    const auto top = CZorPtr<IZorStnKey>::Query(key);
    CZorPtr<IQmrtProjectInput> input;
    // A strategy that cannot build its input leaves nothing to run; the
    // callers decide what that means.
    (void)XQmdeProjectInput::BuildModellingInput(top.Get(), mode, input);
    return input;
}

CZorPtr<IZorRc> CQmdeProjectCallback::CopyProjectForRun(uint8_t mode, CZorPtr<IZorStnKey>& outTop)
{
    outTop.Reset();
    // A consistency check: it traces what it finds wrong, and the copy goes on.
    (void)CheckProjectTrees(storage_.Get());

    const CZorPtr<IZorStnKey> element = XQmdeStorageRoot::GetBackgroundRootKey(storage_.Get());
    if (!element)
        return Failure(kNoBackgroundElementSite);
    const CZorPtr<IZorStnKey> projectTop = XQmdeStorageRoot::GetProjectTop(storage_.Get());
    if (!projectTop)
        return Failure(kNoCopiedTopSite);

    CZorPtr<IZorStnKey> top;
    // Holds every key of the new copy until it is in place; released while
    // still holding them, it detaches them all, so a failure leaves nothing.
    CZorPtr<IZorStxKeyCollector> collector;
    XZorUiExpTreeControl::CloneSubtree(top, projectTop.Get(), classFactory_.Get(), storage_.Get(), collector);
    // A failed clone must not cost the old copy its results.
    if (!top)
        return Failure(kNoCloneSite);

    const CZorPtr<IZorStnKey> oldTop = XQmdeStorageRoot::GetBackgroundTop(storage_.Get());
    CZorPtr<IQmrtProjectInput> oldInput;
    // An old copy that no longer builds has no input, so no results to carry.
    if (oldTop)
        (void)XQmdeProjectInput::BuildModellingInput(oldTop.Get(), mode, oldInput);

    const CZorPtr<IZorArray> keys = QmdeModelKeys(top.Get());
    const uint64_t count = keys ? keys->GetCount() : 0;
    for (uint64_t i = 0; i < count; ++i) {
        const auto model = QmdeNodeOf<IQmdeNodeModel>(ZorArrayGetAs<IZorStnKey>(keys.Get(), i).Get());
        if (!model)
            return Failure(kNoModelNodeSite);
        CZorPtr<IQmrtAtomicInput> input;
        if (auto rc = model->BuildModelInput(mode, input)) {
            ZOR_TRACE();
            return rc;
        }
        if (!input)
            return Failure(kNoModelInputSite);
        // These results were just read from the clone and never reached
        // a runtime, so latching their due points here races with nothing.
        if (const auto cloned = PreviousResults(input.Get()))
            cloned->CheckDue();

        CZorPtr<IZorBlockInteger> modelKey;
        model->GetModelKey(modelKey);
        const auto oldModel =
            QmdeNodeOf<IQmdeNodeModel>(XQmdeStorageRoot::FindBackgroundModel(storage_.Get(), modelKey.Get()).Get());
        if (!oldModel)
            continue;
        CZorPtr<IQmrtAtomicInput> oldModelInput;
        if (oldModel->BuildModelInput(mode, oldModelInput) || !oldModelInput) {
            ZOR_TRACE();
            continue;
        }
        if (ZorComparable::Compare(SourceIdentity(oldModelInput.Get()).Get(), SourceIdentity(input.Get()).Get()) != 0)
            continue;
        if (const auto carried = PreviousResults(oldModelInput.Get()))
            model->SwapResults(carried.Get(), nullptr);
    }

    CZorPtr<IQmrtProjectResults> oldResults;
    if (oldInput)
        oldInput->GetPreviousResults(oldResults);
    if (const CZorPtr<IZorStnKey> strategyKey = XQmdeTreeNodeControl::FindModellingKey(top.Get())) {
        const auto strategy = QmdeNodeOf<IQmdeNodeModelling>(strategyKey.Get());
        if (!strategy)
            return Failure(kNoStrategyNodeSite);
        CZorPtr<IQmrtProjectInput> input;
        // A strategy without input drops the old results below.
        (void)XQmdeProjectInput::BuildModellingInput(top.Get(), mode, input);
        if (oldResults) {
            CZorPtr<IZorBlockInteger> oldIdentity;
            oldResults->GetIdentity(oldIdentity);
            CZorPtr<IZorBlockInteger> identity;
            if (input)
                input->GetIdentity(identity);
            if (!input || ZorComparable::Compare(oldIdentity.Get(), identity.Get()) != 0)
                oldResults.Reset();
        }
        strategy->SwapProjectResults(oldResults.Get(), nullptr);
    }

    if (oldTop)
        RemoveTree(storage_.Get(), oldTop.Get());
    if (element->SetObject(top.Get()))
        ZOR_TRACE();
    if (collector)
        collector->Clear();
    outTop = top;
    // A consistency check: it traces what it finds wrong, and the copy goes on.
    (void)CheckProjectTrees(storage_.Get());
    return nullptr;
}

void CQmdeProjectCallback::RemoveTree(IZorStnStorage* storage, IZorStnKey* top)
{
    CZorPtr<IZorArray> keys;
    if (!XZorUiExpTreeControl::Unlink(top, true, keys) || !keys) {
        ZOR_TRACE();
        return;
    }
    // A detached key that kept its node would keep the nodes' links to each
    // other's keys alive in a cycle.
    for (uint64_t i = 0, n = keys->GetCount(); i < n; ++i) {
        CZorPtr<IZorBase> element;
        keys->Get(element, i);
        const auto key = CZorPtr<IZorStnKey>::Query(element);
        if (!key)
            continue;
        // DetachKey traces what it refuses (the root, no key); the other keys still go.
        (void)storage->DetachKey(key.Get());
        (void)key->SetObject(nullptr);
    }
}

bool CQmdeProjectCallback::CheckProjectTrees(IZorBase* storageObject)
{
    const auto storage = CZorPtr<IZorStnStorage>::Query(storageObject);
    if (!storage) {
        ZOR_TRACE();
        return false;
    }
    uint64_t expected = 1;
    for (uint64_t element : {XQmdeStorageRoot::kProjectTree, XQmdeStorageRoot::kBackgroundTree,
                             XQmdeStorageRoot::kSpareTree}) {
        ++expected;
        const CZorPtr<IZorStnKey> top = XQmdeStorageRoot::GetTreeTop(storage.Get(), element);
        if (!top)
            continue;
        XQmdeTestProjectCounter counter;
        // The counter is what is wanted; the walk's own answer is not.
        (void)XZorUiExpTreeControlEnum::EnumerateDescendants(counter, top.Get());
        expected += counter.GetCount();
        if (QmdeNodeOf<IQmdeNodeProject>(top.Get())) {
            CZorPtr<IQmrtProjectInput> input;
            if (XQmdeProjectInput::BuildModellingInput(top.Get(), 0, input)) {
                ZOR_TRACE();
                return false;
            }
        }
    }
    // The settings' element is the one key no tree accounts for.
    if (storage->GetKeyCount() == expected + 1)
        return true;
    ZOR_TRACE();
    return false;
}
