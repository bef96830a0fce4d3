// A project control for tests of commands and of what opens a project: it
// links and unlinks through the tree operations, counts refreshes and
// removals, and records the error boxes and window titles it is asked to
// show. It shows no rows.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/String.h"
#include "explorer/Project/ProjectInterfaces.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "explorer/TreeView/TreeControl/TreeControlInsert.h"
#include "explorer/TreeView/TreeNodeInterfaces.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "ui/Frame/Window/Window.h"

#include <string>
#include <vector>

class CLinkingControl final : public CZorBaseImpl<CZorObject, IZorUiExpProjectControl> {
public:
    int refreshed = 0;
    int removed = 0;
    std::vector<std::u16string> errorTexts;
    // u"<null>" for a null title.
    std::vector<std::u16string> titles;

    void RefreshNode(IZorStnKey*, bool) override { ++refreshed; }
    bool RemoveNode(IZorStnKey* key, CZorPtr<IZorArray>* outKeys) override
    {
        ++removed;
        if (!key)
            return false;
        CZorPtr<IZorArray> keys;
        const bool unlinked = XZorUiExpTreeControl::Unlink(key, outKeys != nullptr, keys);
        if (outKeys)
            *outKeys = keys;
        return unlinked;
    }
    bool InsertNode(IZorStnKey* key, IZorStnKey* parent, IZorStnKey* previous, IZorStnKey* next) override
    {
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
    void ShowErrorBox(IZorString*, IZorString* text) override
    {
        errorTexts.emplace_back(text ? std::u16string(XZorString::View(text)) : u"<null>");
    }
    void GetWindow(CZorPtr<IZorUiWindow>& out) override { out.Reset(); }
    void GetShownKey(CZorPtr<IZorStnKey>& out) override { out.Reset(); }
    void GetShownProperty(CZorPtr<IZorUiExpProperty>& out) override { out.Reset(); }
    void GetPropertiesFrame(CZorPtr<IZorUiFrame>& out) override { out.Reset(); }
    void ShowProgressBar(IZorBase*) override {}
    void SetTitle(IZorString* title) override
    {
        titles.emplace_back(title ? std::u16string(XZorString::View(title)) : u"<null>");
    }
    void GetSelectedKey(CZorPtr<IZorStnKey>& out) override { out.Reset(); }

private:
    ~CLinkingControl() override = default;
};
