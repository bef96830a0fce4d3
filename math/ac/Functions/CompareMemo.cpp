#include "math/ac/Functions/CompareMemo.h"

#include "core/common/Object/Ptr.h"

#include <cstddef>
#include <unordered_map>
#include <utility>

namespace {

struct Key {
    IZorBase* a;
    IZorBase* b;

    bool operator==(const Key&) const = default;
};

struct KeyHash {
    size_t operator()(const Key& key) const noexcept
    {
        const uint64_t h = (reinterpret_cast<uintptr_t>(key.a) * 0x9e3779b97f4a7c15) ^ reinterpret_cast<uintptr_t>(key.b);
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

// Held so that neither object dies and leaves its address to another.
struct Entry {
    CZorPtr<IZorBase> a;
    CZorPtr<IZorBase> b;
};

struct ThreadMemo {
    uint64_t depth = 0;
    std::unordered_map<Key, Entry, KeyHash> table;
};

thread_local ThreadMemo tMemo;
thread_local const ZorAcKnownOrder* tKnownOrder = nullptr;

} // namespace

ZorAcCompareMemo::ZorAcCompareMemo() noexcept : outermost_(tMemo.depth++ == 0) {}

ZorAcCompareMemo::~ZorAcCompareMemo()
{
    if (--tMemo.depth != 0)
        return;
    // Moved out first: releasing the entries may destroy whole trees, and a
    // comparison made by a destructor must find the memo empty.
    auto table = std::move(tMemo.table);
    tMemo.table.clear();
}

bool ZorAcCompareMemo::FoundEqual(IZorBase* a, IZorBase* b) const
{
    return !tMemo.table.empty() && tMemo.table.contains(Key{a, b});
}

void ZorAcCompareMemo::KeepEqual(IZorBase* a, IZorBase* b)
{
    tMemo.table.try_emplace(Key{a, b}, Entry{CZorPtr<IZorBase>(a), CZorPtr<IZorBase>(b)});
}

uint64_t ZorAcCompareMemo::KeptCount() noexcept
{
    return tMemo.table.size();
}

ZorAcKnownOrderScope::ZorAcKnownOrderScope(const ZorAcKnownOrder* order) noexcept : previous_(tKnownOrder)
{
    tKnownOrder = order;
}

ZorAcKnownOrderScope::~ZorAcKnownOrderScope() { tKnownOrder = previous_; }

const ZorAcKnownOrder* ZorAcKnownOrderScope::Current() noexcept { return tKnownOrder; }
