/*
 * Keeps the session's variable bookkeeping and lifetime. Each generic variable is recorded once
 * per id in an ordered map, and its index is taken from the previous assignment or drawn from a
 * normal distribution. Real variables live in a second ordered map that GetDependencyFlags walks
 * to find which placeholders and variables a function reads. SetCounter re-keys the caches through
 * Invalidate. EndPass drops what only a compile pass needs, and ReleaseAll also drops the bound
 * series, caches, previous assignment and both variable maps; after that GetGenericVariable fails
 * with an internal code.
 */
#include "model/Session/Session.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Map/IntegerMap.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Random/NormalRand.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Optimization/AcOptimization.h"
#include "model/Interface/ModelErrors.h"
#include "model/Optimization/DiscreteVariable.h"
#include "model/Session/OrderedObjectMap.h"

#include <cstdint>

namespace {

// Where a generic variable is refused: no choices, or declared again with
// another parameter.
constexpr uint64_t kNoChoicesSite = 0xcd23230c6a0a718f;
constexpr uint64_t kOtherCountSite = 0xc4a10a773294d09a;
constexpr uint64_t kOtherIndexMeanSite = 0x7ab3065fa93ed026;
constexpr uint64_t kOtherIndexDeviationSite = 0x67644ae88d8eec9a;

// The map's values in its order; no map gives an empty array.
void ValuesOf(IZorObjectMap* map, CZorPtr<IZorArray>& out)
{
    XZorArray::Builder b;
    // The array is sized from the count, and the cursor fills places 0, 1, ... in map order. This
    // is the declaration order, because both maps are CQmcxOrderedObjectMap.
    XZorArray::NewSized(b, map ? map->GetCount() : 0);
    CZorPtr<IZorObjectMapCursor> cursor;
    if (map)
        map->NewCursor(cursor);
    for (uint64_t i = 0; cursor && cursor->Next(); ++i) {
        CZorPtr<IZorBase> value;
        cursor->GetValue(value);
        b->Set(i, value.Get());
    }
    XZorArray::Freeze(b, out);
}

} // namespace

// The third argument is not used. Both variable maps are ordered maps, so GetGenericVariables and
// GetRealVariables list the variables in declaration order.
CQmcxSession::CQmcxSession(IZorBase* environment, IZorBase* previousAssignment, IZorBase*, bool historyGenerator)
    : genericVariables_(ZorNew<CQmcxOrderedObjectMap>()),
      realVariables_(ZorNew<CQmcxOrderedObjectMap>()),
      dateProxy_(ZorNew<CZorAcDateProxy>(u"_CurrentDate")),
      symbolProxy_(ZorNew<CZorAcStringProxy>(u"_CurrentSymbol")),
      contextCaches_(ZorNew<CZorIntegerMapV>()),
      historyGenerator_(historyGenerator)
{
    // QueryFrom leaves the member null when the object does not answer the interface, and every
    // later use tests it.
    environment_.QueryFrom(environment);
    previousAssignment_.QueryFrom(previousAssignment);
}

CZorPtr<IZorRc> CQmcxSession::GetGenericVariable(IZorString* id, uint64_t count, double indexMean,
                                                 double indexDeviation, uint64_t* index)
{
    const char16_t* name = id ? id->GetText() : nullptr;
    // A count of 0 is refused before the map is touched, so nothing is recorded for id.
    if (count == 0)
        return ZorAccRcNew(kNoChoicesSite, ZorAccErrorCode::kInvalidArgumentValue, name);
    if (!genericVariables_) {
        ZOR_TRACE();
        return ZorAccRcNew(ZOR_SITE("Session.cpp:GenericVariableAfterRelease"), ZorAccErrorCode::kInternal, name);
    }

    CZorPtr<IZorBase> recorded;
    bool found = false;
    // The lookup is by id itself, and a null id is a key like any other.
    genericVariables_->Get(recorded, id, &found);
    if (found) {
        const auto variable = CZorPtr<IQmcxDiscreteVariable>::Query(recorded);
        if (!variable) {
            ZOR_TRACE();
            return ZorAccRcNew(ZOR_SITE("Session.cpp:GenericVariableNotRecorded"), ZorAccErrorCode::kInternal, name);
        }
        // Exact equality: a NaN parameter never repeats itself.
        if (variable->GetCount() != count)
            return ZorAccRcNew(kOtherCountSite, QmcxCodeVariableRedefinition, name);
        if (!(variable->GetIndexMean() == indexMean))
            return ZorAccRcNew(kOtherIndexMeanSite, QmcxCodeVariableRedefinition, name);
        if (!(variable->GetIndexDeviation() == indexDeviation))
            return ZorAccRcNew(kOtherIndexDeviationSite, QmcxCodeVariableRedefinition, name);
        if (index)
            *index = variable->GetIndex();
        return nullptr;
    }

    uint64_t chosen = 0;
    CZorPtr<IZorBase> previous;
    if (previousAssignment_)
        previousAssignment_->Get(previous, id, nullptr);
    // Only an IZorInteger counts as a previous choice; anything else, or no entry at all, leads to
    // a fresh draw.
    if (const auto kept = CZorPtr<IZorInteger>::Query(previous)) {
        chosen = static_cast<uint64_t>(kept->GetValue());
        if (chosen >= count) {
            // The model now offers fewer candidates than the choice assumed.
            ZOR_TRACE();
            // For example, a kept choice of 7 with count 5 becomes 4.
            chosen = count - 1;
        }
    } else {
        chosen = DrawInitialIndex(count, indexMean, indexDeviation);
    }
    const auto variable = ZorNew<CQmcxDiscreteVariable>(id, count, indexMean, indexDeviation, chosen);
    // Recording the variable makes later declarations of id in this session return the same index,
    // and it places the variable last in the map's order.
    genericVariables_->Set(id, static_cast<IQmcxDiscreteVariable*>(variable.Get()));
    if (index)
        *index = chosen;
    return nullptr;
}

