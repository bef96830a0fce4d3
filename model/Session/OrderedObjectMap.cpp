/*
 * Implements the insertion-ordered object map as a vector of entries searched in order, each entry
 * keeping its key's hash so that the full Compare runs only on entries whose hash matches. Find
 * gives the key's place or the count, and Get, Set and Remove are built on it. The cursor holds a
 * reference to the map and a position one past its current entry, and reads through EntryAt on
 * each access. It therefore sees changes made to the map after it was created.
 */
#include "model/Session/OrderedObjectMap.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"

namespace {

class CQmcxOrderedObjectMapCursor final : public CZorBaseImpl<CZorObject, IZorObjectMapCursor> {
public:
    static constexpr uint64_t kClassId = 0x3d0b6f7e91c4a529;

    explicit CQmcxOrderedObjectMapCursor(CQmcxOrderedObjectMap* map) noexcept : map_(map) {}

    uint64_t GetClassId() override { return kClassId; }

    void Reset() override { next_ = 0; }
    // Past the end, next_ is set to count + 1, so GetKey and GetValue give null. With 2 entries,
    // the calls give true (next_ 1), true (next_ 2), then false with next_ 3, and EntryAt(2) is
    // null.
    bool Next() override
    {
        if (next_ >= map_->GetCount()) {
            next_ = map_->GetCount() + 1;
            return false;
        }
        ++next_;
        return true;
    }
    void GetKey(CZorPtr<IZorBase>& out) override
    {
        const auto* entry = Current();
        out = entry ? entry->key : nullptr;
    }
    void GetValue(CZorPtr<IZorBase>& out) override
    {
        const auto* entry = Current();
        out = entry ? entry->value : nullptr;
    }

private:
    ~CQmcxOrderedObjectMapCursor() override = default;

    const CQmcxOrderedObjectMap::Entry* Current()
    {
        // The entry shown is next_ - 1, and next_ 0 means Next has not yet been called.
        const auto* entry = next_ == 0 ? nullptr : map_->EntryAt(next_ - 1);
        if (!entry)
            ZOR_TRACE();
        return entry;
    }

    CZorPtr<CQmcxOrderedObjectMap> map_;
    // One past the current entry: 0 before the first.
    uint64_t next_ = 0;
};

} // namespace

uint64_t CQmcxOrderedObjectMap::Find(IZorBase* key) const
{
    // The hash is compared first, so Compare runs only for entries with an equal hash. A miss
    // returns entries_.size(), which the callers test with <.
    const uint64_t hash = ZorComparable::Hash(key);
    for (uint64_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].hash == hash && ZorComparable::Compare(entries_[i].key.Get(), key) == 0)
            return i;
    return entries_.size();
}

void CQmcxOrderedObjectMap::Get(CZorPtr<IZorBase>& out, IZorBase* key, bool* found)
{
    const uint64_t at = Find(key);
    const bool present = at < entries_.size();
    out = present ? entries_[at].value : nullptr;
    if (found)
        *found = present;
}

void CQmcxOrderedObjectMap::NewCursor(CZorPtr<IZorObjectMapCursor>& out)
{
    out = ZorNew<CQmcxOrderedObjectMapCursor>(this);
}

bool CQmcxOrderedObjectMap::Set(IZorBase* key, IZorBase* value)
{
    const uint64_t at = Find(key);
    if (at < entries_.size()) {
        entries_[at].value.Assign(value);
        return false;
    }
    // The hash is stored with the entry, so later Finds need not hash stored keys again.
    entries_.push_back({ZorComparable::Hash(key), CZorPtr<IZorBase>(key), CZorPtr<IZorBase>(value)});
    return true;
}

bool CQmcxOrderedObjectMap::Remove(IZorBase* key)
{
    const uint64_t at = Find(key);
    if (at >= entries_.size())
        return false;
    // An open cursor reads by position, so its place now refers to the entry that moved into it.
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    return true;
}
