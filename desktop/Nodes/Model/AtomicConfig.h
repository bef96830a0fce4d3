// CQmdeAtomicConfig: a model's optimization settings as the runtime reads
// them: the discrete iterations one solution may take. Immutable; the model
// node stores it in its bag and the settings tab makes a new one per edit.
#pragma once

#include "client/runtime/Input/RuntimeInputs.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"

#include <cstdint>

inline constexpr uint64_t kQmdeAtomicConfigClassId = 0x738760013e1bb866;
inline constexpr uint64_t kQmdeAtomicConfigLoaderId = 0x7387600184a22e56;
// What a new model is given.
inline constexpr uint64_t kQmdeDefaultDiscreteIterations = 100;

class CQmdeAtomicConfig final : public CZorBaseImpl<CZorObject, IQmrtAtomicConfig, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = kQmdeAtomicConfigClassId;
    // What the loader hands a read record out as.
    using LoadedAs = IQmrtAtomicConfig;
    // The bag key of the iteration count.
    static constexpr uint64_t kIterationsKey = 0x9095023074062c94;

    explicit CQmdeAtomicConfig(uint64_t discreteIterations) noexcept : discreteIterations_(discreteIterations) {}

    uint64_t GetMaxDiscreteIterations() override { return discreteIterations_; }

    uint64_t GetClassId() override { return kClassId; }
    // Another configuration by its count; any other object by class id.
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override { return kClassId + discreteIterations_; }

    // One bag with the count; a zero count is an empty entry.
    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    // A null bag, or one without the key, reads as 0 iterations.
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CQmdeAtomicConfig() override = default;

    auto StoredFields() noexcept;

    uint64_t discreteIterations_;
};
