#include "math/ac/Optimization/BuildVariablesList/AcOptVariablesList.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Arrays/ArrayV.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Sets/Sorting.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Reals.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"
#include "math/ac/Functions/NodeMemo.h"
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/VectorProxy/AcVectorProxy.h"
#include "math/ac/Optimization/AcOptimization.h"

#include <limits>
#include <unordered_map>
#include <utility>

namespace {

uint64_t SaturatingAdd(uint64_t a, uint64_t b) noexcept
{
    const uint64_t sum = a + b;
    return sum < a ? std::numeric_limits<uint64_t>::max() : sum;
}

template <class Visit>
void ForEachOccurrence(IZorObjectMap* map, Visit&& visit)
{
    if (!map)
        return;
    CZorPtr<IZorObjectMapCursor> cursor;
    map->NewCursor(cursor);
    while (cursor->Next()) {
        CZorPtr<IZorBase> key;
        CZorPtr<IZorBase> value;
        cursor->GetKey(key);
        cursor->GetValue(value);
        visit(CZorPtr<IZorAcFunction>::Query(key), ZorAcOccurrenceCount(value.Get()));
    }
}

// The occurrence maps of the nodes met during one count, by node identity:
// on a chain whose levels share their sub-tree each node is counted once
// instead of once per path to it.
class OccurrenceCounter {
public:
    explicit OccurrenceCounter(const ZorAcOptimizationParams& params) : params_(params) {}

    CZorPtr<IZorObjectMap> Count(IZorAcFunction* f)
    {
        auto* identity = static_cast<IZorBase*>(f->QueryInterface(IZorBase::kIid));
        if (const auto found = known_.find(identity); found != known_.end())
            return found->second.map;
        CZorPtr<IZorObjectMap> map = CountAnew(f);
        known_.emplace(identity, Known{CZorPtr<IZorBase>(identity), map});
        return map;
    }

private:
    struct Known {
        CZorPtr<IZorBase> node;  // keeps the address from being reused
        CZorPtr<IZorObjectMap> map;
    };

    CZorPtr<IZorObjectMap> CountAnew(IZorAcFunction* f)
    {
        CZorPtr<IZorArray> operands;
        f->Operands(operands);
        const uint64_t n = operands ? operands->GetCount() : 0;
        if (n == 0)
            return nullptr;
        CZorPtr<IZorArray> bound;
        f->BoundVariables(bound);
        const bool binds = bound && bound->GetCount() > 0;

        XZorObjectMap::Builder builder;
        XZorObjectMap::New(builder);
        for (uint64_t i = 0; i < n; ++i) {
            const auto operand = ZorArrayGetAs<IZorAcFunction>(operands.Get(), i);
            if (!operand) {
                ZOR_TRACE();
                continue;
            }
            if (!IsRegisterCandidate(params_, operand.Get()))
                continue;
            const bool dependent = binds && DependsOnAnyVariable(operand.Get(), bound.Get());
            if (!dependent)
                AddOccurrences(builder.Get(), operand.Get(), 1);
            const CZorPtr<IZorObjectMap> below = Count(operand.Get());
            ForEachOccurrence(below.Get(), [&](const CZorPtr<IZorAcFunction>& s, uint64_t k) {
                if (binds && DependsOnAnyVariable(s.Get(), bound.Get()))
                    return;
                AddOccurrences(builder.Get(), s.Get(), SaturatingAdd(k, dependent ? 1 : 0));
            });
        }
        if (builder->GetCount() == 0)
            return nullptr;
        CZorPtr<IZorObjectMap> map;
        XZorObjectMap::Freeze(builder, map);
        return map;
    }

    const ZorAcOptimizationParams params_;
    std::unordered_map<IZorBase*, Known> known_;
};

// Pairs are [score, sub-function] arrays; comparing them with the operands
// swapped sorts by decreasing score, then decreasing structural order.
int64_t CompareSwapped(IZorArrayM* set, uint64_t i, uint64_t j, void*) noexcept
{
    CZorPtr<IZorBase> a;
    CZorPtr<IZorBase> b;
    set->Get(a, i);
    set->Get(b, j);
    return ZorComparable::Compare(b.Get(), a.Get());
}

} // namespace