void CQmcxSession::GetGenericVariables(CZorPtr<IZorArray>& out)
{
    ValuesOf(genericVariables_.Get(), out);
}

void CQmcxSession::GetRealVariables(CZorPtr<IZorArray>& out)
{
    ValuesOf(realVariables_.Get(), out);
}

void CQmcxSession::SetCounter(uint64_t value)
{
    counter_ = value;
    // Only the caches whose flags include kCounter get a new key.
    Invalidate(QmcxDependsOn::kCounter);
}

QmcxDependencyFlags CQmcxSession::GetDependencyFlags(IZorBase* function)
{
    const auto f = CZorPtr<IZorAcFunction>::Query(function);
    if (!f)
        return 0;
    QmcxDependencyFlags flags = 0;
    if (FunctionDependsOn(f.Get(), dateProxy_.Get()))
        flags |= QmcxDependsOn::kDate;
    if (FunctionDependsOn(f.Get(), symbolProxy_.Get()))
        flags |= QmcxDependsOn::kSymbol;
    CZorPtr<IZorObjectMapCursor> cursor;
    if (realVariables_)
        realVariables_->NewCursor(cursor);
    // One real variable read by the function is enough to set the bit, so the walk stops at the
    // first match.
    while (cursor && cursor->Next()) {
        CZorPtr<IZorBase> value;
        cursor->GetValue(value);
        const auto variable = CZorPtr<IZorAcFunction>::Query(value);
        if (!variable) {
            // A value that is not a function is skipped and cannot set the bit.
            ZOR_TRACE();
            continue;
        }
        if (FunctionDependsOn(f.Get(), variable.Get())) {
            flags |= QmcxDependsOn::kRealVariables;
            break;
        }
    }
    return flags;
}

void CQmcxSession::EndPass()
{
    // The resolution map and both procedures are dropped. The bound series, the variables, the
    // proxies and the counter stay.
    resolutionMap_.Reset();
    priceProcedure_.Reset();
    volumeProcedure_.Reset();
}

void CQmcxSession::ReleaseAll()
{
    // The memos are cleared through ReleaseCaches before the variable maps are reset. After this,
    // GetItemCache and Invalidate find no caches and act accordingly.
    EndPass();
    stockPriceSeries_.Reset();
    quotesSeries_.Reset();
    ReleaseCaches();
    previousAssignment_.Reset();
    genericVariables_.Reset();
    realVariables_.Reset();
}

uint64_t CQmcxSession::DrawInitialIndex(uint64_t count, double mean, double deviation)
{
    // This guard is only reached through direct calls, because GetGenericVariable already refuses
    // a count of 0.
    if (count == 0) {
        ZOR_TRACE();
        return 0;
    }
    XZorNormalRand normal;
    normal.Init(mean, deviation);
    return LimitIndex(normal.Next(), count);
}

uint64_t CQmcxSession::LimitIndex(double deviate, uint64_t count) noexcept
{
    // Limited while still a double: a huge, infinite or NaN deviate has no
    // integer to truncate to.
    if (count == 0 || !(deviate > 0))
        return 0;
    // With count 5, a deviate of 3.7 gives 3, 9.2 gives 4, and -0.5 or NaN gives 0. With count 1
    // every deviate gives 0.
    if (deviate >= static_cast<double>(count - 1))
        return count - 1;
    return static_cast<uint64_t>(deviate);
}
