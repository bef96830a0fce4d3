// A project callback for tests: records what the command stack and the walks
// tell it, and refuses OnNodeAdded for one chosen key or for the n-th node
// asked (counting from 0).
#pragma once

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Object.h"
#include "explorer/Project/ProjectInterfaces.h"
#include "project/storage/Key/KeyInterfaces.h"

#include <cstdint>
#include <utility>
#include <vector>

class CRecordingProjectCallback final : public CZorBaseImpl<CZorObject, IZorUiExpProjectCallback> {
public:
    std::vector<std::pair<IZorUiExpCommand*, uint64_t>> done;
    std::vector<uint64_t> added; // key ids, in the order asked
    IZorStnKey* refuse = nullptr;
    int64_t refuseNth = -1;

    bool Activate() override { return true; }
    void OnOpened() override {}
    void GetTopNodeKey(CZorPtr<IZorStnKey>& out) override { out = nullptr; }
    void GetTreeViewCallback(CZorPtr<IZorUiExpTreeViewCallback>&) override {}
    uint64_t GetMenuId() override { return 0; }
    void GetCommandState(IZorStnKey*, uint64_t, ZorUiCommandState&) override {}
    bool OnCommand(uint64_t, IZorStnKey*) override { return false; }
    void OnNodeChanged(IZorStnKey*) override {}
    bool OnNodeAdded(IZorStnKey* key) override
    {
        added.push_back(key->GetId());
        return !ZorComparable::IsSame(key, refuse) && static_cast<int64_t>(added.size()) - 1 != refuseNth;
    }
    void StopRun() override {}
    void OnSaving(IZorString*) override {}
    void OnCommandDone(IZorUiExpCommand* command, uint64_t code) override { done.emplace_back(command, code); }
    void OnPostedCall(uint64_t, IZorBase*) override {}
    void GetLayoutSetting(CZorPtr<IZorCompatibleParams>&) override {}
    void StoreLayoutSetting(IZorCompatibleParams*) override {}

private:
    ~CRecordingProjectCallback() override = default;
};
