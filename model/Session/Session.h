// The session: the working state of one compiled model. The two
// placeholders the runtime sets (the current date and symbol), the generic
// and real optimization variables the model declares, the counter that
// separates cache contexts and, while a compile pass runs, the model's
// resolution map are all reached through it.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Sets/Map/IntegerMapInterfaces.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/AcClass.h"
#include "math/ac/Functions/Structures/Date/DatePrimitives/DateProxy/AcDateProxy.h"
#include "math/ac/Functions/Structures/String/StringPrimitives/StringProxy/AcStringProxy.h"
#include "math/ac/Resolution/ResolutionInterfaces.h"
#include "model/Cache/ContextCache.h"
#include "model/Cache/ItemCache.h"
#include "model/TimeSeries/AcTimeSeries.h"
#include "project/storage/Environment/ExecutionEnvironment.h"

#include <cstdint>
#include <vector>

// On what a value depends; the same bits key the context caches and say
// which of them a change invalidates.
using QmcxDependencyFlags = uint64_t;

namespace QmcxDependsOn {
inline constexpr QmcxDependencyFlags kDate = 1;
inline constexpr QmcxDependencyFlags kSymbol = 2;
inline constexpr QmcxDependencyFlags kCounter = 4;
inline constexpr QmcxDependencyFlags kRealVariables = 0x8000;
} // namespace QmcxDependsOn

struct IQmcxSession : IZorBase {
    ZOR_INTERFACE(IQmcxSession, IZorBase, 0x80863996b15effd0)

    // The index (from 0) of the generic variable id for this pass: the one
    // recorded when id was declared before, else the previous pass's, else a
    // random draw. A declaration that repeats id with another count, mean or
    // deviation, and a count of 0, fail. index may be null.
    [[nodiscard]] virtual CZorPtr<IZorRc> GetGenericVariable(IZorString* id, uint64_t count, double indexMean,
                                                             double indexDeviation, uint64_t* index) = 0;
    // New arrays of the recorded IQmcxDiscreteVariable and IQmcxRealVariable
    // objects, in declaration order.
    virtual void GetGenericVariables(CZorPtr<IZorArray>& out) = 0;
    virtual void GetRealVariables(CZorPtr<IZorArray>& out) = 0;
    // The real-variable map itself, Id to IQmcxRealVariable, for the code
    // that declares and removes real variables.
    virtual void GetRealVariableMap(CZorPtr<IZorObjectMapV>& out) = 0;
    // The memo of the item that keyObject identifies (structurally equal key
    // objects share one; null gets a new one every time), showing what it
    // holds for the current context as far as flags say the item depends on
    // it. An item that depends on the date, the symbol and the real
    // variables at once gets a cache that keeps nothing.
    virtual void GetItemCache(CZorPtr<IQmcxItemCache>& out, IZorBase* keyObject, QmcxDependencyFlags flags) = 0;
    // Called after what the flags stand for has changed: the caches that
    // depend on it show the memos of the new context. Memos of earlier
    // contexts stay, except after new real-variable values, which discard
    // every memo made with the old ones.
    virtual void Invalidate(QmcxDependencyFlags changed) = 0;
    virtual void GetDateProxy(CZorPtr<IZorAcDateProxy>& out) = 0;
    // The same proxy, borrowed: it lives as long as the session. For the
    // per-point readers and writers of the date, which would otherwise
    // count a reference for every point.
    virtual IZorAcDateProxy* DateProxy() noexcept = 0;
    virtual void GetSymbolProxy(CZorPtr<IZorAcStringProxy>& out) = 0;
    virtual uint64_t GetCounter() = 0;
    // Invalidates what depends on the counter.
    virtual void SetCounter(uint64_t value) = 0;
    // The date, symbol and real-variable bits of what the function reads;
    // the counter bit is for callers that know they depend on it.
    virtual QmcxDependencyFlags GetDependencyFlags(IZorBase* function) = 0;
    virtual bool IsHistoryGenerator() = 0;
    // Binds one of the model's input procedures, each called with Symbol:
    // kind 0 StockPriceTimeSeries (the procedure and the series of the
    // symbol placeholder), 1 StockVolumeTimeSeries (the procedure), 2
    // QuotesTimeSeries (the series). A kind bound already stays. With
    // optional, a name the model does not define binds nothing and succeeds.
    [[nodiscard]] virtual CZorPtr<IZorRc> ResolveInputSeries(int32_t kind, bool optional) = 0;
    // The price and volume series of the stock the arguments name, from the
    // model's procedures called with them; a null out is not wanted. Without
    // a volume procedure the volume series stays null. Only while a compile
    // pass runs: the procedures go with it.
    [[nodiscard]] virtual CZorPtr<IZorRc> GetStockSeries(IZorObjectMap* arguments, CZorPtr<IQmcxAcTimeSeries>* price,
                                                         CZorPtr<IQmcxAcTimeSeries>* volume) = 0;
    // Drops everything that may hold the session in turn; afterwards the
    // session is only released.
    virtual void ReleaseAll() = 0;
};

