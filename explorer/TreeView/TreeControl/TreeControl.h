// Lookups over the stored tree and the unlinking of a node. Nodes name their
// neighbours only by storage keys; every key is resolved through the storage
// on each call, nothing is cached. Unexpected conditions are traced and
// answered with a safe value.
#pragma once

#include "core/common/Object/Ptr.h"

#include <cstdint>

struct IZorArray;
struct IZorBase;
struct IZorIntegerMap;
struct IZorStnKey;
struct IZorStnStorage;
struct IZorStxKeyCollector;

struct XZorUiExpTreeControl {
    // Takes the node out of its parent and sibling chain; its subtree stays
    // below it. With collect, outKeys receives the subtree's keys (children
    // before parents, the key last). False, nothing changed, for a key
    // without node object. Insert with the old parent, previous and next
    // sibling puts it back in exactly its old place.
    static bool Unlink(IZorStnKey* key, bool collect, CZorPtr<IZorArray>& outKeys);
    // Every key of the subtree, children before their parent, the key last.
    static CZorPtr<IZorArray> CollectSubtreeKeys(IZorStnKey* key);
    // Null for a node without children.
    static CZorPtr<IZorStnKey> GetLastChild(IZorStnKey* key);
    // The parent's children in sibling order whose class id is classId (0:
    // every child).
    static void GetChildren(uint64_t classId, IZorStnKey* parent, CZorPtr<IZorArray>& out);
    // In pre-order: the key, its descendants and, withSiblings, the following
    // siblings with theirs, as far as their class id is classId (0: all).
    static void FindChildrenByClass(uint64_t classId, bool withSiblings, IZorStnKey* key, CZorPtr<IZorArray>& out);
    // The key's ancestors, the top node first and the parent last.
    static void GetAncestors(IZorStnKey* key, CZorPtr<IZorArray>& out);
    // The key a node object is stored under, found through its neighbours'
    // links back to it; null when none leads back.
    static CZorPtr<IZorStnKey> FindNodeKey(IZorBase* node);
    // Whether a child of parent has the label text, A to Z matched
    // regardless of case; null text is the empty label.
    static bool ChildLabelExists(IZorStnKey* parent, const char16_t* text);
    // Whether other is a proper ancestor of key.
    static bool IsInSubtree(IZorStnKey* key, IZorStnKey* other);
    // Copies the key's subtree into storage under new keys, through an
    // in-memory subtree record: outRoot is the copy's root, unlinked, and
    // outCollector holds every new key until the caller has inserted the copy
    // and clears it. References out of the subtree keep their live target
    // only when the key is storage's own; a subtree of another storage gets
    // none, never whatever storage holds under the same ids. Both outs stay
    // empty without a key or when the copy fails.
    static void CloneSubtree(CZorPtr<IZorStnKey>& outRoot, IZorStnKey* key, IZorIntegerMap* registry,
                             IZorStnStorage* storage, CZorPtr<IZorStxKeyCollector>& outCollector);
};
