/*
 * Gives each distinct node structure a dense class number, then ranks those classes in the order
 * structural comparison gives them. ClassOf caches results by object identity. For a new node,
 * Classify first classifies its operands through ClassOf. It then folds the class id, the
 * structural hash and the operand classes into a bucket key, and compares only against bucket
 * members that agree on all three. ZorAcStructureRanks::Build walks the classes by number,
 * inserting each into an ordered set and giving it a rank between its neighbours. Find then
 * answers comparisons between classified, ranked nodes by rank, so Build must follow all
 * classification.
 */
#include "math/ac/Optimization/BuildVariablesList/AcOptStructureIndex.h"

#include "core/common/Object/Comparable.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"

#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/EvaluationContext.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <limits>

namespace {

// Each call folds value into seed, and each step's result feeds the next, so the final key depends
// on the order operands are folded in.
uint64_t Mix(uint64_t seed, uint64_t value) noexcept
{
    uint64_t z = seed ^ (value + 0x9e3779b97f4a7c15 + (seed << 6) + (seed >> 2));
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    return z ^ (z >> 31);
}

// Objects without IZorClassId get 0 and are still told apart by Compare in Classify.
uint64_t ClassIdOf(IZorBase* object) noexcept
{
    auto* id = static_cast<IZorClassId*>(object->QueryInterface(IZorClassId::kIid));
    return id ? id->GetClassId() : 0;
}

} // namespace

IZorAcFunction* ZorAcStructureIndex::FunctionOf(Class c) const noexcept
{
    return static_cast<IZorAcFunction*>(Representative(c)->QueryInterface(IZorAcFunction::kIid));
}

ZorAcStructureIndex::Class ZorAcStructureIndex::KnownClassOf(IZorBase* object) const
{
    if (!object)
        return kAbsent;
    // Keying on the IZorBase identity lets one object reached through different interfaces find a
    // single entry.
    auto* identity = static_cast<IZorBase*>(object->QueryInterface(IZorBase::kIid));
    const auto known = byNode_.find(identity);
    return known != byNode_.end() ? known->second : kAbsent;
}

ZorAcStructureIndex::Class ZorAcStructureIndex::ClassOf(IZorBase* object)
{
    if (!object)
        return kAbsent;
    auto* identity = static_cast<IZorBase*>(object->QueryInterface(IZorBase::kIid));
    if (const auto known = byNode_.find(identity); known != byNode_.end())
        return known->second;
    // The node is entered only after Classify returns, because classifying its operands inserts
    // into byNode_ as well; held_ keeps the identity alive so its address cannot be reused while
    // it is a key.
    const Class c = Classify(identity);
    byNode_.emplace(identity, c);
    held_.emplace_back(identity);
    return c;
}

ZorAcStructureIndex::Class ZorAcStructureIndex::Classify(IZorBase* identity)
{
    std::vector<Class> operands;
    if (auto* f = static_cast<IZorAcFunction*>(identity->QueryInterface(IZorAcFunction::kIid))) {
        CZorPtr<IZorArray> array;
        f->Operands(array);
        // A function with no operand array gets an empty operand list and is classified like a
        // non-function.
        const uint64_t n = array ? array->GetCount() : 0;
        operands.reserve(n);
        for (uint64_t i = 0; i < n; ++i) {
            CZorPtr<IZorBase> operand;
            array->Get(operand, i);
            operands.push_back(ClassOf(operand.Get()));
        }
    }
    const uint64_t classId = ClassIdOf(identity);
    // For class id 7 and operand classes 3 and 3, the key is Mix(Mix(Mix(7, hash), 3), 3); equal
    // structures land in one bucket.
    uint64_t key = Mix(classId, ZorComparable::Hash(identity));
    for (const Class operand : operands)
        key = Mix(key, operand);

    std::vector<Class>& candidates = byKey_[key];
    for (const Class c : candidates) {
        const Entry& entry = classes_[c];
        // Key collisions are settled here; only candidates with matching class id and operand
        // classes reach Compare.
        if (entry.classId == classId && entry.operands == operands &&
            ZorComparable::Compare(entry.representative.Get(), identity) == 0)
            return c;
    }
    // The class is numbered after those of its operands, which were created in the loop above;
    // Build depends on that order.
    const auto c = static_cast<Class>(classes_.size());
    classes_.push_back(Entry{CZorPtr<IZorBase>(identity), classId, std::move(operands)});
    candidates.push_back(c);
    return c;
}

bool ZorAcStructureRanks::Build()
{
    using Class = ZorAcStructureIndex::Class;
    const Class count = index_.Count();
    // Rank 0 marks a class not yet ranked, and Find refuses it.
    rank_.assign(count, 0);
    for (Class c = 0; c < count; ++c) {
        IZorBase* object = index_.Representative(c);
        // A NaN constant, or one without IZorAcrValue, makes comparison non-transitive, so the
        // whole build is refused.
        if (ClassIdOf(object) == CZorAcrConstant::kClassId) {
            auto* constant = static_cast<IZorAcrValue*>(object->QueryInterface(IZorAcrValue::kIid));
            ZorAcEvaluationContext context;
            if (!constant || std::isnan(constant->Evaluate(context)))
                return false;
        }
    }
    // While the scope lives, comparisons made inside Compare can be answered by Find for classes
    // already ranked.
    const ZorAcKnownOrderScope scope(this);
    const auto before = [this](Class x, Class y) {
        return ZorComparable::Compare(index_.Representative(x), index_.Representative(y)) < 0;
    };
    // The classes ranked so far, in order.
    std::set<Class, decltype(before)> order(before);
    for (Class c = 0; c < count; ++c) {
        // A failed insert means Compare found c equal to a distinct class, which ranks cannot
        // represent.
        const auto [at, added] = order.insert(c);
        if (!added)
            return false;
        // The first class gets below 0 and above max, so its rank is min(max/2, 2^32) = 2^32. A
        // class inserted after it gets 2^33; one inserted before it gets 2^31.
        const uint64_t below = at == order.begin() ? 0 : rank_[*std::prev(at)];
        const auto next = std::next(at);
        const uint64_t above = next == order.end() ? std::numeric_limits<uint64_t>::max() : rank_[*next];
        // With a gap under 2 there is no integer strictly between; c is already in order, so
        // Respread ranks it too.
        if (above - below < 2) {
            Respread(order);
            continue;
        }
        // Room is left behind a class ranked last, where a chain puts most.
        rank_[c] = below + std::min<uint64_t>((above - below) / 2, uint64_t{1} << 32);
    }
    return true;
}

template <class Order>
void ZorAcStructureRanks::Respread(const Order& order)
{
    // For 3 ordered classes, step = max/4, giving ranks step, 2·step and 3·step: all nonzero and
    // evenly apart.
    const uint64_t step = std::numeric_limits<uint64_t>::max() / (order.size() + 1);
    uint64_t rank = 0;
    for (const auto c : order)
        rank_[c] = rank += step;
}

bool ZorAcStructureRanks::Find(IZorBase* a, IZorBase* b, int64_t& order) const
{
    const auto ca = index_.KnownClassOf(a);
    const auto cb = index_.KnownClassOf(b);
    // Objects never classified (kAbsent is beyond the size) or classes still unranked return
    // false, so the caller compares structurally.
    if (ca >= rank_.size() || cb >= rank_.size() || rank_[ca] == 0 || rank_[cb] == 0)
        return false;
    order = ZorComparable::CompareUnsigned(rank_[ca], rank_[cb]);
    return true;
}
