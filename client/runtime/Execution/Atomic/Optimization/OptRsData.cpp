/*
 * Turns a fit-mode reply's sums into immutable maps keyed by variable Id: a gradient map and, when
 * second derivatives are given, a map of full rows, so that readers look sums up by Id and in
 * either pair order. The constructor builds and freezes both maps once; the getters only read
 * them.
 */
#include "client/runtime/Execution/Atomic/Optimization/OptRsData.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Values/Reals.h"

#include <utility>

namespace {

CZorPtr<IZorBase> RealOf(double value)
{
    return CZorPtr<IZorBase>(ZorNew<CZorReal>(value)->AsBase());
}

// A key that is absent, or whose value is no real, reads as 0.
double ValueIn(IZorObjectMap* map, IZorBase* key)
{
    CZorPtr<IZorBase> found;
    map->Get(found, key, nullptr);
    const auto real = CZorPtr<IZorReal>::Query(found);
    return real ? real->GetValue() : 0.0;
}

} // namespace

CQmrtOptRsData::CQmrtOptRsData(const std::vector<CZorPtr<IZorString>>& ids, double weight, double weightedSquares,
                               const std::vector<double>* gradient, const std::vector<double>* second)
    : weight_(weight), weightedSquares_(weightedSquares)
{
    // With no gradient neither map is built, so both getters trace and return 0; a second triangle
    // passed alone is ignored.
    if (!gradient)
        return;
    const uint64_t n = ids.size();
    XZorObjectMap::Builder g;
    XZorObjectMap::New(g);
    for (uint64_t i = 0; i < n; ++i)
        g->Set(ids[i].Get(), RealOf(i < gradient->size() ? (*gradient)[i] : 0.0).Get());
    XZorObjectMap::Freeze(g, gradient_);
    if (!second)
        return;
    // Both triangles read the one sum of the pair.
    const auto sum = [&](uint64_t i, uint64_t j) {
        if (i > j)
            std::swap(i, j);
        const uint64_t at = QmrtUpperIndex(i, j, n);
        return at < second->size() ? (*second)[at] : 0.0;
    };
    XZorObjectMap::Builder rows;
    XZorObjectMap::New(rows);
    for (uint64_t i = 0; i < n; ++i) {
        XZorObjectMap::Builder row;
        XZorObjectMap::New(row);
        for (uint64_t j = 0; j < n; ++j)
            row->Set(ids[j].Get(), RealOf(sum(i, j)).Get());
        CZorPtr<IZorObjectMap> frozen;
        XZorObjectMap::Freeze(row, frozen);
        rows->Set(ids[i].Get(), frozen.Get());
    }
    XZorObjectMap::Freeze(rows, second_);
}

double CQmrtOptRsData::GetGradient(IZorString* id)
{
    if (!gradient_) {
        ZOR_TRACE();
        return 0.0;
    }
    return ValueIn(gradient_.Get(), id);
}

double CQmrtOptRsData::GetSecondDerivative(IZorString* a, IZorString* b)
{
    if (!second_) {
        ZOR_TRACE();
        return 0.0;
    }
    CZorPtr<IZorBase> found;
    second_->Get(found, a, nullptr);
    const auto row = CZorPtr<IZorObjectMap>::Query(found);
    return row ? ValueIn(row.Get(), b) : 0.0;
}
