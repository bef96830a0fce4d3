/*
 * Decides whether a model node's held results still belong to its present input, and turns that
 * into the tree overlay, the performance rows and the results error. BuildModelInput is the hub.
 * It gathers the sources under the model and the strategy node of the enclosing project, and folds
 * their fingerprint and run settings into one CRC identity. It attaches the held results as
 * previous only when their stored identity equals that one. The checks below rebuild that input on
 * each call whenever they get that far, so no flag caches currency and a change to a source, the
 * strategy or the configuration shows at once. A memory refusal carried by the held results
 * overrides the identity check.
 */
#include "desktop/Nodes/Model/ModelNode.h"

#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/RuntimeErrorText.h"
#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Values/CRC/Crc.h"
#include "desktop/Nodes/Model/AtomicInput.h"
#include "desktop/Nodes/Source/SourceCollection.h"
#include "desktop/Nodes/TreeNodeControl/TreeNodeControl.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "math/ac/Interface/SourceFactory/StdSourceFactory/AcStdSourceFactory.h"
#include "project/storage/Key/KeyPointer.h"

#include <algorithm>
#include <vector>

namespace {

void AddWord(XZorCrc::State& state, uint64_t word)
{
    // Feeds the word's raw bytes as they lie in memory into the running CRC.
    XZorCrc::Add(state, &word, sizeof word);
}

// Results are kept per mode; a mode byte other than 0 and 1 matches none.
bool IsOfMode(IQmrtAtomicResults* results, uint8_t mode)
{
    // A set run flag maps to 1 and a clear one to 0, so results of a flagged run are of mode 1
    // only.
    return static_cast<uint8_t>(results->GetRunFlag() ? 1 : 0) == mode;
}

// The same row, marked as standing for results that are no longer current.
CZorPtr<IQmrtPerformanceInfo> Faded(IQmrtPerformanceInfo* info, IZorString* name)
{
    CZorPtr<IZorString> own;
    // Without a given name the row's own name is fetched, and own keeps it alive while it is
    // passed on.
    if (!name) {
        info->GetName(own);
        name = own.Get();
    }
    // Copies rate, deviation and run flag, and passes true in the fourth place, which marks the
    // row as not current.
    return CZorPtr<IQmrtPerformanceInfo>(
        ZorNew<CQmrtPerformanceInfo>(XZorString::View(name), info->GetRate(), info->GetDeviation(), true,
                                     info->GetRunFlag())
            .Get());
}

} // namespace

CZorPtr<IZorRc> CQmdeNodeModel::CollectSources(CZorPtr<IZorAcStdSourceFactory>& out)
{
    CZorPtr<IZorStnKey> firstChild;
    GetFirstChildKey(firstChild);
    // Collection starts at the model's first child key and is given the model's label; the return
    // code is Build's own.
    return XQmdeSourceCollection::Build(firstChild.Get(), label_.Get(), 0x9655a8311183d908, out);
}

CZorPtr<IZorRc> CQmdeNodeModel::FindStrategy(CZorPtr<IQmdeNodeModelling>& out)
{
    CZorPtr<IQmdeNodeProject> project;
    CZorPtr<IZorStnKey> projectKey;
    FindProjectNode(this, project, projectKey);
    // The three failures below return distinct return-code ids, all with QmdeErrProjectStructure,
    // so the traced id tells which step failed.
    if (!project) {
        ZOR_TRACE();
        return ZorRcNew(0x3a16382518519ea1, QmdeErrProjectStructure);
    }
    const CZorPtr<IZorStnKey> strategyKey = XQmdeTreeNodeControl::FindModellingKey(projectKey.Get());
    if (!strategyKey)
        return ZorRcNew(0xb8c73bb146f3ccee, QmdeErrProjectStructure);
    // The key may exist yet not resolve to a modelling node; that is the third failure.
    CZorStxKeyPointer<IQmdeNodeModelling>::Get(strategyKey.Get(), out);
    if (!out) {
        ZOR_TRACE();
        return ZorRcNew(0xf0b0d4225c73e81d, QmdeErrProjectStructure);
    }
    // Null means success, with out set.
    return nullptr;
}

