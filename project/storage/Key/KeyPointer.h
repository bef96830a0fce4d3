// CZorStxKeyPointer<I>: the object stored under a key, asked for one node
// interface, so that callers holding a key need not unwrap it themselves.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Object/Tracer.h"
#include "project/storage/Key/KeyInterfaces.h"

// Which lookups that find no object are traced.
enum class ZorKeyTrace {
    // An absent key and one that holds nothing: the caller expects a node.
    kMissing,
    // Only a key that holds nothing: no key at all is nothing amiss (a tab
    // after its detach).
    kEmptyKey,
    // None: the caller only asks whether there is such a node.
    kNone,
};

template <class I>
struct CZorStxKeyPointer {
    // Null when the object is of another kind or the key holds nothing.
    static void Get(IZorStxKey* key, CZorPtr<I>& out, ZorKeyTrace trace = ZorKeyTrace::kMissing) noexcept
    {
        out = nullptr;
        if (key == nullptr) {
            if (trace == ZorKeyTrace::kMissing)
                ZOR_TRACE();
            return;
        }
        CZorPtr<IZorBase> object;
        if (auto rc = key->GetObject(object); rc || object.IsNull()) {
            if (trace != ZorKeyTrace::kNone)
                ZOR_TRACE();
            return;
        }
        out.QueryFrom(object);
    }
    // The same, handed back.
    [[nodiscard]] static CZorPtr<I> Get(IZorStxKey* key, ZorKeyTrace trace = ZorKeyTrace::kMissing) noexcept
    {
        CZorPtr<I> out;
        Get(key, out, trace);
        return out;
    }
};
