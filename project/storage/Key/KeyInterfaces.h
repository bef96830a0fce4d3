// A key of the keyed storage, and the collector that undoes an abandoned paste.
#pragma once

#include "core/common/Object/Interfaces.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"

#include <cstdint>

struct IZorString;
struct IZorStxStorage;

// The key's operations; IZorStnKey answers the same table under the id its
// users ask for.
struct IZorStxKey : IZorBase {
    ZOR_INTERFACE(IZorStxKey, IZorBase, 0xa7532cf6b46a2655)

    // Null when the key holds no object.
    [[nodiscard]] virtual CZorPtr<IZorRc> GetObject(CZorPtr<IZorBase>& out) = 0;
    [[nodiscard]] virtual CZorPtr<IZorRc> SetObject(IZorBase* object) = 0;
    // Undoes a detach: back into the store it was detached from.
    [[nodiscard]] virtual CZorPtr<IZorRc> Reattach() = 0;
    virtual bool IsDetached() = 0;
    // The id in unsigned decimal.
    virtual void ToText(CZorPtr<IZorString>& out) = 0;
    virtual uint64_t GetId() = 0;
    // The store a detached key returns to; null clears it.
    virtual void SetDetachedFrom(IZorStxStorage* storage) = 0;
};

struct IZorStnKey : IZorStxKey {
    ZOR_INTERFACE(IZorStnKey, IZorStxKey, 0x59ec1443fd0f7823)
};

// Holds the keys a paste creates until the paste is committed. Keys still in
// it when it is released are detached and emptied, so an abandoned paste
// leaves nothing behind; a caller that commits empties it first.
struct IZorStxKeyCollector : IZorBase {
    ZOR_INTERFACE(IZorStxKeyCollector, IZorBase, 0x16062900ab77572b)

    virtual void Add(IZorStnKey* key) = 0;
    virtual void Remove(IZorStnKey* key) = 0;
    // Forgets every key without touching it.
    virtual void Clear() = 0;
};
