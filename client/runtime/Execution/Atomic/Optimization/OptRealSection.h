// One section of an optimization's history on one worker: the model compiled
// on the worker's thread, evaluated over every stock symbol and every day of
// the section for the real-variable values of each evaluate call. The model,
// and with it the output values cached per symbol, lives as long as the
// section.
#pragma once

#include "client/runtime/Execution/Atomic/Optimization/OptOutValues.h"
#include "client/runtime/Input/Config/ProjectConfig.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "core/common/Values/String.h"
#include "math/ac/Interface/SourceFactory/AcSourceFactory.h"
#include "model/Interface/ModelInterface.h"
#include "project/storage/Environment/BreakFlag.h"
#include "project/storage/Environment/ExecutionEnvironment.h"

#include <cstdint>

class CQmrtOptRsAccumulator;

struct IQmrtOptRealSection : IZorBase {
    ZOR_INTERFACE(IQmrtOptRealSection, IZorBase, 0xffaa1282a83b3b1f)

    // Compiles the model; the sources and the generic assignment are let go
    // whatever the outcome.
    [[nodiscard]] virtual CZorPtr<IZorRc> Open() = 0;
    // values: real-variable Id → IZorReal. result is emptied first; on
    // success it holds an IQmrtOptRsData (fit) or the date map of run
    // records (data). After a failed open the open's failure is returned.
    [[nodiscard]] virtual CZorPtr<IZorRc> Evaluate(IZorObjectMap* values, uint64_t order, bool fit,
                                                   CZorPtr<IZorBase>& result) = 0;
};

struct QmrtOptRealSectionParams {
    CZorPtr<IQmxxBreakFlag> breakFlag;
    CZorPtr<IQmxxInterface> environment;
    CZorPtr<IQmrtProjectConfig> projectConfig;
    // Null for none.
    CZorPtr<IZorObjectMap> genericAssignment;
    CZorPtr<IZorAcStdSourceFactory> sources;
    // Microseconds since 2000-01-01 00:00 UTC, both ends included.
    int64_t start = 0;
    int64_t end = 0;
    uint64_t cacheCounter = 0;
};

class CQmrtOptRealSection final : public CZorBaseImpl<CZorObject, IQmrtOptRealSection> {
public:
    static constexpr uint64_t kClassId = 0xf22fbf14f7479485;
    // The output values' item in the model's item cache.
    static constexpr char16_t kOutputValuesItem[] = u"OptOutValuesC62914BA8326E";

    explicit CQmrtOptRealSection(QmrtOptRealSectionParams params);

    uint64_t GetClassId() override { return kClassId; }

    [[nodiscard]] CZorPtr<IZorRc> Open() override;
    [[nodiscard]] CZorPtr<IZorRc> Evaluate(IZorObjectMap* values, uint64_t order, bool fit,
                                           CZorPtr<IZorBase>& result) override;

    // The output values of the model's current symbol: computed from its
    // price series once per symbol and cache counter and kept, with a
    // failure, in the model's item cache. out is set only on success.
    [[nodiscard]] CZorPtr<IZorRc> GetOutputValues(IZorString* symbol, CZorPtr<IQmrtOptOutValues>& out);

private:
    // The model first.
    ~CQmrtOptRealSection() override;

    // Adds the symbol's output values, up to the section's end, to the
    // evaluation's accumulator; a missing symbol is traced and skipped.
    [[nodiscard]] CZorPtr<IZorRc> AccumulateSymbol(IZorString* symbol, CQmrtOptRsAccumulator& accumulator);

    QmrtOptRealSectionParams params_;
    CZorPtr<IQmcxInterface> model_;
    CZorPtr<IZorRc> openFailure_;
    const CZorPtr<IZorString> outputValuesItem_;
};
