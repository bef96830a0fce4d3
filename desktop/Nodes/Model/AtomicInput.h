// CQmdeAtomicInput: what the runtime gets for one model of a run: the model's
// key and configuration, its sources, the source identity they were
// fingerprinted to, the results that still belong to that identity, and the
// run mode. Built fresh for every run and never changed; it is written (to
// copy or inspect a run's input) but never read back.
#pragma once

#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/RuntimeInputs.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"

#include <cstdint>

inline constexpr uint64_t kQmdeAtomicInputClassId = 0x5b9c411c81428565;

class CQmdeAtomicInput final : public CZorBaseImpl<CZorObject, IQmrtAtomicInput, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = kQmdeAtomicInputClassId;

    // Each object is taken as its field's interface; one that does not
    // answer it leaves the field empty.
    CQmdeAtomicInput(IZorBase* modelKey, IZorBase* config, IZorBase* sources, IZorBase* previousResults,
                     IZorBase* sourceIdentity, uint8_t mode);

    void GetModelKey(CZorPtr<IZorBlockInteger>& out) override { out = modelKey_; }
    void GetSourceIdentity(CZorPtr<IZorBlockInteger>& out) override { out = sourceIdentity_; }
    void GetSources(CZorPtr<IZorAcStdSourceFactory>& out) override { out = sources_; }
    void GetAtomicConfig(CZorPtr<IQmrtAtomicConfig>& out) override { out = config_; }
    void GetPreviousResults(CZorPtr<IQmrtAtomicResults>& out) override { out = previousResults_; }
    uint8_t GetRunFlag() override { return mode_; }

    uint64_t GetClassId() override { return kClassId; }

    // Key, configuration, sources, previous results (null writes the null
    // class id), identity, mode as a bool, an empty bag.
    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;

private:
    ~CQmdeAtomicInput() override = default;

    CZorPtr<IZorBlockInteger> modelKey_;
    CZorPtr<IQmrtAtomicConfig> config_;
    CZorPtr<IZorAcStdSourceFactory> sources_;
    CZorPtr<IQmrtAtomicResults> previousResults_;
    CZorPtr<IZorBlockInteger> sourceIdentity_;
    const uint8_t mode_;
};
