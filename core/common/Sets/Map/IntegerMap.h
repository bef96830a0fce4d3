// The integer map: CZorIntegerMap, handed over frozen as IZorIntegerMap and
// changed only by its builder; CZorIntegerMapV, which also answers
// IZorIntegerMapV for holders that keep changing it; and their cursor. The
// stored body lists the buckets as they are, so a map reads back with the
// same bucket count and iteration order.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Sets/Map/IntegerMapInterfaces.h"
#include "core/common/Sets/Map/MapTable.h"
#include "core/common/Serialization/Stream.h"

#include <cstdint>
#include <vector>

struct ZorIntegerMapTraits {
    struct Entry {
        uint64_t key;
        IZorBase* value;
    };
    using Key = uint64_t;

    static uint64_t BucketOf(uint64_t key, uint64_t buckets) noexcept { return key % buckets; }
    static int64_t Order(const Entry& entry, uint64_t key) noexcept
    {
        return entry.key > key ? 1 : (entry.key < key ? -1 : 0);
    }
    static uint64_t KeyOf(const Entry& entry) noexcept { return entry.key; }
    static void Release(Entry& entry) noexcept
    {
        if (IZorBase* value = entry.value) {
            entry.value = nullptr;
            value->Release();
        }
    }
};

class CZorIntegerMap : public CZorBaseImpl<CZorObject, IZorIntegerMapV, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0xb7270b2141ff7af7;
    using Entry = ZorIntegerMapTraits::Entry;

    // One bucket.
    CZorIntegerMap() : CZorIntegerMap(1) {}
    // The bucket count a map of requestedSize entries starts with.
    explicit CZorIntegerMap(uint64_t requestedSize) : table_(requestedSize) {}

    // Answers IZorIntegerMap but not IZorIntegerMapV: only its builder changes it.
    void* QueryInterface(uint64_t iid) override;
    uint64_t GetClassId() override { return kClassId; }
    // Class ids, entry counts, sorted key lists, then values key by key.
    int64_t Compare(IZorClassId* other) override;
    // The class id folded with each key by 171 and each value's hash by 19.
    uint64_t Hash() override;

    void Get(CZorPtr<IZorBase>& out, uint64_t key, bool* found) override;
    uint64_t GetCount() override { return table_.Count(); }
    void NewCursor(CZorPtr<IZorIntegerMapCursor>& out) override;
    bool Set(uint64_t key, IZorBase* value) override;
    bool Remove(uint64_t key) override;
    void Clear() override;

    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    // Hands the map out as IZorIntegerMap.
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

    // One CZorInteger box per key, ascending as signed numbers (so keys of
    // 2^63 and above come first), in a settable array handed out read-only.
    void GetSortedKeys(CZorPtr<IZorArray>& out);

    uint64_t GetBucketCount() const noexcept { return table_.BucketCount(); }
    uint64_t GetBucketSize(uint64_t bucket) const noexcept { return table_.BucketSize(bucket); }
    // The entry at a cursor position, or null when none lies there.
    const Entry* EntryAt(uint64_t bucket, int64_t index) noexcept { return table_.EntryAt(bucket, index); }

protected:
    ~CZorIntegerMap() override = default;

    template <class Map, class Interface>
    friend CZorPtr<IZorRc> ZorMapLoad(IZorDataStreamI&, IZorIntegerMap*, CZorPtr<IZorBase>&, uint64_t);

private:
    [[nodiscard]] CZorPtr<IZorRc> ReadBody(IZorDataStreamI& in, IZorIntegerMap* registry);
    // The keys in the order of the sorted key list.
    std::vector<int64_t> SortedKeys();

    ZorMapTable<ZorIntegerMapTraits> table_;
};

class CZorIntegerMapV final : public CZorIntegerMap {
public:
    static constexpr uint64_t kClassId = 0x297f4a82654fb434;

    using CZorIntegerMap::CZorIntegerMap;

    void* QueryInterface(uint64_t iid) override;
    uint64_t GetClassId() override { return kClassId; }

    // Hands the map out as IZorIntegerMap; the receiver asks for IZorIntegerMapV.
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CZorIntegerMapV() override = default;
};

class CZorIntegerMapCursor final : public CZorBaseImpl<CZorObject, IZorIntegerMapCursor> {
public:
    static constexpr uint64_t kClassId = 0x8158b4cf;

    explicit CZorIntegerMapCursor(CZorIntegerMap* map) noexcept : map_(map) {}

    uint64_t GetClassId() override { return kClassId; }

    void Reset() override;
    bool Next() override;
    uint64_t GetKey() override;
    void GetValue(CZorPtr<IZorBase>& out) override;

private:
    ~CZorIntegerMapCursor() override = default;

    CZorPtr<CZorIntegerMap> map_;
    ZorMapCursorPlace place_;
};

// Builders: a CZorPtr<CZorIntegerMap> holding the only reference to a map under
// construction, changed through the map's own Set, Remove and Clear.
struct XZorIntegerMap {
    using Builder = CZorPtr<CZorIntegerMap>;

    static void New(Builder& b);
    // Every entry of the source in its iteration order; a key the builder
    // holds already takes the source's value. A null source adds nothing.
    static void AddAll(Builder& b, IZorIntegerMap* source);
    // out receives the map, the builder becomes null; a null builder is traced.
    static void Freeze(Builder& b, CZorPtr<IZorIntegerMap>& out);
};

struct XZorIntegerMapV {
    using Builder = XZorIntegerMap::Builder;

    static void New(Builder& b);
    // As XZorIntegerMap::Freeze; out stays null unless the builder held a CZorIntegerMapV.
    static void Freeze(Builder& b, CZorPtr<IZorIntegerMapV>& out);
};
