// A project control for tests of commands and of what opens a project: it
// links and unlinks through the tree operations, counts refreshes and
// removals, and records the error boxes and window titles it is asked to
// show. It shows no rows.
#pragma once

#include "core/common/Values/String.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "explorer/TreeView/TreeControl/TreeControlInsert.h"
#include "testing/explorer/ProjectControlStub.h"

#include <string>
#include <vector>

class CLinkingControl final : public CProjectControlStub {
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
    void ShowErrorBox(IZorString*, IZorString* text) override
    {
        errorTexts.emplace_back(text ? std::u16string(XZorString::View(text)) : u"<null>");
    }
    void SetTitle(IZorString* title) override
    {
        titles.emplace_back(title ? std::u16string(XZorString::View(title)) : u"<null>");
    }

private:
    ~CLinkingControl() override = default;
};
