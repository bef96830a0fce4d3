/*
 * Runs the caller-driven discrete search. Run binds the function for one call, and Search reads
 * the ranges, then loops: it draws a start point, probes it and descends until some step leaves a
 * point in pending_, the point whose value the caller must supply. Values come back through
 * SetValue into visited_, so the next Run replays the same steps and Lookup now answers them from
 * the map. Restart points carry visited_, localMinima_ and current_ from one search to the next,
 * and GetBest, GetCounts and GetLocalMinima only read those maps.
 */
#include "numerics/Minimization/MinDiscrete/MinDiscrete.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "core/common/Values/Reals.h"
#include "numerics/Minimization/MinDiscrete/MinDiscreteIndex.h"
#include "numerics/Minimization/MinDiscrete/MinDiscreteRestartPoint.h"

#include <cstdint>
#include <vector>

namespace {

// Builds a new mutable map filled with the entries of the given map; the constructor passes null
// when there is no restart point.
void NewMapV(IZorObjectMap* entries, CZorPtr<IZorObjectMapV>& out)
{
    XZorObjectMapV::Builder b;
    XZorObjectMapV::New(b);
    XZorObjectMap::AddAll(b, entries);
    XZorObjectMapV::Freeze(b, out);
}

} // namespace

CZorLabMinDiscrete::CZorLabMinDiscrete(IZorBase* restart)
{
    IZorObjectMap* minima = nullptr;
    IZorObjectMap* visited = nullptr;
    if (restart) {
        const auto id = CZorPtr<IZorClassId>::Query(restart);
        // The class id is checked before the dynamic_cast, so only an object reporting the restart
        // point's id is converted; anything else is traced, and both maps start empty with no
        // current point.
        auto* point = id && id->GetClassId() == CZorLabMinDiscreteRestartPoint::kClassId
                          ? dynamic_cast<CZorLabMinDiscreteRestartPoint*>(CZorObject::FromClassId(id.Get()))
                          : nullptr;
        if (point) {
            minima = point->LocalMinima();
            visited = point->Visited();
            current_.Assign(point->Current());
        } else {
            ZOR_TRACE();
        }
    }
    // Both maps are new maps built from the restart point's entries, so what this search adds does
    // not reach the restart point.
    NewMapV(minima, localMinima_);
    NewMapV(visited, visited_);
}

// Freezes the indices into an integer block of the same length, used as a point and as a visited_
// key.
CZorPtr<IZorBlockInteger> CZorLabMinDiscrete::NewPoint(const std::vector<int64_t>& indices)
{
    XZorBlockInteger::Builder b;
    XZorBlockInteger::New(b, indices.size());
    for (uint64_t i = 0; i < indices.size(); ++i)
        b->Set(i, indices[i]);
    CZorPtr<IZorBlockInteger> point;
    XZorBlockInteger::Freeze(b, point);
    return point;
}

// The ranges are read again on every Run because function_ is bound per call; indices_ is resized
// to n_ and zeroed for StepIndices.
void CZorLabMinDiscrete::ReadRanges()
{
    n_ = function_->GetCount();
    ranges_.assign(n_, ZorLabMinDiscreteRange{});
    for (uint64_t i = 0; i < n_; ++i)
        function_->GetRange(i, ranges_[i]);
    indices_.assign(n_, 0);
}

// A point is valid when its length is n_, each index lies in its inclusive [lo, hi], and the
// function does not exclude it. For ranges [0,5] and [0,5], the point (3,6) fails on its second
// index before IsExcluded is asked.
bool CZorLabMinDiscrete::IsValid(IZorBlockInteger* point)
{
    if (!function_) {
        ZOR_TRACE();
        return false;
    }
    if (!point)
        return false;
    if (point->GetCount() != n_) {
        ZOR_TRACE();
        return false;
    }
    for (uint64_t i = 0; i < n_; ++i) {
        const int64_t v = point->Get(i);
        if (v < ranges_[i].lo || v > ranges_[i].hi)
            return false;
    }
    return !function_->IsExcluded(point);
}

// A visited point holding a real value is answered from the map. An unvisited valid point becomes
// pending_, which makes Search return at once. A visited entry without a real value goes on to the
// validity check.
CZorPtr<IZorRc> CZorLabMinDiscrete::Lookup(IZorBlockInteger* point, Looked& looked)
{
    looked = {};
    // The search asks for one point at a time.
    if (pending_)
        ZOR_TRACE();
    CZorPtr<IZorBase> stored;
    visited_->Get(stored, point, nullptr);
    if (const auto real = CZorPtr<IZorReal>::Query(stored)) {
        looked.value = real->GetValue();
        looked.known = true;
        return nullptr;
    }
    if (IsValid(point)) {
        pending_.Assign(point);
        return nullptr;
    }
    // A point the search relied on is no longer allowed.
    ZOR_TRACE();
    return ZorRcNew(0x5eca475be8f660c2, ZorErrInvalidCall);
}

