// A project control for tests of commands: links and unlinks through the
// tree operations and counts refreshes and removals. It shows no rows.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/String.h"
#include "explorer/Project/ProjectInterfaces.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "explorer/TreeView/TreeControl/TreeControlInsert.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "ui/Frame/Window/Window.h"

// A project control with real work only in RemoveNode and InsertNode, which pass on to the tree
// control's unlink and insert helpers; the other members do nothing and return false, true, null
// or an emptied pointer.
class CLinkingControl final : public CZorBaseImpl<CZorObject, IZorUiExpProjectControl> {
public:
    // Counts calls to RefreshNode whatever the key or flag; tests read the field directly.
    int refreshed = 0;
    // Counts every RemoveNode call, including one with a null key that returns false before
    // anything is unlinked.
    int removed = 0;

    void RefreshNode(IZorStnKey*, bool) override { ++refreshed; }
    bool RemoveNode(IZorStnKey* key, CZorPtr<IZorArray>* outKeys) override
    {
        ++removed;
        if (!key)
            return false;
        CZorPtr<IZorArray> keys;
        // Unlink is asked to gather the affected keys only when the caller gave an out array; that
        // array is then overwritten with the local result whether or not the unlink succeeded.
        const bool unlinked = XZorUiExpTreeControl::Unlink(key, outKeys != nullptr, keys);
        if (outKeys)
            *outKeys = keys;
        return unlinked;
    }
    bool InsertNode(IZorStnKey* key, IZorStnKey* parent, IZorStnKey* previous, IZorStnKey* next) override
    {
        // A null key is refused without calling Insert; parent, previous and next are passed on
        // unchecked.
        return key && XZorUiExpTreeControlInsert::Insert(key, parent, previous, next);
    }
    void ExpandNode(IZorStnKey*, bool) override {}
    bool IsNodeExpanded(IZorStnKey*) override { return false; }
    void ShowProperties(IZorBase*) override {}
    void SelectNode(IZorBase*) override {}
    bool CommitEdits() override { return true; }
    void GetVisibleKeys(CZorPtr<IZorArray>& out) override { out.Reset(); }
    bool ExecuteCommand(IZorUiExpCommand*) override { return false; }
    void GetProjectPath(CZorPtr<IZorString>& out) override { out.Reset(); }
    bool CommitAndSave() override { return false; }
    CZorPtr<IZorRc> OpenPath(const char16_t*) override { return nullptr; }
    void ShowErrorBox(IZorString*, IZorString*) override {}
    void GetWindow(CZorPtr<IZorUiWindow>& out) override { out.Reset(); }
    void GetShownKey(CZorPtr<IZorStnKey>& out) override { out.Reset(); }
    void GetShownProperty(CZorPtr<IZorUiExpProperty>& out) override { out.Reset(); }
    void GetPropertiesFrame(CZorPtr<IZorUiFrame>& out) override { out.Reset(); }
    void ShowProgressBar(IZorBase*) override {}
    void SetTitle(IZorString*) override {}
    void GetSelectedKey(CZorPtr<IZorStnKey>& out) override { out.Reset(); }

private:
    // Private, so the object can't live on the stack or be deleted by outside code; destruction
    // goes through the base, whose destructor is virtual.
    ~CLinkingControl() override = default;
};
