// CQmdeProjectInput: what a run of the strategy receives: its configuration,
// one input per model, the identity the results will carry, the strategy's
// name, the results of an earlier run of the same input and the run mode.
// Immutable, so runtime threads read it without locks. It is written (inside
// the trading input) but never read back: no loader exists for it.
#pragma once

#include "client/runtime/Input/Config/ProjectConfig.h"
#include "client/runtime/Input/Project.h"
#include "client/runtime/Input/RuntimeInputs.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "core/common/Values/String.h"

#include <cstdint>

class CQmdeProjectInput final : public CZorBaseImpl<CZorObject, IQmrtProjectInput, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0x67c16a7bd00c5a2b;

    // Each argument of another kind than its field's is kept as none.
    CQmdeProjectInput(IZorBase* name, IZorBase* config, IZorBase* modelInputs, IZorBase* identity,
                      IZorBase* previousResults, uint8_t mode) noexcept;

    void GetIdentity(CZorPtr<IZorBlockInteger>& out) override { out = identity_; }
    void GetProjectConfig(CZorPtr<IQmrtProjectConfig>& out) override { out = config_; }
    void GetAtomicInputs(CZorPtr<IZorArray>& out) override { out = modelInputs_; }
    void GetName(CZorPtr<IZorString>& out) override { out = name_; }
    void GetPreviousResults(CZorPtr<IQmrtProjectResults>& out) override { out = previousResults_; }
    uint8_t GetRunFlag() override { return mode_; }

    uint64_t GetClassId() override { return kClassId; }

    // Configuration, model inputs, identity, name, previous results (null
    // writes the null class id), the mode as a bool, an empty bag. The first
    // failing field ends the write and names itself.
    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;

private:
    ~CQmdeProjectInput() override = default;

    const CZorPtr<IQmrtProjectConfig> config_;
    const CZorPtr<IZorArray> modelInputs_;
    const CZorPtr<IZorBlockInteger> identity_;
    const CZorPtr<IZorString> name_;
    const CZorPtr<IQmrtProjectResults> previousResults_;
    const uint8_t mode_;
};
