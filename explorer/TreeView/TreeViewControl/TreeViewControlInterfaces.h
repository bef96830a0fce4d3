// The explorer tree: rows of the tree view whose items are storage keys.
//
// How a key travels through the tree view: the tree view knows a row by the
// identity of its item and hands items back (selection, visible rows, hit
// tests) only when they answer IZorUiTreeViewItem, which a key does not. So
// every key is carried by one row item of the explorer tree, made on the
// first GetRow for the key and the same object for as long as the explorer
// tree lives. Whoever inserts rows (the explorer tree itself, and the main
// window when it builds a level or expands a row) inserts GetRow(key), with
// GetRow(parent) and GetRow(previous) as neighbours; whoever gets an item or
// a notification's param back from the tree reads the key with
// ZorUiExpRowKey. A row item shows the node stored under its key, so a tree
// callback's GetItem may answer the node itself or the row item.
#pragma once

#include "core/common/Object/Ptr.h"

#include <cstdint>

struct IZorStnKey;
struct IZorUiTreeViewItem;

struct IZorUiExpTreeViewControl : IZorBase {
    ZOR_INTERFACE(IZorUiExpTreeViewControl, IZorBase, 0x5820807ba5067777)

    // Expands every ancestor, root first, then selects the row.
    virtual void SelectRow(IZorStnKey* key) = 0;
    // Text, images and expand button.
    virtual void RefreshRow(IZorStnKey* key) = 0;
    virtual void ExpandRow(IZorStnKey* key, bool expand) = 0;
};

struct IZorUiExpTreeViewExControl : IZorBase {
    ZOR_INTERFACE(IZorUiExpTreeViewExControl, IZorBase, 0x6e360747c284dea5)

    // The row and its child rows.
    virtual void RemoveRow(IZorStnKey* key) = 0;
    // A row for a linked node; under a collapsed parent only the parent's
    // expand button changes.
    virtual void InsertRow(IZorStnKey* key) = 0;
    virtual void Detach() = 0;
};

// Answered by the explorer tree object beside the two interfaces above.
struct IZorUiExpKeyRows : IZorBase {
    ZOR_INTERFACE(IZorUiExpKeyRows, IZorBase, 0x0c2fcd38779869d6)

    // The row item that carries the key; null for a null key and after Detach.
    virtual void GetRow(IZorStnKey* key, CZorPtr<IZorUiTreeViewItem>& out) = 0;
};

// Answered by a row item of the explorer tree.
struct IZorUiExpKeyRow : IZorBase {
    ZOR_INTERFACE(IZorUiExpKeyRow, IZorBase, 0x33aa1ce90fab331b)

    virtual void GetKey(CZorPtr<IZorStnKey>& out) = 0;
};

// The key that a tree item or a tree notification's param carries; null for
// anything that is no row item of an explorer tree.
CZorPtr<IZorStnKey> ZorUiExpRowKey(IZorBase* item);
