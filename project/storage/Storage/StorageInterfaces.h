// The keyed object storage as its users see it: a store of objects, each held
// by a key with a 64-bit id. Objects refer to each other only through keys, so
// a whole store can be written and read back with its references intact, and
// a removal can be undone by putting the key back.
#pragma once

#include "core/common/Object/Interfaces.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Serialization/Stream.h"

#include <cstdint>

struct IZorArray;
struct IZorBlockInteger;
struct IZorIntegerMap;
struct IZorStnKey;
struct IZorStxKeyCollector;

// The key that holds the root object.
inline constexpr uint64_t ZorStnRootKeyId = 1;
// What a detached key is written as; never the id of a live key.
inline constexpr uint64_t ZorStnDetachedKeyId = 0x00000000FFFFFFF0;
// No free id could be found for a new key.
inline constexpr uint64_t ZorStnErrNoFreeKey = 0xff00061d;

// The storage's operations; IZorStnStorage answers the same table under the
// id its users ask for. A storage and its keys belong to one thread.
struct IZorStxStorage : IZorBase {
    ZOR_INTERFACE(IZorStxStorage, IZorBase, 0x2a95aac1072552bc)

    // The key with id 1; a store read without one gets a new, empty one.
    [[nodiscard]] virtual CZorPtr<IZorRc> GetRootKey(CZorPtr<IZorStnKey>& out) = 0;
    // A key with a fresh id and no object: the counter's next id, random ids
    // once the counter is used up or its id is taken.
    [[nodiscard]] virtual CZorPtr<IZorRc> NewKey(CZorPtr<IZorStnKey>& out) = 0;
    // Takes a key out of the store without destroying it: it keeps its object
    // and its id stays reserved until it is reattached or dies. The root key
    // cannot be detached.
    [[nodiscard]] virtual CZorPtr<IZorRc> DetachKey(IZorBase* key) = 0;
    // Empties every key and forgets all of them; breaks the reference cycles
    // between keys and objects. The destructor runs it.
    virtual void Clear() = 0;
    virtual uint64_t GetKeyCount() = 0;
    // Eight integers that tell this store from any other across copy and paste.
    virtual void GetIdentity(CZorPtr<IZorBlockInteger>& out) = 0;
    // Copy: this store's identity and the ids of the keys in the array.
    [[nodiscard]] virtual CZorPtr<IZorRc> WriteKeyList(IZorArray* keys, IZorDataStreamO& out) = 0;
    // Paste: one new key for each copied id, gathered in a collector that is
    // handed out before anything is read (even when reading fails), so that
    // releasing it undoes an abandoned paste. outRegistry, filled on success,
    // is the given registry plus a key loader that maps copied ids to the new
    // keys; the caller reads the copied objects with it. newKeys and
    // sameStorage may be null.
    [[nodiscard]] virtual CZorPtr<IZorRc> ReadKeyList(IZorDataStreamI& in, IZorIntegerMap* registry,
                                                      CZorPtr<IZorIntegerMap>& outRegistry,
                                                      CZorPtr<IZorArray>* newKeys,
                                                      CZorPtr<IZorStxKeyCollector>& collector,
                                                      bool* sameStorage) = 0;
    // The live key whose id the text names as a decimal number; what the
    // key's ToText gives finds it again. Null when there is none.
    virtual void FindKeyByText(CZorPtr<IZorStnKey>& out, const char16_t* text) = 0;
    virtual void FindKey(CZorPtr<IZorStnKey>& out, uint64_t id) = 0;
    // Frees the id of a detached key that has died.
    virtual void ForgetDetachedId(uint64_t id) = 0;
    // Puts a detached key back under its id.
    virtual void ReattachKey(IZorStnKey* key) = 0;
    // Reserves the id of a key being detached.
    virtual void MarkIdDetached(uint64_t id) = 0;
};

struct IZorStnStorage : IZorStxStorage {
    ZOR_INTERFACE(IZorStnStorage, IZorStxStorage, 0x1f541e67714ea76a)
};
