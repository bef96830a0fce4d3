/*
 * Lays out and reads the four-element array under a storage's root key. Init makes the keys once
 * and puts empty settings in the last one. Every getter goes through GetRootKey, which picks
 * element n, and GetTreeTop then follows that element's object to the top node's key.
 * FindModelByNodeId walks the model nodes under a top, and FindBackgroundModel applies it only to
 * the background tree.
 */
#include "desktop/MainTree/StorageRoot/StorageRoot.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/Blocks/BlockInteger.h"
#include "desktop/MainTree/ProjectSettings/ProjectSettings.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "project/storage/Key/KeyPointer.h"

CZorPtr<IZorRc> XQmdeStorageRoot::Init(IZorStnStorage* storage)
{
    if (!storage) {
        ZOR_TRACE();
        return ZorRcNew(kNoStorageSite, ZorErrInvalidCall);
    }
    CZorPtr<IZorStnKey> root;
    if (auto rc = storage->GetRootKey(root))
        return rc;
    CZorPtr<IZorBase> held;
    // Any object already under the root, or a root that cannot be read, means the storage is not
    // new, and nothing is written.
    if (auto rc = root->GetObject(held); rc || held) {
        ZOR_TRACE();
        return ZorRcNew(kLaidOutSite, ZorErrInvalidCall);
    }

    XZorArray::Builder b;
    XZorArray::New(b);
    CZorPtr<IZorStnKey> key;
    // Keys are made in element order, so key i becomes element i. A failed NewKey returns early,
    // and the keys made so far stay in the storage without being placed in the array.
    for (uint64_t i = 0; i < kElementCount; ++i) {
        if (auto rc = storage->NewKey(key)) {
            ZOR_TRACE();
            return rc;
        }
        XZorArray::Append(b, key.Get());
    }
    CZorPtr<IZorArray> elements;
    XZorArray::Freeze(b, elements);
    // The array goes under the root before any element holds an object; if this fails, the new
    // keys stay unplaced.
    if (auto rc = root->SetObject(elements.Get())) {
        ZOR_TRACE();
        return rc;
    }

    // The last key made is the settings element. Settings that cannot be
    // stored cost the project only its view state: callers find none and
    // go on.
    const auto settings = ZorNew<CQmdeProjectSettings>();
    if (key->SetObject(static_cast<IQmdeProjectSettings*>(settings.Get())))
        ZOR_TRACE();
    return nullptr;
}

CZorPtr<IZorStnKey> XQmdeStorageRoot::GetRootKey(IZorStnStorage* storage, uint64_t n)
{
    CZorPtr<IZorStnKey> root;
    // A null storage, a failed root read and a null root all give null.
    if (!storage || storage->GetRootKey(root) || !root) {
        ZOR_TRACE();
        return nullptr;
    }
    CZorPtr<IZorBase> object;
    // A failed read is treated like an empty root, so it falls into the not-an-array case below.
    if (root->GetObject(object))
        object.Reset();
    const auto elements = CZorPtr<IZorArray>::Query(object);
    // With four elements, an n of 4 or more is out of range; n is unsigned, so no lower bound is
    // needed.
    if (!elements || n >= elements->GetCount()) {
        ZOR_TRACE();
        return nullptr;
    }
    CZorPtr<IZorBase> element;
    elements->Get(element, n);
    auto key = CZorPtr<IZorStnKey>::Query(element);
    if (!key)
        ZOR_TRACE();
    return key;
}

CZorPtr<IZorStnKey> XQmdeStorageRoot::GetProjectRootKey(IZorStnStorage* storage)
{
    return GetRootKey(storage, kProjectTree);
}

CZorPtr<IZorStnKey> XQmdeStorageRoot::GetBackgroundRootKey(IZorStnStorage* storage)
{
    return GetRootKey(storage, kBackgroundTree);
}

CZorPtr<IZorStnKey> XQmdeStorageRoot::GetTreeTop(IZorStnStorage* storage, uint64_t n)
{
    const auto element = GetRootKey(storage, n);
    if (!element) {
        ZOR_TRACE();
        return nullptr;
    }
    CZorPtr<IZorBase> object;
    // A failed read gives null without a trace, just as an empty tree does.
    if (element->GetObject(object))
        return nullptr;
    return CZorPtr<IZorStnKey>::Query(object);
}

CZorPtr<IZorStnKey> XQmdeStorageRoot::GetProjectTop(IZorStnStorage* storage)
{
    return GetTreeTop(storage, kProjectTree);
}

CZorPtr<IZorStnKey> XQmdeStorageRoot::GetBackgroundTop(IZorStnStorage* storage)
{
    return GetTreeTop(storage, kBackgroundTree);
}

CZorPtr<IZorStnKey> XQmdeStorageRoot::GetSpareTop(IZorStnStorage* storage)
{
    return GetTreeTop(storage, kSpareTree);
}

CZorPtr<IQmdeProjectSettings> XQmdeStorageRoot::GetProjectSettings(IZorStnStorage* storage)
{
    const auto element = GetRootKey(storage, kSettings);
    if (!element)
        return nullptr;
    CZorPtr<IZorBase> object;
    if (element->GetObject(object))
        return nullptr;
    // Null when the element holds anything other than settings, as after a failed settings write
    // in Init.
    return CZorPtr<IQmdeProjectSettings>::Query(object);
}

CZorPtr<IZorStnKey> XQmdeStorageRoot::FindBackgroundModel(IZorStnStorage* storage, IZorBase* nodeId)
{
    const auto top = GetBackgroundTop(storage);
    if (!top)
        return nullptr;
    return FindModelByNodeId(top.Get(), nodeId);
}

CZorPtr<IZorStnKey> XQmdeStorageRoot::FindModelByNodeId(IZorStnKey* top, IZorBase* nodeId)
{
    if (!top)
        return nullptr;
    if (!nodeId) {
        ZOR_TRACE();
        return nullptr;
    }
    CZorPtr<IZorArray> keys;
    XZorUiExpTreeControl::FindChildrenByClass(kQmdeNodeModelClassId, true, top, keys);
    for (uint64_t i = 0; keys && i < keys->GetCount(); ++i) {
        CZorPtr<IZorBase> element;
        keys->Get(element, i);
        const auto key = CZorPtr<IZorStnKey>::Query(element);
        const auto model = CZorStxKeyPointer<IQmdeNodeModel>::Get(key.Get());
        // A single key whose object is no model node stops the whole search instead of skipping to
        // the next key.
        if (!model) {
            ZOR_TRACE();
            return nullptr;
        }
        CZorPtr<IZorBlockInteger> modelId;
        model->GetModelKey(modelId);
        // Only a compare result of 0 returns, so the first matching model in the array wins.
        if (ZorComparable::Compare(modelId.Get(), nodeId) == 0)
            return key;
    }
    return nullptr;
}
