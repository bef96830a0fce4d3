// The property bag with which stored records stay readable across versions:
// a record writes its fixed fields, then one bag holding every setting that
// was added later or that only some versions know. Unknown ids are carried
// along untouched, so an older reader that saves a record again keeps them.
//
// The bag holds one frozen integer map per kind, always in the order of Map
// below. A kind without entries has no map at all, and a property set to its
// kind's default is a present key holding null, so defaults cost no objects.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Sets/Map/IntegerMapInterfaces.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsInterface.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

class CZorCompatibleParams final
    : public CZorBaseImpl<CZorObject, IZorCompatibleParams, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0x98538ef1e5237ae4;

    // The kinds, in the order in which they are stored and compared.
    enum Map : size_t { kBools, kIntegers, kUnsigned, kReals, kStrings, kObjects, kMapCount };
    using Maps = std::array<CZorPtr<IZorIntegerMap>, kMapCount>;

    // Null maps are absent kinds. The maps must not change any more.
    explicit CZorCompatibleParams(Maps maps) noexcept : maps_(std::move(maps)) {}

    bool GetBool(uint64_t key, bool* value) override;
    bool GetInteger(uint64_t key, int64_t* value) override;
    bool GetUnsigned(uint64_t key, uint64_t* value) override;
    bool GetReal(uint64_t key, double* value) override;
    bool GetString(uint64_t key, CZorPtr<IZorString>* value) override;
    bool GetObject(uint64_t key, CZorPtr<IZorBase>* value) override;
    void GetKeys(CZorPtr<IZorBlockInteger>* bools, CZorPtr<IZorBlockInteger>* integers,
                 CZorPtr<IZorBlockInteger>* unsignedIntegers, CZorPtr<IZorBlockInteger>* reals,
                 CZorPtr<IZorBlockInteger>* strings, CZorPtr<IZorBlockInteger>* objects) override;

    uint64_t GetClassId() override { return kClassId; }
    // Kind by kind; an absent kind sorts before a present one.
    int64_t Compare(IZorClassId* other) override;
    // The class id plus the hashes of the six maps (absent ones as null).
    uint64_t Hash() override;

    // Six counts, each followed by its entries; a stream failure is handed
    // back unchanged, since the record around the bag names the field.
    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    // Hands the bag out as IZorCompatibleParams; unknown ids are kept.
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

    // The map of one kind, null when the kind is absent; no reference added.
    IZorIntegerMap* GetMap(Map kind) const noexcept { return maps_[kind].Get(); }
    // The bag behind any interface of one, or null for other objects.
    static CZorCompatibleParams* FromObject(IZorBase* object) noexcept;

private:
    ~CZorCompatibleParams() override = default;

    // Whether key is present in the map of kind; value gets what it holds.
    bool Lookup(Map kind, uint64_t key, CZorPtr<IZorBase>& value);

    const Maps maps_;
};
