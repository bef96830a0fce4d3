// CZorStnStorage: the keyed object store that holds a project. The store
// holds its live keys, keys hold their objects and objects hold the keys they
// refer to; Clear, run by the destructor, breaks those cycles.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Sets/Map/IntegerMapInterfaces.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "core/common/Values/Random/RandomGenerator.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "project/storage/Storage/StorageInterfaces.h"

#include <cstdint>
#include <unordered_set>

class CZorStnStorage final : public CZorBaseImpl<CZorObject, IZorStnStorage, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0x20c14f98419bb34c;
    static constexpr uint64_t kMagic = 0x6877621d525eace9;
    static constexpr uint64_t kTrailer = 0x1fb2cd4d194342a2;
    static constexpr uint64_t kIdentityCount = 8;
    static constexpr uint64_t kFirstCounterId = 11;
    // From here on new ids are drawn at random; the counter stops short of
    // the top of the range so that random draws rarely meet a counter id.
    static constexpr uint64_t kCounterLimit = 0xe000000000000000;

    // A new store: the root key without an object, an identity of eight
    // draws of the generator, the counter at 11.
    explicit CZorStnStorage(CZorPtr<IZorRandomGenerator> generator);
    // A store over keys read from a stream; the generator is used for random ids only.
    CZorStnStorage(CZorPtr<IZorIntegerMapV> keys, uint64_t nextKeyId, CZorPtr<IZorBlockInteger> identity,
                   CZorPtr<IZorRandomGenerator> generator);

    uint64_t GetClassId() override { return kClassId; }

    [[nodiscard]] CZorPtr<IZorRc> GetRootKey(CZorPtr<IZorStnKey>& out) override;
    [[nodiscard]] CZorPtr<IZorRc> NewKey(CZorPtr<IZorStnKey>& out) override;
    [[nodiscard]] CZorPtr<IZorRc> DetachKey(IZorBase* key) override;
    void Clear() override;
    uint64_t GetKeyCount() override;
    void GetIdentity(CZorPtr<IZorBlockInteger>& out) override { out = identity_; }
    [[nodiscard]] CZorPtr<IZorRc> WriteKeyList(IZorArray* keys, IZorDataStreamO& out) override;
    [[nodiscard]] CZorPtr<IZorRc> ReadKeyList(IZorDataStreamI& in, IZorIntegerMap* registry,
                                              CZorPtr<IZorIntegerMap>& outRegistry, CZorPtr<IZorArray>* newKeys,
                                              CZorPtr<IZorStxKeyCollector>& collector, bool* sameStorage) override;
    void FindKeyByText(CZorPtr<IZorStnKey>& out, const char16_t* text) override;
    void FindKey(CZorPtr<IZorStnKey>& out, uint64_t id) override;
    void ForgetDetachedId(uint64_t id) override;
    void ReattachKey(IZorStnKey* key) override;
    void MarkIdDetached(uint64_t id) override;

    // Magic, identity, key count, counter, the key ids, one object per key,
    // trailer.
    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    // Reads a stored body into a new store; nothing is handed out on failure.
    [[nodiscard]] static CZorPtr<IZorRc> ReadFromStream(IZorDataStreamI& in, IZorIntegerMap* registry,
                                                        CZorPtr<IZorStnStorage>& out);
    // The loader's entry: ReadFromStream, handed out as IZorStnStorage.
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CZorStnStorage() override;

    bool IsTaken(uint64_t id);

    CZorPtr<IZorIntegerMapV> keys_;
    // Ids of detached keys that are still alive.
    std::unordered_set<uint64_t> detached_;
    CZorPtr<IZorRandomGenerator> generator_;
    CZorPtr<IZorBlockInteger> identity_;
    uint64_t nextKeyId_ = kFirstCounterId;
    bool cleared_ = false;
};

// A new store whose generator is seeded with machine entropy, so that its
// identity differs from every other store's.
void ZorStnCreateStorage(CZorPtr<IZorStnStorage>& out);

// A registry holding the store's own loader, to be joined with the
// application's registry before a project file is read.
void ZorStnGetStorageLoaders(CZorPtr<IZorIntegerMap>& out);

// A generator seeded with machine entropy.
void ZorStnNewEntropyGenerator(CZorPtr<IZorRandomGenerator>& out);
