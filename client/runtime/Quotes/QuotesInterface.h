// CQmquInterface: the quote source of one portfolio calculation. Quotes
// live in one process-wide cache for 25 minutes each, shared by every source
// that exists at the same time, so calculations running at once on several
// procedure threads compute each quote once. The cache goes with the last
// source, and the next source starts empty.
#pragma once

#include "client/runtime/Quotes/Quote.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/DataCache/DataCacheHolder.h"
#include "core/common/Values/String.h"
#include "model/Interface/ModelInterface.h"
#include "project/storage/Environment/ExecutionEnvironment.h"

#include <cstdint>

struct IQmquInterface : IZorBase {
    ZOR_INTERFACE(IQmquInterface, IZorBase, 0xf961a460171a55cb)

    // The caller has made symbol the model's current symbol. out is emptied
    // first and filled on success; a failure is not cached.
    [[nodiscard]] virtual CZorPtr<IZorRc> GetQuote(IZorString* symbol, CZorPtr<IQmquQuote>& out) = 0;
};

// 25 minutes in microseconds, no count limit, stale entries dropped on read.
inline constexpr XZorDataCacheHolder::Params QmquQuoteCacheParams{1'500'000'000, 0, false, true};

class CQmquInterface final : public CZorBaseImpl<CZorObject, IQmquInterface> {
public:
    static constexpr uint64_t kClassId = 0x4b45b355bc837a7;

    // Joins the shared cache; its failure goes to rc, and such a source is
    // of no use.
    CQmquInterface(IZorBase* environment, IZorBase* model, CZorPtr<IZorRc>& rc);

    uint64_t GetClassId() override { return kClassId; }

    [[nodiscard]] CZorPtr<IZorRc> GetQuote(IZorString* symbol, CZorPtr<IQmquQuote>& out) override;

private:
    ~CQmquInterface() override;

    const CZorPtr<IQmxxInterface> environment_;
    const CZorPtr<IQmcxInterface> model_;
    CZorPtr<IZorDataCache> cache_;
};