CZorPtr<IZorRc> CQmdeNodeModel::BuildModelInput(uint8_t mode, CZorPtr<IQmrtAtomicInput>& out)
{
    // Reset first so every early return leaves out null.
    out.Reset();
    CZorPtr<IZorAcStdSourceFactory> sources;
    if (auto rc = CollectSources(sources))
        return rc;
    CZorPtr<IZorBlockInteger> fingerprint;
    if (auto rc = sources->GetFingerprint(fingerprint))
        return ZorRcStack(0xbea939ff7b19f617, rc);
    // The identity is a CRC over, in this order: the sources' fingerprint, the port-parameter
    // checksum when the strategy has port parameters, optimization time, seed, maximum discrete
    // iterations and, for a nonzero mode, one extra word. Changing any of them, e.g. a new seed,
    // yields another identity, so the held results stop matching.
    XZorCrc::State state = XZorCrc::NewState();
    XZorCrc::AddKey(state, fingerprint.Get());

    CZorPtr<IQmdeNodeModelling> strategy;
    if (auto rc = FindStrategy(strategy))
        return rc;
    CZorPtr<IQmrtPortParams> portParams;
    strategy->GetPortParams(portParams);
    if (portParams) {
        CZorPtr<IZorBlockInteger> checksum;
        portParams->GetChecksum(checksum);
        XZorCrc::AddKey(state, checksum.Get());
    }
    AddWord(state, strategy->GetOptimizationTime());
    AddWord(state, strategy->GetSeed());
    if (!config_)
        ZOR_TRACE();
    // Without a configuration the iteration limit enters the identity as 0.
    AddWord(state, config_ ? config_->GetMaxDiscreteIterations() : 0);
    // Only a nonzero mode adds this word, so modes 1 and 2 share one identity, distinct from mode
    // 0's.
    if (mode != 0)
        AddWord(state, kOtherModeWord);
    CZorPtr<IZorBlockInteger> identity;
    XZorCrc::Result(state, identity);

    CZorPtr<IQmrtAtomicResults> previous;
    // Held results become the input's previous results only when their stored source identity
    // equals the one just computed; otherwise previous stays null.
    if (results_) {
        CZorPtr<IZorBlockInteger> resultsIdentity;
        results_->GetSourceIdentity(resultsIdentity);
        if (ZorComparable::Compare(identity.Get(), resultsIdentity.Get()) == 0)
            previous = results_;
    }
    const auto input =
        ZorNew<CQmdeAtomicInput>(nodeId_.Get(), config_.Get(), sources.Get(), previous.Get(), identity.Get(), mode);
    out.Assign(static_cast<IQmrtAtomicInput*>(input.Get()));
    return nullptr;
}

bool CQmdeNodeModel::AreResultsCurrent(uint8_t mode, bool* needsOptimization)
{
    // Starts at true; IsComplete may overwrite it, and the identity check below sets it true
    // again.
    if (needsOptimization)
        *needsOptimization = true;
    // Results of the other mode never count, e.g. results of a flagged run asked about in mode 0.
    if (!results_ || !IsOfMode(results_.Get(), mode))
        return false;
    // A run refused for memory is to be tried again, however complete the
    // solutions it copied are: the next run that fits drops the refusal.
    if (QmrtCarriesMemoryRefusal(results_.Get()))
        return false;
    if (!results_->IsComplete(needsOptimization))
        return false;
    CZorPtr<IQmrtAtomicInput> input;
    CZorPtr<IQmrtAtomicResults> previous;
    // A failing build leaves previous null, so an input that no longer builds counts as not
    // current, like results whose identity no longer matches.
    if (CZorPtr<IZorRc> rc = BuildModelInput(mode, input); !rc)
        input->GetPreviousResults(previous);
    if (!previous) {
        if (needsOptimization)
            *needsOptimization = true;
        return false;
    }
    // Complete, of the mode, without refusal and matching the present identity; needsOptimization
    // holds what IsComplete left.
    return true;
}

CZorPtr<IZorRc> CQmdeNodeModel::GetCurrentResults(CZorPtr<IQmrtAtomicResults>& out)
{
    out.Reset();
    // The mode comes from the held results, so they are checked against the identity of the mode
    // they ran in; with no results, mode 0 is used and out stays null anyway.
    const uint8_t mode = results_ && results_->GetRunFlag() ? 1 : 0;
    CZorPtr<IQmrtAtomicInput> input;
    if (auto rc = BuildModelInput(mode, input))
        return rc;
    // Out is null, with a null return code, when sources or settings changed since the run.
    input->GetPreviousResults(out);
    return nullptr;
}

