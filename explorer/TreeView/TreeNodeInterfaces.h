// How the explorer reaches a node of the project tree: the node itself, which
// names its neighbours only by storage keys, and the property object that
// edits it in the properties pane.
#pragma once

#include "core/common/Object/Ptr.h"
#include "ui/Frame/Control/TreeView/TreeViewInterfaces.h"

#include <cstdint>

struct IZorArray;
struct IZorStnKey;
struct IZorUiPanelCallback;
struct IZorUiExpProperty;

// Getters hand out a new reference (null: no link); setters replace the held
// key (null clears the link).
struct IZorUiExpTreeNode : IZorUiTreeViewItem {
    ZOR_INTERFACE(IZorUiExpTreeNode, IZorUiTreeViewItem, 0x9cbe7b3503a8529a)

    virtual void GetParentKey(CZorPtr<IZorStnKey>& out) = 0;
    virtual void SetParentKey(IZorStnKey* key) = 0;
    virtual void GetPreviousKey(CZorPtr<IZorStnKey>& out) = 0;
    virtual void SetPreviousKey(IZorStnKey* key) = 0;
    virtual void GetNextKey(CZorPtr<IZorStnKey>& out) = 0;
    virtual void SetNextKey(IZorStnKey* key) = 0;
    virtual void GetFirstChildKey(CZorPtr<IZorStnKey>& out) = 0;
    virtual void SetFirstChildKey(IZorStnKey* key) = 0;
    // Null clears the label.
    virtual void SetText(const char16_t* text) = 0;
    // A new property object on every call; null when the node has no pane.
    virtual void CreateProperty(CZorPtr<IZorUiExpProperty>& out) = 0;
    // Never called by the explorer; nodes answer 0.
    virtual uint64_t ReservedNodeOperation() = 0;
};

struct IZorUiExpProperty : IZorBase {
    ZOR_INTERFACE(IZorUiExpProperty, IZorBase, 0x10c90f9b331912d8)

    // Commits the pane's pending edits. False: they are invalid and stay
    // pending. True with a node: the shown node is to be replaced by it.
    virtual bool Apply(CZorPtr<IZorBase>& outReplacement) = 0;
    virtual void GetPanel(CZorPtr<IZorUiPanelCallback>& out) = 0;
    // Tab items, used when there is no single panel.
    virtual void GetTabs(CZorPtr<IZorArray>& out) = 0;
    virtual uint64_t GetSelectedTab() = 0;
    virtual void SetSelectedTab(uint64_t index) = 0;
};
