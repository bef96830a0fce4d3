// In-memory records behind the runtime's four inputs, for tests: each holds
// the fields it was made with and hands them out unchanged; previous results
// are empty unless given.
#pragma once

#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/Project.h"
#include "client/runtime/Input/RuntimeInputs.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"

#include <cstdint>
#include <utility>

// The private destructor forbids stack instances and direct deletes, so records are made with
// ZorNew, as the driver does, and end through the base's reference counting.
class CQmrtTestAtomicConfig final : public CZorBaseImpl<CZorObject, IQmrtAtomicConfig> {
public:
    // maxDiscreteIterations is kept as given and never checked; zero is handed out as zero.
    explicit CQmrtTestAtomicConfig(uint64_t maxDiscreteIterations) noexcept
        : maxDiscreteIterations_(maxDiscreteIterations)
    {
    }

    uint64_t GetMaxDiscreteIterations() override { return maxDiscreteIterations_; }

private:
    ~CQmrtTestAtomicConfig() override = default;

    const uint64_t maxDiscreteIterations_;
};

// Any pointer may be left empty, and the matching getter then hands out an empty pointer; an empty
// previousResults is how a record says there are no previous results.
struct QmrtTestAtomicFields {
    CZorPtr<IZorBlockInteger> modelKey;
    CZorPtr<IZorBlockInteger> sourceIdentity;
    CZorPtr<IZorAcStdSourceFactory> sources;
    CZorPtr<IQmrtAtomicConfig> config;
    uint8_t runFlag = 0;
    CZorPtr<IQmrtAtomicResults> previousResults;
};

class CQmrtTestAtomicInput final : public CZorBaseImpl<CZorObject, IQmrtAtomicInput> {
public:
    // The fields are moved in once and held const, so every getter answers the same for the
    // record's whole life.
    explicit CQmrtTestAtomicInput(QmrtTestAtomicFields fields) noexcept : fields_(std::move(fields)) {}

    // Each getter overwrites out with the held pointer, so the caller and the record point at the
    // same object.
    void GetModelKey(CZorPtr<IZorBlockInteger>& out) override { out = fields_.modelKey; }
    void GetSourceIdentity(CZorPtr<IZorBlockInteger>& out) override { out = fields_.sourceIdentity; }
    void GetSources(CZorPtr<IZorAcStdSourceFactory>& out) override { out = fields_.sources; }
    void GetAtomicConfig(CZorPtr<IQmrtAtomicConfig>& out) override { out = fields_.config; }
    void GetPreviousResults(CZorPtr<IQmrtAtomicResults>& out) override { out = fields_.previousResults; }
    uint8_t GetRunFlag() override { return fields_.runFlag; }

private:
    ~CQmrtTestAtomicInput() override = default;

    const QmrtTestAtomicFields fields_;
};

// Elements of atomicInputs that do not query to IQmrtAtomicInput are passed over by the driver's
// Poster rather than rejected here.
struct QmrtTestProjectFields {
    CZorPtr<IZorBlockInteger> identity;
    // IQmrtAtomicInput elements.
    CZorPtr<IZorArray> atomicInputs;
    CZorPtr<IZorString> name;
    uint8_t runFlag = 0;
    CZorPtr<IQmrtProjectConfig> config;
    CZorPtr<IQmrtProjectResults> previousResults;
};

class CQmrtTestProjectInput final : public CZorBaseImpl<CZorObject, IQmrtProjectInput> {
public:
    // Built from scratch by the driver each time it re-posts, with only previousResults changed
    // from the input it copies.
    explicit CQmrtTestProjectInput(QmrtTestProjectFields fields) noexcept : fields_(std::move(fields)) {}

    void GetIdentity(CZorPtr<IZorBlockInteger>& out) override { out = fields_.identity; }
    void GetProjectConfig(CZorPtr<IQmrtProjectConfig>& out) override { out = fields_.config; }
    void GetAtomicInputs(CZorPtr<IZorArray>& out) override { out = fields_.atomicInputs; }
    void GetName(CZorPtr<IZorString>& out) override { out = fields_.name; }
    void GetPreviousResults(CZorPtr<IQmrtProjectResults>& out) override { out = fields_.previousResults; }
    uint8_t GetRunFlag() override { return fields_.runFlag; }

private:
    ~CQmrtTestProjectInput() override = default;

    const QmrtTestProjectFields fields_;
};

// hasResults is a plain flag; nothing checks it against whether projectInput carries previous
// results.
struct QmrtTestTradingFields {
    CZorPtr<IQmrtProjectInput> projectInput;
    CZorPtr<IZorAcStdSourceFactory> sources;
    // IQmrtSymbolPortItem elements.
    CZorPtr<IZorArray> portItems;
    CZorPtr<IQmrtTradingConfig> tradingConfig;
    // What HasProjectResults answers: whether the strategy has results.
    bool hasResults = false;
};

class CQmrtTestTradingInput final : public CZorBaseImpl<CZorObject, IQmrtTradingInput> {
public:
    explicit CQmrtTestTradingInput(QmrtTestTradingFields fields) noexcept : fields_(std::move(fields)) {}

    void GetProjectInput(CZorPtr<IQmrtProjectInput>& out) override { out = fields_.projectInput; }
    void GetTradingConfig(CZorPtr<IQmrtTradingConfig>& out) override { out = fields_.tradingConfig; }
    void GetSources(CZorPtr<IZorAcStdSourceFactory>& out) override { out = fields_.sources; }
    void GetPortItems(CZorPtr<IZorArray>& out) override { out = fields_.portItems; }
    bool HasProjectResults() override { return fields_.hasResults; }

private:
    ~CQmrtTestTradingInput() override = default;

    const QmrtTestTradingFields fields_;
};