class CQmcxSession final : public CZorBaseImpl<CZorObject, IQmcxSession> {
public:
    static constexpr uint64_t kClassId = 0xf88e2bf7b6a7c6cc;

    // environment is kept as IQmxxInterface and previousAssignment (Id to
    // IZorInteger index) as IZorObjectMap, each when it answers. The project
    // configuration is accepted for the runtime's sake and not used here.
    CQmcxSession(IZorBase* environment, IZorBase* previousAssignment, IZorBase* projectConfig,
                 bool historyGenerator);

    uint64_t GetClassId() override { return kClassId; }

    [[nodiscard]] CZorPtr<IZorRc> GetGenericVariable(IZorString* id, uint64_t count, double indexMean,
                                                     double indexDeviation, uint64_t* index) override;
    void GetGenericVariables(CZorPtr<IZorArray>& out) override;
    void GetRealVariables(CZorPtr<IZorArray>& out) override;
    void GetRealVariableMap(CZorPtr<IZorObjectMapV>& out) override { out = realVariables_; }
    void GetItemCache(CZorPtr<IQmcxItemCache>& out, IZorBase* keyObject, QmcxDependencyFlags flags) override;
    void Invalidate(QmcxDependencyFlags changed) override;
    void GetDateProxy(CZorPtr<IZorAcDateProxy>& out) override { out = dateProxy_; }
    IZorAcDateProxy* DateProxy() noexcept override { return dateProxy_.Get(); }
    void GetSymbolProxy(CZorPtr<IZorAcStringProxy>& out) override { out = symbolProxy_; }
    uint64_t GetCounter() override { return counter_; }
    void SetCounter(uint64_t value) override;
    QmcxDependencyFlags GetDependencyFlags(IZorBase* function) override;
    bool IsHistoryGenerator() override { return historyGenerator_; }
    [[nodiscard]] CZorPtr<IZorRc> ResolveInputSeries(int32_t kind, bool optional) override;
    [[nodiscard]] CZorPtr<IZorRc> GetStockSeries(IZorObjectMap* arguments, CZorPtr<IQmcxAcTimeSeries>* price,
                                                 CZorPtr<IQmcxAcTimeSeries>* volume) override;
    void ReleaseAll() override;

    // A history-generator run's own price source, installed before the
    // model is resolved; the model's StockPriceTimeSeries is then not used.
    void InstallPriceSource(IZorAcProcedurePointer* procedure, IQmcxAcTimeSeries* series);
    void GetStockPriceSeries(CZorPtr<IQmcxAcTimeSeries>& out) { out = stockPriceSeries_; }
    void GetQuotesSeries(CZorPtr<IQmcxAcTimeSeries>& out) { out = quotesSeries_; }

    // The model's name space, from the moment the facade has registered the
    // library's names in it until the compile pass is over.
    void SetResolutionMap(IZorAcResolutionMap* map) { resolutionMap_.Assign(map); }
    void GetResolutionMap(CZorPtr<IZorAcResolutionMap>& out) { out = resolutionMap_; }
    // What only the compile pass needs: the resolution map and the input
    // procedures. The variables, placeholders, counter and bound series stay.
    void EndPass();

    // A random index below count: one normal deviate of (mean, deviation)
    // from a generator seeded with machine entropy, limited to 0 .. count - 1
    // before it is truncated toward zero (a NaN deviate gives 0).
    static uint64_t DrawInitialIndex(uint64_t count, double mean, double deviation);
    // The deviate's limiting and truncation alone.
    static uint64_t LimitIndex(double deviate, uint64_t count) noexcept;

    // The text that tells contexts apart as far as flags go: "\", then the
    // current date's local time to the millisecond and "A\" (date), the
    // current symbol and "S\" (symbol), the counter's low 32 bits and "D\"
    // (counter). A date or symbol that cannot be had leaves its part empty.
    CZorPtr<IZorString> MakeContextKey(QmcxDependencyFlags flags);

private:
    ~CQmcxSession() override = default;

    // Forgets every memo, then the caches themselves: memos may hold
    // functions that hold the session.
    void ReleaseCaches();

    CZorPtr<IQmxxInterface> environment_;
    CZorPtr<IZorObjectMap> previousAssignment_;
    CZorPtr<IZorObjectMapV> genericVariables_;
    CZorPtr<IZorObjectMapV> realVariables_;
    CZorPtr<IZorAcDateProxy> dateProxy_;
    CZorPtr<IZorAcStringProxy> symbolProxy_;
    uint64_t counter_ = 0;
    // Flags to IQmcxContextCache, and the same flags in ascending order,
    // the order in which Invalidate walks them.
    CZorPtr<IZorIntegerMapV> contextCaches_;
    std::vector<QmcxDependencyFlags> contextFlags_;
    CZorPtr<IZorAcResolutionMap> resolutionMap_;
    CZorPtr<IZorAcProcedurePointer> priceProcedure_;
    CZorPtr<IZorAcProcedurePointer> volumeProcedure_;
    CZorPtr<IQmcxAcTimeSeries> stockPriceSeries_;
    CZorPtr<IQmcxAcTimeSeries> quotesSeries_;
    const bool historyGenerator_;
};