// Each pass of the outer loop reuses current_ if it survived from an earlier Run or a restart, and
// draws a new one otherwise. It then alternates Probe and Descend until a point goes pending, a
// minimum is confirmed or no move is made.
CZorPtr<IZorRc> CZorLabMinDiscrete::Search()
{
    // The caller has delivered the pending point's value, or will be asked again.
    pending_.Reset();
    if (!function_)
        return nullptr;
    ReadRanges();
    if (n_ == 0)
        return nullptr;
    while (!pending_) {
        if (!current_) {
            bool found = false;
            if (auto rc = DrawStart(found))
                return ZorRcStack(0x1aa3bd4991b2b308, rc);
            // When no new start point is found, the search ends and Run hands back a null point.
            if (!found)
                return nullptr;
            if (!current_) {
                ZOR_TRACE();
                return nullptr;
            }
        }
        for (;;) {
            bool isMinimum = false;
            if (auto rc = Probe(isMinimum))
                return ZorRcStack(0x48867e6680a63356, rc);
            if (pending_)
                return nullptr;
            if (isMinimum)
                break;
            bool moved = false;
            if (auto rc = Descend(moved))
                return ZorRcStack(0x7facc8eca7ad03a2, rc);
            if (pending_)
                return nullptr;
            if (!moved) {
                ZOR_TRACE();
                break;
            }
        }
        // The next pass draws a new start point.
        current_.Reset();
    }
    return nullptr;
}

// function_ is cleared after Search, so the raw pointer is not kept past the call; point gets
// pending_, which is null once the search has ended.
CZorPtr<IZorRc> CZorLabMinDiscrete::Run(IZorLabMinDiscreteFunction* function, CZorPtr<IZorBlockInteger>& point)
{
    point.Reset();
    function_ = function;
    const CZorPtr<IZorRc> rc = Search();
    function_ = nullptr;
    if (rc)
        return ZorRcStack(0x1abb1dbf29ff2199, rc);
    point = pending_;
    return nullptr;
}

CZorPtr<IZorRc> CZorLabMinDiscrete::RunBatch(IZorLabMinDiscreteFunction* function, CZorPtr<IZorArray>& points)
{
    points.Reset();
    CZorPtr<IZorBlockInteger> point;
    if (auto rc = Run(function, point))
        return rc;
    XZorArray::Builder b;
    XZorArray::NewSized(b, 1);
    b->Set(0, point.Get());
    XZorArray::Freeze(b, points);
    return nullptr;
}

// The sizes are multiplied in unsigned arithmetic and wrap modulo 2^64. For ranges [0,9] and
// [-2,2] the result is 10 x 5 = 50. A full int64 range wraps to size 0, which is traced, and a
// size of 2^63 or more is traced as well.
uint64_t CZorLabMinDiscrete::GetGridSize(IZorLabMinDiscreteFunction* function)
{
    if (!function) {
        ZOR_TRACE();
        return 0;
    }
    uint64_t grid = 1;
    const uint64_t n = function->GetCount();
    for (uint64_t i = 0; i < n; ++i) {
        ZorLabMinDiscreteRange range;
        function->GetRange(i, range);
        const uint64_t size = XZorLabMinDiscreteIndex::Size(range.lo, range.hi);
        if (size == 0 || static_cast<int64_t>(size) < 0)
            ZOR_TRACE();
        grid *= size;
    }
    return grid;
}

void CZorLabMinDiscrete::GetCounts(uint64_t* evaluated, uint64_t* excluded)
{
    ZorLabCountVisited(visited_.Get(), evaluated, excluded);
}

// The value is stored as a real, so Lookup and GetBest can find it by querying for IZorReal.
CZorPtr<IZorRc> CZorLabMinDiscrete::SetValue(IZorBlockInteger* point, double value)
{
    if (!point) {
        ZOR_TRACE();
        return nullptr;
    }
    // A copy of the library's own class, whatever block the caller passed,
    // so that the key compares by content with the minimizer's points.
    XZorBlockInteger::Builder b;
    XZorBlockInteger::Copy(b, point);
    CZorPtr<IZorBlockInteger> key;
    XZorBlockInteger::Freeze(b, key);
    const auto real = ZorNew<CZorReal>(value);
    visited_->Set(key.Get(), static_cast<IZorRealV*>(real.Get()));
    return nullptr;
}

// Scans every visited entry and skips those without a real value. The strict < keeps the first
// smallest value in cursor order.
bool CZorLabMinDiscrete::GetBest(CZorPtr<IZorBlockInteger>& point, double& value)
{
    point.Reset();
    value = 0.0;
    CZorPtr<IZorBase> bestKey;
    double best = 0.0;
    bool have = false;
    CZorPtr<IZorObjectMapCursor> cursor;
    visited_->NewCursor(cursor);
    while (cursor && cursor->Next()) {
        CZorPtr<IZorBase> stored;
        cursor->GetValue(stored);
        const auto real = CZorPtr<IZorReal>::Query(stored);
        if (!real)
            continue;
        if (!have || real->GetValue() < best) {
            cursor->GetKey(bestKey);
            best = real->GetValue();
            have = true;
        }
    }
    if (!have)
        return false;
    const auto key = CZorPtr<IZorBlockInteger>::Query(bestKey);
    if (!key) {
        ZOR_TRACE();
        return false;
    }
    point = key;
    value = best;
    return true;
}

void CZorLabMinDiscrete::GetLocalMinima(CZorPtr<IZorObjectMap>& out)
{
    out.Assign(localMinima_.Get());
}

// The restart point copies visited_, current_ and localMinima_, so the search can go on without
// changing it.
void CZorLabMinDiscrete::GetRestartPoint(CZorPtr<IZorDataStreamable>& out)
{
    const auto point = ZorNew<CZorLabMinDiscreteRestartPoint>(visited_.Get(), current_.Get(), localMinima_.Get());
    out.Assign(static_cast<IZorDataStreamable*>(point.Get()));
}
