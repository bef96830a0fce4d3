// CQmrtProjectConfig: a strategy's settings as every run receives them: the
// solutions per model, the seed and the portfolio parameters. Immutable.
#pragma once

#include "client/runtime/Input/Config/PortParams.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"

#include <cstdint>

struct IQmrtProjectConfig : IZorBase {
    ZOR_INTERFACE(IQmrtProjectConfig, IZorBase, 0x653301a80ec281d2)

    virtual uint64_t GetSolutionsPerModel() = 0;
    virtual uint64_t GetSeed() = 0;
    // Null when the configuration has none.
    virtual void GetPortParams(CZorPtr<IQmrtPortParams>& out) = 0;
};

class CQmrtProjectConfig final : public CZorBaseImpl<CZorObject, IQmrtProjectConfig, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0xb9b4c3a0eb8c2b46;
    // What the loader hands a read record out as.
    using LoadedAs = IZorDataStreamable;
    // The bag's unsigned key of the seed.
    static constexpr uint64_t kSeedKey = 0x85750d2affcb68f9;

    // An object that is no IQmrtPortParams is taken as none.
    CQmrtProjectConfig(uint64_t solutionsPerModel, IZorBase* portParams, uint64_t seed) noexcept;

    uint64_t GetSolutionsPerModel() override { return solutionsPerModel_; }
    uint64_t GetSeed() override { return seed_; }
    void GetPortParams(CZorPtr<IQmrtPortParams>& out) override { out = portParams_; }

    uint64_t GetClassId() override { return kClassId; }
    // Solutions per model, then the parameters; the seed takes no part, so
    // that reseeding a strategy does not make its configuration a new one.
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override;

    // Solutions per model, the parameters object, a bag holding the seed.
    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CQmrtProjectConfig() override = default;

    auto StoredFields() noexcept;

    uint64_t solutionsPerModel_;
    CZorPtr<IQmrtPortParams> portParams_;
    uint64_t seed_;
};