bool IsRegisterCandidate(const ZorAcOptimizationParams& params, IZorAcFunction* f)
{
    if (!f || !(f->Cost() > params.CostThreshold))
        return false;
    auto* id = static_cast<IZorClassId*>(f->QueryInterface(IZorClassId::kIid));
    if (!id)
        return true;
    const uint64_t classId = id->GetClassId();
    return classId != CZorAcrProxy::kClassId && classId != CZorAcrConstant::kClassId &&
           classId != CZorAcVectorProxy::kClassId;
}

uint64_t ZorAcOccurrenceCount(IZorBase* box) noexcept
{
    const auto integer = CZorPtr<IZorInteger>::Query(box);
    return integer ? static_cast<uint64_t>(integer->GetValue()) : 0;
}

void AddOccurrences(IZorObjectMapV* map, IZorAcFunction* f, uint64_t k)
{
    if (!map) {
        ZOR_TRACE();
        return;
    }
    CZorPtr<IZorBase> value;
    map->Get(value, f, nullptr);
    auto box = CZorPtr<IZorIntegerV>::Query(value);
    if (!box) {
        box = ZorNew<CZorIntegerV>(0);
        map->Set(f, box.Get());
    }
    box->SetValue(static_cast<int64_t>(SaturatingAdd(static_cast<uint64_t>(box->GetValue()), k)));
}

void CountSubFunctions(const ZorAcOptimizationParams& params, IZorAcFunction* f, CZorPtr<IZorObjectMap>& out)
{
    out = nullptr;
    if (!f)
        return;
    ZorAcNodeMemo memo;
    OccurrenceCounter counter(params);
    out = counter.Count(f);
}

void BuildVariablesList(const ZorAcOptimizationParams& params, IZorArray* list, CZorPtr<IZorArray>& out)
{
    out = nullptr;
    const uint64_t n = list ? list->GetCount() : 0;
    if (n == 0)
        return;
    ZorAcNodeMemo memo;
    OccurrenceCounter counter(params);
    XZorObjectMap::Builder merged;
    XZorObjectMap::New(merged);
    for (uint64_t i = 0; i < n; ++i) {
        const auto element = ZorArrayGetAs<IZorAcFunction>(list, i);
        if (!element)
            continue;
        const CZorPtr<IZorObjectMap> counted = counter.Count(element.Get());
        ForEachOccurrence(counted.Get(), [&](const CZorPtr<IZorAcFunction>& s, uint64_t k) {
            AddOccurrences(merged.Get(), s.Get(), k);
        });
    }
    if (merged->GetCount() == 0)
        return;

    const auto pairs = ZorNew<CZorArrayV>();
    ForEachOccurrence(merged.Get(), [&](const CZorPtr<IZorAcFunction>& s, uint64_t k) {
        if (!s || k <= 1)
            return;
        const double cost = s->Cost();
        if (!(cost > params.CostThreshold))
            return;
        XZorArray::Builder pair;
        XZorArray::NewSized(pair, 2);
        pair->Set(0, ZorNew<CZorReal>((cost - 1) * static_cast<double>(k) + 1)->AsBase());
        pair->Set(1, s.Get());
        CZorPtr<IZorArray> frozen;
        XZorArray::Freeze(pair, frozen);
        pairs->Append(frozen.Get());
    });
    const uint64_t count = pairs->GetCount();
    if (count == 0)
        return;
    if (count > 1)
        XZorSorting_Quick::Sort(pairs.Get(), CompareSwapped, nullptr);

    XZorArray::Builder result;
    XZorArray::NewSized(result, count);
    for (uint64_t i = 0; i < count; ++i) {
        const auto pair = ZorArrayGetAs<IZorArray>(pairs.Get(), i);
        CZorPtr<IZorBase> s;
        pair->Get(s, 1);
        result->Set(i, s.Get());
    }
    XZorArray::Freeze(result, out);
}
