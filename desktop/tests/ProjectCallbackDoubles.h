// Doubles for the project callback's tests: a project control that records
// what the callback asks of it and a runtime process the test scripts (the
// model node that records its run mark is ModelDouble.h's).
#pragma once

#include "client/runtime/Execution/MessageBox.h"
#include "core/common/Object/Object.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsInterface.h"
#include "testing/explorer/ProjectControlStub.h"
#include "explorer/Commands/CommandInterfaces.h"
#include "explorer/Project/ProjectInterfaces.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "explorer/TreeView/TreeControl/TreeControlInsert.h"
#include "explorer/TreeView/TreeNodeInterfaces.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "ui/Frame/Window/Window.h"

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qmde_test {

class CCallbackControlRecorder final : public CProjectControlStub {
public:
    // (key id, reshow) of every RefreshNode, in order.
    std::vector<std::pair<uint64_t, bool>> refreshed;
    std::vector<uint64_t> selected;
    std::vector<std::pair<std::u16string, std::u16string>> errorBoxes;
    // What ShowProgressBar got: true for a callback, false for removal.
    std::vector<bool> progressBars;
    CZorPtr<IZorUiExpProperty> shownProperty;
    CZorPtr<IZorStnKey> shownKey;
    // What CommitAndSave answers, and how often it was asked (either form).
    bool saveAnswer = false;
    int saves = 0;
    // Not empty: a refused save failed rather than being cancelled, and
    // this is its error box's text, which the explorer shows at once or
    // hands back held.
    std::u16string saveFailure;

    void RefreshNode(IZorStnKey* key, bool reshow) override { refreshed.emplace_back(key ? key->GetId() : 0, reshow); }
    // With linksNodes, inserts and removals change the stored tree as the
    // explorer's control does (there are no rows); without, they fail.
    bool linksNodes = false;
    bool RemoveNode(IZorStnKey* key, CZorPtr<IZorArray>* outKeys) override
    {
        CZorPtr<IZorArray> keys;
        if (!linksNodes || !XZorUiExpTreeControl::Unlink(key, true, keys))
            return false;
        if (outKeys)
            *outKeys = keys;
        return true;
    }
    bool InsertNode(IZorStnKey* key, IZorStnKey* parent, IZorStnKey* previous, IZorStnKey* next) override
    {
        return linksNodes && XZorUiExpTreeControlInsert::Insert(key, parent, previous, next);
    }
    // With runsCommands, a command handed over is done at once, as the
    // explorer's history does; without, it is refused.
    bool runsCommands = false;
    bool ExecuteCommand(IZorUiExpCommand* command) override { return runsCommands && command && command->Do(); }
    void SelectNode(IZorBase* key) override
    {
        const auto stored = CZorPtr<IZorStnKey>::Query(key);
        selected.push_back(stored ? stored->GetId() : 0);
    }
    // Called at every CommitAndSave, before it answers.
    std::function<void()> onSave;
    bool CommitAndSave() override
    {
        CZorPtr<IZorString> caption, text;
        if (CommitAndSaveHoldingFailure(caption, text))
            return true;
        if (text)
            ShowErrorBox(caption.Get(), text.Get());
        return false;
    }
    bool CommitAndSaveHoldingFailure(CZorPtr<IZorString>& caption, CZorPtr<IZorString>& text) override
    {
        ++saves;
        if (onSave)
            onSave();
        caption = nullptr;
        text = nullptr;
        if (!saveAnswer && !saveFailure.empty()) {
            caption = XZorString::Of(u"Velmora");
            text = XZorString::Of(saveFailure);
        }
        return saveAnswer;
    }
    // Called at every error box, before it is recorded.
    std::function<void()> onErrorBox;
    void ShowErrorBox(IZorString* caption, IZorString* text) override
    {
        if (onErrorBox)
            onErrorBox();
        errorBoxes.emplace_back(std::u16string(XZorString::View(caption)), std::u16string(XZorString::View(text)));
    }
    CZorPtr<IZorUiWindow> window;
    void GetWindow(CZorPtr<IZorUiWindow>& out) override { out = window; }
    void GetShownKey(CZorPtr<IZorStnKey>& out) override { out = shownKey; }
    void GetShownProperty(CZorPtr<IZorUiExpProperty>& out) override { out = shownProperty; }
    void ShowProgressBar(IZorBase* callback) override { progressBars.push_back(callback != nullptr); }

private:
    ~CCallbackControlRecorder() override = default;
};

// A runtime process played by the test: it hands out the queued messages
// one per fetch, each with the finished flag the test gave it, which stays
// set from then on (the test may also set it directly); once stopped it
// answers finished with no message. It keeps what was posted to it.
class CScriptedRunProcess final : public CZorBaseImpl<CZorObject, IQmrtMessageBox> {
public:
    struct Step {
        CZorPtr<IZorBase> message;
        bool finished = false;
    };
    std::deque<Step> steps;
    bool finished = false;
    int fetches = 0;
    int stops = 0;
    std::vector<CZorPtr<IZorBase>> posted;

    [[nodiscard]] CZorPtr<IZorRc> PostRequest(IZorBase* request) override
    {
        posted.emplace_back(request);
        return nullptr;
    }
    void FetchMessage(CZorPtr<IZorBase>& message, bool& done) override
    {
        ++fetches;
        message = nullptr;
        if (!stops && !steps.empty()) {
            message = steps.front().message;
            finished = finished || steps.front().finished;
            steps.pop_front();
        }
        done = stops || finished;
    }
    void Stop() override { ++stops; }

private:
    ~CScriptedRunProcess() override = default;
};

} // namespace qmde_test
