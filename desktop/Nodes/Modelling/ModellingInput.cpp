// The strategy's run input: its configuration, one input per model below it
// and the identity that tells whether stored results still belong to it.
#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/CRC/Crc.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "desktop/Nodes/Modelling/Input/ProjectInput.h"
#include "desktop/Nodes/Modelling/ModellingModels.h"
#include "desktop/Nodes/Modelling/ModellingNode.h"
#include "project/storage/Key/KeyInterfaces.h"

namespace {

constexpr uint64_t kSiteNoPortParams = 0x2da7cd139f8e32ed;
constexpr uint64_t kSiteModelInput = 0xc550fe80dfc99c6;
constexpr uint64_t kSiteNoModelInput = 0x2cd494166c70743c;
// Folded after everything else for any mode but the optimization's, so that
// one project run in two modes gives two identities.
constexpr uint64_t kModeWord = 0xd5;

void AddWord(XZorCrc::State& state, uint64_t word)
{
    XZorCrc::Add(state, &word, sizeof word);
}

// One input per model key, in key order; the first failure ends the walk.
CZorPtr<IZorRc> BuildModelInputs(IZorArray* keys, uint8_t mode, CZorPtr<IZorArray>& out)
{
    const uint64_t count = keys ? keys->GetCount() : 0;
    XZorArray::Builder inputs;
    XZorArray::NewSized(inputs, count);
    for (uint64_t i = 0; i < count; ++i) {
        const auto model = QmdeModelAt(keys, i);
        if (!model) {
            ZOR_TRACE();
            return ZorRcNew(kSiteModelInput, ZorErrInvalidCall);
        }
        CZorPtr<IQmrtAtomicInput> input;
        if (auto rc = model->BuildModelInput(mode, input)) {
            ZOR_TRACE();
            return ZorRcStack(kSiteModelInput, rc);
        }
        if (!input) {
            ZOR_TRACE();
            return ZorRcNew(kSiteNoModelInput, ZorErrInvalidCall);
        }
        inputs->Set(i, input.Get());
    }
    XZorArray::Freeze(inputs, out);
    return nullptr;
}

CZorPtr<IZorBlockInteger> InputIdentity(IZorArray* modelInputs, IQmrtProjectConfig* config, uint8_t mode)
{
    XZorCrc::State state = XZorCrc::NewState();
    for (uint64_t i = 0; i < modelInputs->GetCount(); ++i) {
        CZorPtr<IZorBase> element;
        modelInputs->Get(element, i);
        CZorPtr<IZorBlockInteger> sourceIdentity;
        CZorPtr<IQmrtAtomicInput>::Query(element)->GetSourceIdentity(sourceIdentity);
        XZorCrc::AddKey(state, sourceIdentity.Get());
    }
    AddWord(state, config->GetSolutionsPerModel());
    AddWord(state, config->GetSeed());
    CZorPtr<IQmrtPortParams> params;
    config->GetPortParams(params);
    if (params) {
        CZorPtr<IZorBlockInteger> fingerprint;
        params->GetChecksum(fingerprint);
        XZorCrc::AddKey(state, fingerprint.Get());
    }
    if (mode != 0)
        AddWord(state, kModeWord);
    CZorPtr<IZorBlockInteger> identity;
    XZorCrc::Result(state, identity);
    return identity;
}

} // namespace

CZorPtr<IZorRc> CQmdeNodeModelling::BuildProjectInput(uint8_t mode, CZorPtr<IQmrtProjectInput>& input)
{
    input.Reset();
    // Without parameters the strategy cannot be run: a broken project
    // structure, as for a model outside a strategy.
    if (!portParams_)
        return ZorRcNew(kSiteNoPortParams, QmdeErrProjectStructure);
    const auto config = ZorNew<CQmrtProjectConfig>(optimizationTime_, portParams_.Get(), seed_);
    CZorPtr<IZorArray> modelInputs;
    if (auto rc = BuildModelInputs(QmdeModelKeysOf(this).Get(), mode, modelInputs))
        return rc;
    const CZorPtr<IZorBlockInteger> identity = InputIdentity(modelInputs.Get(), config.Get(), mode);
    CZorPtr<IQmrtProjectResults> previous;
    if (results_) {
        CZorPtr<IZorBlockInteger> stored;
        results_->GetIdentity(stored);
        if (ZorComparable::Compare(stored.Get(), identity.Get()) == 0)
            previous = results_;
    }
    input = ZorNew<CQmdeProjectInput>(label_.Get(), config->AsBase(), modelInputs.Get(), identity.Get(),
                                      previous.Get(), mode);
    return nullptr;
}
