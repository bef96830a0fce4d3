// CZorStxKeyPointer<I>: the object stored under a key, asked for one node
// interface, so that callers holding a key need not unwrap it themselves.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Object/Tracer.h"
#include "project/storage/Key/KeyInterfaces.h"

template <class I>
struct CZorStxKeyPointer {
    // Null when the object is of another kind or the key holds nothing; an
    // absent or empty key is traced, as callers expect a key that holds a node.
    static void Get(IZorStxKey* key, CZorPtr<I>& out) noexcept
    {
        out = nullptr;
        if (key == nullptr) {
            ZOR_TRACE();
            return;
        }
        CZorPtr<IZorBase> object;
        if (auto rc = key->GetObject(object); rc || object.IsNull()) {
            ZOR_TRACE();
            return;
        }
        out.QueryFrom(object);
    }
    // The same, handed back.
    [[nodiscard]] static CZorPtr<I> Get(IZorStxKey* key) noexcept
    {
        CZorPtr<I> out;
        Get(key, out);
        return out;
    }
};
