// Maps from object keys to objects: keys are the same key when
// ZorComparable::Compare says 0, and are bucketed by their own hash (a null
// key is a key too). Read interface, changing interface and cursor.
#pragma once

#include "core/common/Object/Interfaces.h"
#include "core/common/Object/Ptr.h"

#include <cstdint>

struct IZorObjectMapCursor;

struct IZorObjectMap : IZorBase {
    ZOR_INTERFACE(IZorObjectMap, IZorBase, 0xbd1d690b)

    // The value under key with a reference for the receiver, or null; found,
    // when given, tells an absent key from one stored with null.
    virtual void Get(CZorPtr<IZorBase>& out, IZorBase* key, bool* found) = 0;
    virtual uint64_t GetCount() = 0;
    virtual void NewCursor(CZorPtr<IZorObjectMapCursor>& out) = 0;
};

struct IZorObjectMapV : IZorObjectMap {
    ZOR_INTERFACE(IZorObjectMapV, IZorObjectMap, 0x516e9a25bc23d125)

    // True when the key was new. For a present key only the value changes:
    // the key object stored first stays.
    virtual bool Set(IZorBase* key, IZorBase* value) = 0;
    virtual bool Remove(IZorBase* key) = 0;
    virtual void Clear() = 0;
};

// Reads the live map, like the integer map's cursor; off an entry both
// getters answer null with a trace.
struct IZorObjectMapCursor : IZorBase {
    ZOR_INTERFACE(IZorObjectMapCursor, IZorBase, 0x3a70afcd)

    virtual void Reset() = 0;
    virtual bool Next() = 0;
    virtual void GetKey(CZorPtr<IZorBase>& out) = 0;
    virtual void GetValue(CZorPtr<IZorBase>& out) = 0;
};
