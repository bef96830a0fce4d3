#include "project/storage/Key/KeyCollector.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Map/ObjectMap.h"

#include <vector>

CZorStnKeyCollector::CZorStnKeyCollector(IZorStnStorage* storage) : storage_(storage)
{
    XZorObjectMapV::Builder b;
    XZorObjectMapV::New(b);
    XZorObjectMapV::Freeze(b, keys_);
}

CZorStnKeyCollector::~CZorStnKeyCollector()
{
    // Taken out of the map first: emptying a key releases objects, and with
    // them possibly other keys, while the walk would still be on the map.
    std::vector<CZorPtr<IZorStnKey>> left;
    CZorPtr<IZorObjectMapCursor> cursor;
    keys_->NewCursor(cursor);
    while (cursor->Next()) {
        CZorPtr<IZorBase> key;
        cursor->GetKey(key);
        left.push_back(CZorPtr<IZorStnKey>::Query(key));
    }
    cursor.Reset();
    for (const CZorPtr<IZorStnKey>& key : left) {
        if (!key)
            continue;
        // DetachKey traces what it refuses (the root, no key); the other keys still go.
        if (storage_)
            (void)storage_->DetachKey(key.Get());
        (void)key->SetObject(nullptr);
    }
    keys_->Clear();
}

void CZorStnKeyCollector::Add(IZorStnKey* key)
{
    if (!key) {
        ZOR_TRACE();
        return;
    }
    keys_->Set(key, nullptr);
}

void CZorStnKeyCollector::Remove(IZorStnKey* key)
{
    keys_->Remove(key);
}

void CZorStnKeyCollector::Clear()
{
    keys_->Clear();
}

void ZorStnCreateKeyCollector(IZorStnStorage* storage, CZorPtr<IZorStxKeyCollector>& out)
{
    if (!storage)
        ZOR_TRACE();
    out = ZorNew<CZorStnKeyCollector>(storage);
}
