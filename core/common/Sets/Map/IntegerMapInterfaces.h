// Maps from unsigned 64-bit keys to objects (or null): the read interface every
// holder gets, the changing one for holders meant to change the map, and the
// cursor that walks the entries in bucket order.
#pragma once

#include "core/common/Object/Interfaces.h"
#include "core/common/Object/Ptr.h"

#include <cstdint>

struct IZorIntegerMapCursor;

struct IZorIntegerMap : IZorBase {
    ZOR_INTERFACE(IZorIntegerMap, IZorBase, 0x16d38532)

    // The value under key with a reference for the receiver, or null when the
    // key is absent (or stored with null); found, when given, tells the two apart.
    virtual void Get(CZorPtr<IZorBase>& out, uint64_t key, bool* found) = 0;
    virtual uint64_t GetCount() = 0;
    // A cursor before the first entry; it keeps the map alive.
    virtual void NewCursor(CZorPtr<IZorIntegerMapCursor>& out) = 0;
};

struct IZorIntegerMapV : IZorIntegerMap {
    ZOR_INTERFACE(IZorIntegerMapV, IZorIntegerMap, 0x2440e4bc)

    // True when the key was new; false when it replaced (and released) a value.
    virtual bool Set(uint64_t key, IZorBase* value) = 0;
    // False when the key was absent.
    virtual bool Remove(uint64_t key) = 0;
    virtual void Clear() = 0;
};

// Reads the live map: changing the map while walking leaves the cursor at
// whatever now lies at its position. Off an entry, GetKey answers 0 and
// GetValue null, with a trace.
struct IZorIntegerMapCursor : IZorBase {
    ZOR_INTERFACE(IZorIntegerMapCursor, IZorBase, 0x9efc7fca)

    virtual void Reset() = 0;
    // False once the entries are exhausted, until Reset.
    virtual bool Next() = 0;
    virtual uint64_t GetKey() = 0;
    virtual void GetValue(CZorPtr<IZorBase>& out) = 0;
};