void CQmdeNodeModel::GetResultsError(CZorPtr<IZorRc>& out)
{
    out.Reset();
    // A refusal tells of the last run, whatever input the solutions kept
    // beside it were computed for: the model has work left either way.
    if (QmrtCarriesMemoryRefusal(results_.Get())) {
        results_->GetError(out);
        return;
    }
    CZorPtr<IQmrtAtomicResults> current;
    // A model whose input does not build has no current results, so no results error.
    (void)GetCurrentResults(current);
    // No current results, or results without an error, leave out null.
    if (current)
        current->GetError(out);
}

void CQmdeNodeModel::GetPerformanceInfos(CZorPtr<IQmrtPerformanceInfo>& model, CZorPtr<IQmrtPerformanceInfo>& index)
{
    model.Reset();
    index.Reset();
    // Absent or incomplete results show no rows.
    if (!results_ || !results_->IsComplete(nullptr))
        return;
    results_->GetPerformance(model, index);
    // Current results are shown as read; when either row is missing, both are returned unfaded.
    if (!model || !index || AreResultsCurrent(results_->GetRunFlag() ? 1 : 0, nullptr))
        return;
    // The model row goes under the model's present name, which a rename
    // since the run may have changed.
    model = Faded(model.Get(), label_.Get());
    // The index row keeps the name it was recorded under.
    index = Faded(index.Get(), nullptr);
}

bool CQmdeNodeModel::RunFailedOnCurrentSources()
{
    if (!results_)
        return false;
    CZorPtr<IZorRc> error;
    results_->GetError(error);
    if (!error)
        return false;
    // A memory refusal counts as failure on the current sources whatever input the results belong
    // to.
    if (QmrtIsMemoryRefusal(error.Get()))
        return true;
    CZorPtr<IQmrtAtomicInput> input;
    // Only the mode-0 identity is checked; an input that cannot be built gives false.
    if (CZorPtr<IZorRc> rc = BuildModelInput(0, input))
        return false;
    CZorPtr<IQmrtAtomicResults> previous;
    input->GetPreviousResults(previous);
    // True when the failed results match the present identity, so the failure concerns what the
    // user sees now.
    return !previous.IsNull();
}

uint64_t CQmdeNodeModel::GetOverlayImage(uint64_t)
{
    bool due = false;
    // Only mode 0 is asked. Current results needing no optimization get the valid overlay; current
    // but still due results show running during a run and no overlay otherwise.
    if (AreResultsCurrent(0, &due)) {
        if (!due)
            return kResultsValidOverlay;
        return runActive_ != 0 ? kRunningOverlay : 0;
    }
    // For results that are not current, a run under way outranks a failure, which outranks the
    // plain not-current mark.
    if (runActive_ != 0)
        return kRunningOverlay;
    if (RunFailedOnCurrentSources())
        return kRunFailedOverlay;
    return kNotCurrentOverlay;
}

void CQmdeNodeModel::FindProjectNode(CQmdeNodeModel* model, CZorPtr<IQmdeNodeProject>& project,
                                     CZorPtr<IZorStnKey>& projectKey)
{
    // Both outs are reset so every early exit reports no project.
    project.Reset();
    projectKey.Reset();
    if (!model) {
        ZOR_TRACE();
        return;
    }
    CZorPtr<IZorStnKey> key;
    model->GetParentKey(key);
    // Parent links that run in a circle would never reach a top.
    std::vector<CZorPtr<IZorStnKey>> visited;
    while (key) {
        // Keys are compared by pointer, not by value.
        const auto seen = [&](const CZorPtr<IZorStnKey>& each) { return each.Get() == key.Get(); };
        if (std::any_of(visited.begin(), visited.end(), seen))
            break;
        visited.push_back(key);
        const CZorPtr<IZorUiExpTreeNode> node = ZorUiExpNodeOf(key.Get());
        if (!node)
            break;
        // Reaching the model itself again ends the walk without a project and without a trace.
        if (ZorComparable::IsSame(node.Get(), static_cast<IQmdeNodeModel*>(model)))
            return;
        if (auto found = CZorPtr<IQmdeNodeProject>::Query(node)) {
            project = std::move(found);
            projectKey = std::move(key);
            return;
        }
        // Climbs one level; a null parent key ends the loop at the top.
        key = ZorUiExpParentKey(node.Get());
    }
    // Reached at a top without a project, on a repeated key or on a key without a node.
    ZOR_TRACE();
}
