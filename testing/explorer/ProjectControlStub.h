// The base of the tests' project controls: an explorer that shows no rows,
// no window and no properties, refuses inserts, removals and commands, and
// commits edits but never saves. Each double overrides what its tests watch.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "explorer/Project/ProjectInterfaces.h"
#include "explorer/TreeView/TreeNodeInterfaces.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "ui/Frame/Window/Window.h"

// Every member gives the most inert answer: void calls do nothing, out-parameters are reset to
// null, and boolean results refuse. CommitEdits is the exception and reports success, so callers
// that commit before acting carry on.
class CProjectControlStub : public CZorBaseImpl<CZorObject, IZorUiExpProjectControl> {
public:
    void RefreshNode(IZorStnKey*, bool) override {}
    bool RemoveNode(IZorStnKey*, CZorPtr<IZorArray>*) override { return false; }
    bool InsertNode(IZorStnKey*, IZorStnKey*, IZorStnKey*, IZorStnKey*) override { return false; }
    void ExpandNode(IZorStnKey*, bool) override {}
    bool IsNodeExpanded(IZorStnKey*) override { return false; }
    void ShowProperties(IZorBase*) override {}
    void SelectNode(IZorBase*) override {}
    bool CommitEdits() override { return true; }
    void GetVisibleKeys(CZorPtr<IZorArray>& out) override { out.Reset(); }
    bool ExecuteCommand(IZorUiExpCommand*) override { return false; }
    void GetProjectPath(CZorPtr<IZorString>& out) override { out.Reset(); }
    bool CommitAndSave() override { return false; }
    // Both out-parameters are nulled as well as returning false, so a caller that shows the
    // caption and text of a failed save finds nothing rather than stale values.
    bool CommitAndSaveHoldingFailure(CZorPtr<IZorString>& caption, CZorPtr<IZorString>& text) override
    {
        caption = nullptr;
        text = nullptr;
        return false;
    }
    // A null code is success in this code, so opening any path reports success while loading
    // nothing.
    [[nodiscard]] CZorPtr<IZorRc> OpenPath(const char16_t*) override { return nullptr; }
    void ShowErrorBox(IZorString*, IZorString*) override {}
    void GetWindow(CZorPtr<IZorUiWindow>& out) override { out.Reset(); }
    void GetShownKey(CZorPtr<IZorStnKey>& out) override { out.Reset(); }
    void GetShownProperty(CZorPtr<IZorUiExpProperty>& out) override { out.Reset(); }
    void GetPropertiesFrame(CZorPtr<IZorUiFrame>& out) override { out.Reset(); }
    void ShowProgressBar(IZorBase*) override {}
    void SetTitle(IZorString*) override {}
    void GetSelectedKey(CZorPtr<IZorStnKey>& out) override { out.Reset(); }

protected:
    // The protected destructor stops callers from deleting the stub directly or creating it on the
    // stack, while derived doubles can still run it.
    ~CProjectControlStub() override = default;
};
