/*
 * Keeps a per-thread table of results of node operations, keyed by an operation number and the
 * identities of a node and up to two arguments. Nested ZorAcNodeMemo objects share the table
 * through a depth count, and the outermost one empties it when it is destroyed. Each entry holds
 * references to its keyed objects and its result, so none of those addresses can be reused by
 * another object while the entry exists.
 */
#include "math/ac/Functions/NodeMemo.h"

#include <cstddef>
#include <unordered_map>
#include <utility>

namespace {

struct Key {
    uint64_t operation;
    IZorBase* node;
    IZorBase* first;
    IZorBase* second;

    bool operator==(const Key&) const = default;
};

struct KeyHash {
    size_t operator()(const Key& key) const noexcept
    {
        // The operation and the three identities are mixed in one after another with an xor and a
        // multiply, and the high bits are then folded into the low bits.
        uint64_t h = key.operation;
        for (const IZorBase* p : {key.node, key.first, key.second})
            h = (h ^ reinterpret_cast<uintptr_t>(p)) * 0x100000001b3;
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

struct Entry {
    // Held so that no keyed object dies and leaves its address to another.
    CZorPtr<IZorBase> node;
    CZorPtr<IZorBase> first;
    CZorPtr<IZorBase> second;
    CZorPtr<IZorBase> result;
};

struct ThreadMemo {
    uint64_t depth = 0;
    std::unordered_map<Key, Entry, KeyHash> table;
};

thread_local ThreadMemo tMemo;

// Keys are built from the IZorBase that each object returns from QueryInterface, so pointers to
// different interfaces of one object give one key. A null pointer stays null.
IZorBase* Identity(IZorBase* p) noexcept
{
    return p ? static_cast<IZorBase*>(p->QueryInterface(IZorBase::kIid)) : nullptr;
}

Key MakeKey(uint64_t operation, IZorBase* node, IZorBase* first, IZorBase* second) noexcept
{
    return Key{operation, Identity(node), Identity(first), Identity(second)};
}

} // namespace

ZorAcNodeMemo::ZorAcNodeMemo() noexcept
{
    // Constructing a memo only raises the depth; every memo on the thread shares the same table.
    ++tMemo.depth;
}

ZorAcNodeMemo::~ZorAcNodeMemo()
{
    // Only the last memo to close empties the table. Inner memos leave their entries in place for
    // the outer call.
    if (--tMemo.depth != 0)
        return;
    // Moved out first: releasing the entries may destroy whole trees, and
    // the memo must already be empty should anything in them look.
    auto table = std::move(tMemo.table);
    tMemo.table.clear();
}

bool ZorAcNodeMemo::Find(uint64_t operation, IZorBase* node, IZorBase* first, IZorBase* second,
                         CZorPtr<IZorBase>& out) const
{
    const auto found = tMemo.table.find(MakeKey(operation, node, first, second));
    if (found == tMemo.table.end())
        return false;
    // A kept null result is also found, so true with a null out means a memoized empty result,
    // unlike false.
    out = found->second.result;
    return true;
}

void ZorAcNodeMemo::Keep(uint64_t operation, IZorBase* node, IZorBase* first, IZorBase* second, IZorBase* result)
{
    const Key key = MakeKey(operation, node, first, second);
    // The entry holds references to the identities, not to the pointers passed in.
    Entry entry{CZorPtr<IZorBase>(key.node), CZorPtr<IZorBase>(key.first), CZorPtr<IZorBase>(key.second),
                CZorPtr<IZorBase>(result)};
    // A second Keep for the same key replaces the earlier entry.
    tMemo.table.insert_or_assign(key, std::move(entry));
}

uint64_t ZorAcNodeMemo::KeptCount() noexcept
{
    return tMemo.table.size();
}
