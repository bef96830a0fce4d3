// CQmcxOrderedObjectMap: an object map that keeps its entries in the order
// their keys were first set. The variable lists handed to the runtime are
// walked from it, and the objective's derivatives are paired with those
// lists by position, so the order must not depend on the keys' hashes and
// must stay the same while the map is unchanged.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"

#include <cstdint>
#include <vector>

// Keys are the same key when ZorComparable::Compare says 0; a null key is a
// key too. Compare and Hash are CZorObject's.
class CQmcxOrderedObjectMap final : public CZorBaseImpl<CZorObject, IZorObjectMapV> {
public:
    static constexpr uint64_t kClassId = 0x3d0b6f7e91c4a528;

    CQmcxOrderedObjectMap() = default;

    uint64_t GetClassId() override { return kClassId; }

    void Get(CZorPtr<IZorBase>& out, IZorBase* key, bool* found) override;
    uint64_t GetCount() override { return entries_.size(); }
    // The cursor reads the live map by position.
    void NewCursor(CZorPtr<IZorObjectMapCursor>& out) override;
    // A new key goes last; a present key keeps its place and its first key
    // object, and only its value changes.
    bool Set(IZorBase* key, IZorBase* value) override;
    // The entries after the removed one move up by one place.
    bool Remove(IZorBase* key) override;
    void Clear() override { entries_.clear(); }

    struct Entry {
        uint64_t hash;
        CZorPtr<IZorBase> key;
        CZorPtr<IZorBase> value;
    };
    // The entry at a place, null past the end.
    const Entry* EntryAt(uint64_t index) const noexcept
    {
        return index < entries_.size() ? &entries_[index] : nullptr;
    }

private:
    ~CQmcxOrderedObjectMap() override = default;

    // The place of the key, or the count when it is absent.
    uint64_t Find(IZorBase* key) const;

    std::vector<Entry> entries_;
};
