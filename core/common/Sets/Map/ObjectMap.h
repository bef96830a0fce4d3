// The object map: CZorObjectMap, handed over frozen as IZorObjectMap and
// changed only by its builder; CZorObjectMapV, which also answers
// IZorObjectMapV; and their cursor. A key's bucket comes from the key's own
// hash (a null key lives in bucket 0) and entries within a bucket follow
// ZorComparable::Compare, so key classes must hash alike whatever compares
// equal. Buckets grow and shrink as the integer map's do.
#pragma once

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Sets/Map/MapTable.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "core/common/Serialization/Stream.h"

#include <cstdint>

struct ZorObjectMapTraits {
    struct Entry {
        IZorBase* key;
        IZorBase* value;
    };
    using Key = IZorBase*;

    static uint64_t BucketOf(IZorBase* key, uint64_t buckets) noexcept
    {
        if (!key)
            return 0;
        // Every object answers IZorComparable; the traced fallback covers the
        // ones that might not.
        if (auto* comparable = static_cast<IZorComparable*>(key->QueryInterface(IZorComparable::kIid)))
            return comparable->Hash() % buckets;
        return ZorComparable::Hash(key) % buckets;
    }
    static int64_t Order(const Entry& entry, IZorBase* key) noexcept { return ZorComparable::Compare(entry.key, key); }
    static IZorBase* KeyOf(const Entry& entry) noexcept { return entry.key; }
    static void Release(Entry& entry) noexcept
    {
        IZorBase* key = entry.key;
        IZorBase* value = entry.value;
        entry = {};
        if (key)
            key->Release();
        if (value)
            value->Release();
    }
};

class CZorObjectMap : public CZorBaseImpl<CZorObject, IZorObjectMapV, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0x4cae81791287c5bd;
    using Entry = ZorObjectMapTraits::Entry;

    // One bucket.
    CZorObjectMap() : CZorObjectMap(1) {}
    // The bucket count a map of requestedSize entries starts with.
    explicit CZorObjectMap(uint64_t requestedSize) : table_(requestedSize) {}

    // Answers IZorObjectMap but not IZorObjectMapV: only its builder changes it.
    void* QueryInterface(uint64_t iid) override;
    uint64_t GetClassId() override { return kClassId; }
    // Class ids, entry counts, sorted key lists, then values key by key.
    int64_t Compare(IZorClassId* other) override;
    // The class id folded with each key's hash by 17 and each value's by 19.
    uint64_t Hash() override;

    void Get(CZorPtr<IZorBase>& out, IZorBase* key, bool* found) override;
    uint64_t GetCount() override { return table_.Count(); }
    void NewCursor(CZorPtr<IZorObjectMapCursor>& out) override;
    bool Set(IZorBase* key, IZorBase* value) override;
    bool Remove(IZorBase* key) override;
    void Clear() override;

    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    // Hands the map out as IZorObjectMap. Keys are hashed again as they are
    // read, so a key whose class hashes differently now still lands where it
    // is found.
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

    // The key objects, sorted by ZorComparable::Compare with the library's
    // quicksort, in a settable array handed out read-only.
    void GetSortedKeys(CZorPtr<IZorArray>& out);

    uint64_t GetBucketCount() const noexcept { return table_.BucketCount(); }
    uint64_t GetBucketSize(uint64_t bucket) const noexcept { return table_.BucketSize(bucket); }
    const Entry* EntryAt(uint64_t bucket, int64_t index) noexcept { return table_.EntryAt(bucket, index); }

protected:
    ~CZorObjectMap() override = default;

    template <class Map, class Interface>
    friend CZorPtr<IZorRc> ZorMapLoad(IZorDataStreamI&, IZorIntegerMap*, CZorPtr<IZorBase>&, uint64_t);

private:
    [[nodiscard]] CZorPtr<IZorRc> ReadBody(IZorDataStreamI& in, IZorIntegerMap* registry);

    ZorMapTable<ZorObjectMapTraits> table_;
};

class CZorObjectMapV final : public CZorObjectMap {
public:
    static constexpr uint64_t kClassId = 0xae77164c;

    using CZorObjectMap::CZorObjectMap;

    void* QueryInterface(uint64_t iid) override;
    uint64_t GetClassId() override { return kClassId; }

    // Hands the map out as IZorObjectMap; the receiver asks for IZorObjectMapV.
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CZorObjectMapV() override = default;
};

class CZorObjectMapCursor final : public CZorBaseImpl<CZorObject, IZorObjectMapCursor> {
public:
    // Shared with the integer map's cursor.
    static constexpr uint64_t kClassId = 0x8158b4cf;

    explicit CZorObjectMapCursor(CZorObjectMap* map) noexcept : map_(map) {}

    uint64_t GetClassId() override { return kClassId; }

    void Reset() override;
    bool Next() override;
    void GetKey(CZorPtr<IZorBase>& out) override;
    void GetValue(CZorPtr<IZorBase>& out) override;

private:
    ~CZorObjectMapCursor() override = default;

    const CZorObjectMap::Entry* Current();

    CZorPtr<CZorObjectMap> map_;
    ZorMapCursorPlace place_;
};

// Builders: a CZorPtr<CZorObjectMap> holding the only reference to a map under
// construction, changed through the map's own Set, Remove and Clear.
struct XZorObjectMap {
    using Builder = CZorPtr<CZorObjectMap>;

    static void New(Builder& b);
    // Every entry of the source in its iteration order; a null source adds nothing.
    static void AddAll(Builder& b, IZorObjectMap* source);
    // out receives the map, the builder becomes null; a null builder is traced.
    static void Freeze(Builder& b, CZorPtr<IZorObjectMap>& out);
};

struct XZorObjectMapV {
    using Builder = XZorObjectMap::Builder;

    static void New(Builder& b);
    // As XZorObjectMap::Freeze; out stays null unless the builder held a CZorObjectMapV.
    static void Freeze(Builder& b, CZorPtr<IZorObjectMapV>& out);
};
