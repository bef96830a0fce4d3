/*
 * Holds a solution's points in an IZorObjectMapV keyed by generic assignment, together with the
 * latest search state and a completed flag. AddPoint files points while the search runs. Complete
 * then drops the search state and the expired points, and IsValid reports whether what remains may
 * be used or needs work. Readers go through ForEachPoint, which walks the map's cursor and skips
 * values that are not points. Copy builds a separate map over the same point objects.
 */
#include "client/runtime/Input/AtomicModel/AtomicSolution/AtomicSolution.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Map/ObjectMap.h"

#include <cstdint>

CQmrtAtomicSolution::CQmrtAtomicSolution()
{
    // A new solution starts with a frozen empty map, so points_ is set from construction on.
    XZorObjectMapV::Builder b;
    XZorObjectMapV::New(b);
    XZorObjectMapV::Freeze(b, points_);
}

CZorPtr<IQmrtAtomicSolution> CQmrtAtomicSolution::Copy()
{
    const auto copy = ZorNew<CQmrtAtomicSolution>();
    XZorObjectMap::Builder b;
    XZorObjectMapV::New(b);
    // Only the map entries are copied; the points themselves are shared, so a latch set through
    // one solution shows in both.
    XZorObjectMap::AddAll(b, points_.Get());
    XZorObjectMapV::Freeze(b, copy->points_);
    copy->searchState_ = searchState_;
    copy->completed_ = completed_;
    return CZorPtr<IQmrtAtomicSolution>(copy.Get());
}

template <class Visit>
void CQmrtAtomicSolution::ForEachPoint(Visit visit)
{
    CZorPtr<IZorObjectMapCursor> cursor;
    points_->NewCursor(cursor);
    while (cursor && cursor->Next()) {
        CZorPtr<IZorBase> value;
        cursor->GetValue(value);
        const auto point = CZorPtr<IQmrtAtomicPoint>::Query(value);
        if (!point) {
            ZOR_TRACE();
            continue;
        }
        if (!visit(point))
            return;
    }
}

uint64_t CQmrtAtomicSolution::CountLivePoints()
{
    uint64_t live = 0;
    ForEachPoint([&](const CZorPtr<IQmrtAtomicPoint>& point) {
        if (!point->IsExpired())
            ++live;
        return true;
    });
    return live;
}

void CQmrtAtomicSolution::GetPointKeys(CZorPtr<IZorArray>& out)
{
    XZorArray::Builder b;
    XZorArray::New(b);
    CZorPtr<IZorObjectMapCursor> cursor;
    points_->NewCursor(cursor);
    while (cursor && cursor->Next()) {
        CZorPtr<IZorBase> key;
        cursor->GetKey(key);
        XZorArray::Append(b, key.Get());
    }
    XZorArray::Freeze(b, out);
}

void CQmrtAtomicSolution::GetBestPoint(CZorPtr<IQmrtAtomicPoint>& out)
{
    out.Reset();
    ForEachPoint([&](const CZorPtr<IQmrtAtomicPoint>& point) {
        // The strict > keeps the first of equal means: for means 0.4, 0.6 and 0.6 the second point
        // wins.
        if (!out || point->GetMean() > out->GetMean())
            out = point;
        return true;
    });
}

void CQmrtAtomicSolution::GetPoint(IZorObjectMap* key, CZorPtr<IQmrtAtomicPoint>& out)
{
    CZorPtr<IZorBase> value;
    points_->Get(value, key, nullptr);
    out = CZorPtr<IQmrtAtomicPoint>::Query(value);
}

void CQmrtAtomicSolution::AddPoint(IQmrtAtomicPoint* point, IZorBase* searchState)
{
    if (!point) {
        ZOR_TRACE();
        return;
    }
    CZorPtr<IZorObjectMap> key;
    point->GetGenericAssignment(key);
    if (!key) {
        CZorPtr<IZorObjectMap> empty;
        XZorObjectMap::Builder b;
        XZorObjectMap::New(b);
        XZorObjectMap::Freeze(b, empty);
        bool taken = false;
        CZorPtr<IZorBase> present;
        points_->Get(present, empty.Get(), &taken);
        if (taken) {
            ZOR_TRACE();
            key = empty;
        }
    }
    // A point filed under a key that is already present replaces the earlier one.
    points_->Set(key.Get(), point);
    // The search state is replaced on every add; an object that is not IZorDataStreamable becomes
    // null.
    searchState_ = CZorPtr<IZorDataStreamable>::Query(searchState);
}

void CQmrtAtomicSolution::Complete()
{
    completed_ = true;
    searchState_.Reset();
    // Keys are gathered before any Remove, so the removals do not run under a live cursor over the
    // same map.
    CZorPtr<IZorArray> keys;
    GetPointKeys(keys);
    for (uint64_t i = 0; i < keys->GetCount(); ++i) {
        CZorPtr<IZorBase> key;
        keys->Get(key, i);
        CZorPtr<IZorBase> value;
        points_->Get(value, key.Get(), nullptr);
        const auto point = CZorPtr<IQmrtAtomicPoint>::Query(value);
        if (point && point->IsExpired())
            points_->Remove(key.Get());
    }
}

bool CQmrtAtomicSolution::IsValid(bool* needsWork)
{
    if (!completed_) {
        if (needsWork)
            *needsWork = true;
        return false;
    }
    bool work = false;
    bool valid = true;
    ForEachPoint([&](const CZorPtr<IQmrtAtomicPoint>& point) {
        if (point->IsExpired()) {
            work = true;
            valid = false;
            // An expired point settles the answer, so the walk stops there. A point that is only
            // due asks for work but leaves the solution valid: one due point among live ones gives
            // true with needsWork set.
            return false;
        }
        if (point->IsDue())
            work = true;
        return true;
    });
    if (needsWork)
        *needsWork = work;
    return valid;
}
