// CQmdeProjectCallback: the controller of one open project. The explorer
// reaches it as the project's callback (commands, their states, the window
// timer's tick, posted calls), as the tree's edit rules and as the feed of
// the progress bar; it holds the project control, the undo/redo stack, the
// storage, the class registry and the processes of a run and of a broker
// calculation.
#pragma once

#include "client/runtime/Execution/MessageBox.h"
#include "client/runtime/Input/RuntimeInputs.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Map/IntegerMap.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsInterface.h"
#include "desktop/MainTree/Callback/RunInputKind.h"
#include "explorer/Commands/CommandInterfaces.h"
#include "explorer/MainWindow/MainWindowInterfaces.h"
#include "explorer/Project/ProjectInterfaces.h"
#include "explorer/TreeView/TreeNodeInterfaces.h"
#include "project/storage/Storage/StorageInterfaces.h"
#include "ui/Frame/Control/Drawing/ProgressBar/ProgressBarCallback.h"

#include <cstdint>
#include <optional>

// The runtime's entry; only run control reaches it.
struct IQmrtInterface;

class CQmdeProjectCallback final
    : public CZorBaseImpl<CZorObject, IZorUiExpProjectCallback, IZorUiExpTreeViewCallback, IZorUiProgressBarCallback> {
public:
    static constexpr uint64_t kClassId = 0x27c1bf1440ccf488;

    // The first background step is due this long after the project opened;
    // each later one this long after the last step or the last tick that
    // polled a run, in microseconds as deadlines are given.
    static constexpr uint64_t kFirstBackgroundDelay = 120000000;
    static constexpr uint64_t kBackgroundInterval = 60000000;

    // Each argument is asked for its interface; the callback keeps one
    // reference to each.
    CQmdeProjectCallback(IZorBase* control, IZorBase* commands, IZorBase* storage, IZorBase* classFactory);

    uint64_t GetClassId() override { return kClassId; }

    // IZorUiExpProjectCallback
    bool Activate() override { return true; }
    void OnOpened() override;
    // The project tree's top node.
    void GetTopNodeKey(CZorPtr<IZorStnKey>& out) override;
    void GetTreeViewCallback(CZorPtr<IZorUiExpTreeViewCallback>& out) override;
    uint64_t GetMenuId() override;
    void GetCommandState(IZorStnKey* selected, uint64_t command, ZorUiCommandState& state) override;
    bool OnCommand(uint64_t command, IZorStnKey* selected) override;
    // Redraws the link nodes that point to the changed node.
    void OnNodeChanged(IZorStnKey* key) override;
    // Gives the node a fresh node id; never refuses.
    bool OnNodeAdded(IZorStnKey* key) override;
    // Asks a held run process to stop; never waits.
    void StopRun() override;
    void OnSaving(IZorString* path) override;
    void OnCommandDone(IZorUiExpCommand* command, uint64_t code) override;
    void OnPostedCall(uint64_t code, IZorBase* object) override;
    void GetLayoutSetting(CZorPtr<IZorCompatibleParams>& out) override;
    void StoreLayoutSetting(IZorCompatibleParams* layout) override;

    // IZorUiExpTreeViewCallback: the project's structure, which node kinds
    // may stand where, is enforced here and nowhere else.
    void ReservedRule1() override {}
    bool CanDelete(IZorStnKey* key) override;
    void ReservedRule2() override {}
    bool CanCopy(IZorStnKey* key) override;
    void ReservedRule3() override {}
    bool CanMove(IZorStnKey* key, uint64_t mode, IZorStnKey* target) override;
    void ReservedRule4() override {}
    bool CanPlace(IZorStnKey* key, uint64_t mode, IZorStnKey* target) override;
    void ReservedRule5() override {}
    bool CanLink(IZorStnKey* key, uint64_t mode, IZorStnKey* target) override;
    void CreateLink(CZorPtr<IZorUiExpTreeNode>& out, IZorStnKey* target) override;
    void ReservedRule6() override {}
    bool CanRename(IZorStnKey* key) override;
    bool Rename(IZorStnKey* key, const char16_t* text, CZorPtr<IZorRc>& outRc) override;
    uint64_t GetContextMenu(IZorStnKey* key) override;
    void GetContextCommandState(IZorStnKey* key, uint64_t command, ZorUiCommandState& state) override
    {
        GetCommandState(key, command, state);
    }
    bool OnContextCommand(IZorStnKey* key, uint64_t command) override;
    bool GetHelpTopic(IZorUiHelp* help, IZorStnKey* key) override;

    // Tree inserts: each appends one new node as the target's last child
    // through one undoable command; false when nothing was inserted.
    bool InsertFolder(IZorStnKey* target);
    bool InsertSource(IZorStnKey* target);
    bool InsertModel(IZorStnKey* target);
    // Commands 40082 to 40087.
    bool InsertSpecial(IZorStnKey* target, uint64_t command);
    // Asks for the symbol and shares in the new-stock dialog first.
    bool InsertStock(IZorStnKey* target);

    // IZorUiProgressBarCallback
    double GetProgress() override { return progress_; }
    void GetProgressCaption(CZorPtr<IZorString>& out) override;
    bool IsIdle() override { return !runProcess_; }

    // Shows a run's failure in an error box over the main window; a null
    // code shows nothing.
    void ReportRunError(IZorRc* rc);

    // The project settings' flag; off without settings.
    bool IsBackgroundExecutionOn();
    void SetBackgroundExecution(bool on);

    // Tells every model and strategy node of the project tree whether a run
    // is going on and redraws their rows.
    void RefreshRunState();
    // Redraws the project, the strategy and the models with their shown
    // tabs, after results reached the tree.
    void RefreshResultNodes();
    // F4: shows the stored error of the first model in tree order that has one.
    void GotoFirstCompileError();

    // The processes run control and the broker commands start; null lets
    // the held one go without stopping it.
    void SetRunProcess(IQmrtMessageBox* process);
    void SetBrokerProcess(IQmrtMessageBox* process);
    bool HoldsRunProcess() const { return bool(runProcess_); }
    bool HoldsBrokerProcess() const { return bool(brokerProcess_); }

    // Tick count (of the window layer's clock) at which the next background
    // step is due.
    uint64_t GetBackgroundDeadline() const { return backgroundDeadline_; }

    // Run control
    // "Optimize Now" is enabled: no run held and the strategy's results are
    // missing or outdated.
    bool CanOptimize();
    // "Optimize Now": saves (asking a name when there is no file), makes a
    // fresh background copy and starts the optimization on its input.
    void OptimizeNow();
    // "Generate Historical Data" of the model selected in the tree; refused
    // (traced) while a run is held or when the node is no model.
    void GenerateHistoricalData(IZorStnKey* selected);
    // One step of background execution; it acts only where "Optimize Now"
    // or the broker calculation could, and asks a project without a file
    // whether to save it first.
    void RunBackgroundOptimization();
    // Fetches at most one message of the run process and lets the process
    // go on the first poll that finds it finished with no message left,
    // merging the refusals the run received.
    void PollRun();
    // Shows the progress bar of a run that starts, or hides it after a run;
    // either way the progress starts again from 0.
    void ShowRunProgress(bool shown);
    // The two-element array messages: progress and a history's ratio.
    void OnRunArray(IZorArray* message);
    void OnProgress(IZorArray* message);
    void OnHistoryResult(IZorArray* message);
    // Results of the running optimization: written into the background copy
    // outside the undo history, the copy made afresh and its input posted
    // back; merged into the project tree only when the project results are
    // complete or a run failed, and at its end when it was refused for
    // memory. A run that no longer fits the project tree is stopped.
    void ApplyAtomicResults(IQmrtAtomicResults* results);
    void ApplyProjectResults(IQmrtProjectResults* results);
    // While results arrive the project is saved at most this often, in
    // microseconds: model results, then project results that are neither
    // complete nor failed.
    static constexpr uint64_t kModelResultsSaveInterval = 36000000;
    static constexpr uint64_t kProjectResultsSaveInterval = 46000000;

    // Run input, background copy and result commands
    IZorStnStorage* GetStorage() const { return storage_.Get(); }
    // The project input of a run, built from where the kind says (the
    // value of a QmdeRunInputKind, which the second form takes itself; any
    // other value fails); outRc (may be null) receives the failure. A
    // strategy that builds no input gives null without a failure.
    CZorPtr<IQmrtProjectInput> BuildProjectInput(uint32_t kind, uint8_t mode, CZorPtr<IZorRc>* outRc);
    CZorPtr<IQmrtProjectInput> BuildProjectInput(QmdeRunInputKind kind, uint8_t mode, CZorPtr<IZorRc>* outRc);
    // Replaces the background copy with a fresh clone of the project tree,
    // carrying the old copy's results wherever they still fit, and hands
    // back the new copy's top key. On failure the old copy stays.
    [[nodiscard]] CZorPtr<IZorRc> CopyProjectForRun(uint8_t mode, CZorPtr<IZorStnKey>& top);
    // The input of the first strategy under the key; null when it builds none.
    CZorPtr<IQmrtProjectInput> BuildStrategyInput(IZorBase* key, uint8_t mode);
    // Whether the storage holds nothing but its root, the four root elements
    // and the nodes of the three trees, each tree's project input buildable.
    // Only traces: callers go on whatever it answers.
    static bool CheckProjectTrees(IZorBase* storage);
    // Unlinks the tree at top and detaches every key of it, each emptied.
    static void RemoveTree(IZorStnStorage* storage, IZorStnKey* top);
    // Command 1045: removes every result of the three trees as one undoable
    // command; nothing while a run is held.
    void DeleteOptimizationResults();
    bool CanDeleteOptimizationResults();

private:
    ~CQmdeProjectCallback() override;

    // Examples: 40077 opens the new-project template, 49699 the example the
    // wizard gives, in place of this project. False: no project control to
    // open it through.
    bool OpenNewProjectTemplate();
    void OpenExampleFromWizard();

    // Command 40015, every 73 ms while the project is open.
    bool OnTimerTick();
    // Copy, Paste and Tab go to the shown node's single panel, if any.
    bool PassToPanel(uint64_t command);
    bool CanCutCopyDelete(IZorStnKey* selected);
    // Stores the node under a new key and inserts it after the target's last
    // child through the command stack.
    bool InsertLastChild(IZorStnKey* target, IZorUiExpTreeNode* node);

    // Broker instructions
    // Enabled while no calculation runs and the strategy's results are
    // current.
    bool CanCalculateBrokerInstructions();
    // Starts the runtime's calculation on the project's trading input;
    // failures are shown as a run's are.
    void CalculateBrokerInstructions();
    // One message per tick; a finished process is let go before its last
    // message is handled.
    void PollBrokerRun();
    // Replaces every manual instruction under the broker by these, as one
    // undoable command.
    void ApplyBrokerInstructions(IZorArray* instructions);
    // Books an executed instruction into the portfolio's cash and stock and
    // removes it, as one undoable command.
    void CompleteManualInstruction(IZorStnKey* key);

    // Run control: saves (false: nothing more), builds the run input of the
    // kind in the mode and gets the runtime's entry; null after a failure,
    // which is shown.
    CZorPtr<IQmrtInterface> SaveAndBuildRunInput(QmdeRunInputKind kind, uint8_t mode,
                                                 CZorPtr<IQmrtProjectInput>& input);
    // Run results: whether the periodic save is due, the save that renews
    // its time, and the merge of the background copy in the mode.
    bool IsSaveDue(uint64_t interval) const;
    void SaveAfterResults();
    // A save while results arrive: the box of a failure is held, so that
    // the fresh input still goes out before anything waits for the user.
    void SaveDuringRun();
    // Shows the held failure box, the first of a run only.
    void ShowHeldSaveFailure();
    // At the run's end: merges and saves the copy that received the
    // refusals of a run that did not fit in memory, if any came.
    void MergeRefusedRun();
    [[nodiscard]] CZorPtr<IZorRc> MergeBackgroundCopy(uint8_t mode, bool* changed, bool keepProjectResults = false);

    CZorPtr<IZorUiExpProjectControl> control_;
    CZorPtr<IZorUiExpCommands> commands_;
    CZorPtr<IZorStnStorage> storage_;
    CZorPtr<IQmrtMessageBox> runProcess_;
    CZorPtr<IQmrtMessageBox> brokerProcess_;
    CZorPtr<IZorIntegerMap> classFactory_;
    uint64_t backgroundDeadline_ = 0;
    double progress_ = 0.0;
    // Tick count of the last periodic save while results arrive.
    uint64_t lastSaveTime_ = 0;
    // The failure box of a save while results arrived, not yet shown, and
    // whether the run has shown one already.
    CZorPtr<IZorString> heldFailureCaption_;
    CZorPtr<IZorString> heldFailureText_;
    bool runShowedSaveFailure_ = false;
    // The mode of the refusals the background copy received in this run,
    // still to be merged.
    std::optional<uint8_t> refusedRunMode_;
    // Run control: the model a history run was started for; its ratio goes
    // only to that model's Self Test tab.
    CZorPtr<IZorBase> historyModelKey_;
};
