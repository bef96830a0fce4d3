// Structural classes of the nodes of a set of trees, found by identity.
//
// The optimizer keys its counts by structure and substitutes by structure.
// Comparing two unequal nodes of one class on a shared chain walks them level
// by level down to where they part, and the additive structural hashes of a
// chain whose every level holds the level below twice stop telling levels
// apart beyond 64 of them, so neither an ordered map nor a hash table keeps a
// pass linear. Here a node's class is found from its class id, its hash and
// the classes of its operands, which are classified first: only nodes that
// agree on all three are compared, and the comparisons share one memo, so a
// comparison of equal nodes stops at operands already found equal.
//
// This relies on what structural comparison promises: equal structures hash
// alike, and equal nodes have equal operands.
#pragma once

#include "core/common/Object/Interfaces.h"
#include "core/common/Object/Ptr.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/CompareMemo.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class ZorAcStructureIndex {
public:
    using Class = uint32_t;
    // The class of an absent object.
    static constexpr Class kAbsent = UINT32_MAX;

    // The class of the object, made when it is the first of its structure.
    // Objects that are not functions are classified by class id, hash and
    // comparison alone.
    Class ClassOf(IZorBase* object);
    // The first object met of the class (its IZorBase identity); held as long
    // as the index lives.
    IZorBase* Representative(Class c) const noexcept { return classes_[c].representative.Get(); }
    // The representative as a function, or null when it is none.
    IZorAcFunction* FunctionOf(Class c) const noexcept;
    // How many classes there are; they are numbered from 0, every class
    // after the classes of its operands.
    Class Count() const noexcept { return static_cast<Class>(classes_.size()); }
    // The class of an object already classified (by identity), else kAbsent.
    Class KnownClassOf(IZorBase* object) const;

private:
    struct Entry {
        CZorPtr<IZorBase> representative;
        uint64_t classId;
        std::vector<Class> operands;
    };

    Class Classify(IZorBase* identity);

    ZorAcCompareMemo compareMemo_;
    std::vector<Entry> classes_;
    std::unordered_map<uint64_t, std::vector<Class>> byKey_;
    // Keyed by identity; the held objects keep their addresses from being
    // reused while the index lives.
    std::unordered_map<IZorBase*, Class> byNode_;
    std::vector<CZorPtr<IZorBase>> held_;
};

// The classes of an index ranked in the order ZorComparable::Compare gives
// their representatives, so that a sort of candidates compares two of them
// by rank instead of walking both down to where they part: on a chain that
// walk is as long as the chain. The classes are ranked in their own order,
// operands first, each by a binary search among those ranked before it, in
// which every comparison of operands is answered by rank (ZorAcKnownOrder).
//
// Ranks stand for the comparison only where it is a strict total order of
// the classes, which it is unless a constant is NaN (NaN is neither below,
// above nor equal to anything, so a comparison through it is not
// transitive). Build refuses those indexes, and any two distinct classes
// found equal, and the caller then compares as before.
class ZorAcStructureRanks final : public ZorAcKnownOrder {
public:
    explicit ZorAcStructureRanks(const ZorAcStructureIndex& index) noexcept : index_(index) {}

    // False when the classes cannot be ranked; the ranks are then unusable.
    bool Build();
    bool Find(IZorBase* a, IZorBase* b, int64_t& order) const override;

private:
    // Spreads the ranks of the classes in order evenly over the range.
    template <class Order>
    void Respread(const Order& order);

    const ZorAcStructureIndex& index_;
    // Per class; 0 while it is not ranked.
    std::vector<uint64_t> rank_;
};
