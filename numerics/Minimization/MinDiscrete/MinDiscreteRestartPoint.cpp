/*
 * Holds a snapshot of a discrete search: its visited map, its local-minima map and its current
 * point, all copied when the object is built. Serialize writes them in the order current, visited,
 * local minima, and Load reads them back in that same order. Evaluated and excluded counts come
 * from ZorLabCountVisited, which CZorLabMinDiscrete::GetCounts also uses.
 */
#include "numerics/Minimization/MinDiscrete/MinDiscreteRestartPoint.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Values/Blocks/BlockBuilders.h"

#include <cstdint>
#include <utility>

namespace {

void CopyMap(IZorObjectMap* source, CZorPtr<IZorObjectMap>& out)
{
    XZorObjectMap::Builder b;
    XZorObjectMap::New(b);
    XZorObjectMap::AddAll(b, source);
    XZorObjectMap::Freeze(b, out);
}

} // namespace

// An entry counts as evaluated when its value is non-null and as excluded otherwise. A null map
// gives zero for both, and a null out-pointer is skipped.
void ZorLabCountVisited(IZorObjectMap* visited, uint64_t* evaluated, uint64_t* excluded)
{
    uint64_t withValue = 0;
    uint64_t without = 0;
    if (visited) {
        CZorPtr<IZorObjectMapCursor> cursor;
        visited->NewCursor(cursor);
        while (cursor && cursor->Next()) {
            CZorPtr<IZorBase> value;
            cursor->GetValue(value);
            if (value)
                ++withValue;
            else
                ++without;
        }
    }
    if (evaluated)
        *evaluated = withValue;
    if (excluded)
        *excluded = without;
}

// A null current leaves current_ null, which Serialize writes as is and Load accepts.
CZorLabMinDiscreteRestartPoint::CZorLabMinDiscreteRestartPoint(IZorObjectMap* visited, IZorBlockInteger* current,
                                                               IZorObjectMap* localMinima)
{
    CopyMap(visited, visited_);
    CopyMap(localMinima, localMinima_);
    if (current) {
        XZorBlockInteger::Builder b;
        XZorBlockInteger::Copy(b, current);
        XZorBlockInteger::Freeze(b, current_);
    }
}

uint64_t CZorLabMinDiscreteRestartPoint::GetEvaluatedCount()
{
    uint64_t evaluated = 0;
    ZorLabCountVisited(visited_.Get(), &evaluated, nullptr);
    return evaluated;
}

uint64_t CZorLabMinDiscreteRestartPoint::GetExcludedCount()
{
    uint64_t excluded = 0;
    ZorLabCountVisited(visited_.Get(), nullptr, &excluded);
    return excluded;
}

// The write order must match the read order in Load, or the objects would be queried as the wrong
// types.
CZorPtr<IZorRc> CZorLabMinDiscreteRestartPoint::Serialize(IZorDataStreamO& out)
{
    if (auto rc = out.WriteObject(current_.Get()))
        return ZorRcStack(0x64eb8aabe5d5fc4b, rc);
    if (auto rc = out.WriteObject(visited_.Get()))
        return ZorRcStack(0x7ff030231dc4aa85, rc);
    if (auto rc = out.WriteObject(localMinima_.Get()))
        return ZorRcStack(0x4ae77b023e644756, rc);
    return nullptr;
}

// Only the current point may be null. A missing visited or local-minima map, or an object of the
// wrong type in any of the three places, fails with ZorErrBadData.
CZorPtr<IZorRc> CZorLabMinDiscreteRestartPoint::Load(IZorDataStreamI& in, IZorIntegerMap* registry,
                                                     CZorPtr<IZorBase>& out)
{
    const auto point = ZorNew<CZorLabMinDiscreteRestartPoint>();
    CZorPtr<IZorBase> read;
    if (auto rc = in.ReadObject(registry, read))
        return ZorRcStack(0xcc9c1e5125e83f50, rc);
    if (read) {
        point->current_.QueryFrom(read);
        if (!point->current_) {
            ZOR_TRACE();
            return ZorRcNew(0x27fc24657632d964, ZorErrBadData);
        }
    }
    if (auto rc = in.ReadObject(registry, read))
        return ZorRcStack(0xaf02c2c61f31f07c, rc);
    point->visited_.QueryFrom(read);
    if (!point->visited_) {
        ZOR_TRACE();
        return ZorRcNew(0xd4fdb132dda911da, ZorErrBadData);
    }
    if (auto rc = in.ReadObject(registry, read))
        return ZorRcStack(0x62e68e096487725a, rc);
    point->localMinima_.QueryFrom(read);
    if (!point->localMinima_) {
        ZOR_TRACE();
        return ZorRcNew(0x30d9d0999f3c8af0, ZorErrBadData);
    }
    // The pointer is cast to IZorDataStreamable first, so out receives that base of the new
    // restart point.
    out.Assign(static_cast<IZorDataStreamable*>(point.Get()));
    return nullptr;
}
