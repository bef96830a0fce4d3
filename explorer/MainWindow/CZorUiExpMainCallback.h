// CZorUiExpMainCallback: the explorer main window's callback. It owns what
// the window shows: the empty pane while no project is open, or the open
// project's tree, properties pane, undo stack and storage; it lays them out
// beside the splitter, routes the window's commands and runs the project's
// life cycle (new, open, save, close).
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Map/IntegerMapInterfaces.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsInterface.h"
#include "explorer/Commands/CommandInterfaces.h"
#include "explorer/MainWindow/MainWindowInterfaces.h"
#include "explorer/Project/ProjectInterfaces.h"
#include "explorer/TreeView/TreeNodeInterfaces.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "project/storage/Storage/StorageInterfaces.h"
#include "ui/Frame/Control/Drawing/LrSlider/LrSlider.h"
#include "ui/Frame/Control/Drawing/ProgressBar/ProgressBarControl.h"
#include "ui/Frame/Control/TreeView/TreeViewInterfaces.h"
#include "ui/Frame/Window/Window.h"
#include "ui/Frame/Window/WindowCallback.h"
#include "ui/Help/Help.h"

#include <cstdint>
#include <string_view>

struct IZorUiExpTreeViewControl;
struct IZorUiExpEmptyControl;

// The project's layout settings key of the split position (signed integer).
inline constexpr uint64_t ZorUiExpSplitPositionKey = 0xef3e82f3ec82bff2;
// Control ids inside the main window (the properties pane is 102).
inline constexpr uint64_t ZorUiExpTreeId = 101;
inline constexpr uint64_t ZorUiExpProgressId = 103;
// Timer interval in microseconds.
inline constexpr int64_t ZorUiExpTimerInterval = 73000;
inline constexpr uint64_t ZorUiExpCommandStackCapacity = 525;

class CZorUiExpMainCallback final
    : public CZorBaseImpl<CZorObject, IZorUiWindowCallback, IZorUiTreeViewCallback, IZorUiExpMainCallback,
                          IZorUiPaintCallback> {
public:
    static constexpr uint64_t kClassId = 0xd379b99b1efc94ca;

    explicit CZorUiExpMainCallback(IZorUiExpApplication* application);
    uint64_t GetClassId() override { return kClassId; }

    // IZorUiWindowCallback
    void GetCreateOptions(bool& maximized, CZorPtr<IZorBase>& first, CZorPtr<IZorBase>& second) override;
    void GetMinMaxInfo(IZorUiWindow* window, IZorUiPoint* minimum, IZorUiPoint* maximum,
                       CZorPtr<IZorUiPoint>& newMinimum, CZorPtr<IZorUiPoint>& newMaximum) override;
    void OnAttach(IZorUiWindow* window) override;
    void OnTimer() override;
    void OnDetach() override;
    void OnCreate() override;
    bool CanClose() override;
    void OnSize() override;
    void OnMouseMove(IZorUiPoint* point) override;
    void OnLButtonDown(IZorUiPoint* point) override;
    void OnLButtonUp(IZorUiPoint* point) override;
    void OnInitMenu() override;
    void GetCommandState(uint64_t command, ZorUiCommandState& state) override;
    bool OnCommand(uint64_t command) override;
    void OnPostedCall(uint64_t code, IZorBase* object) override;
    void GetPaintCallback(CZorPtr<IZorUiPaintCallback>& out) override;

    // IZorUiTreeViewCallback (the tree of the open project)
    void GetItem(uint64_t treeId, IZorBase* param, CZorPtr<IZorUiTreeViewItem>& out) override;
    bool CanExpand(uint64_t treeId, IZorBase* param, bool expand) override;
    void OnDeleteItem(uint64_t treeId, IZorBase* param) override;
    void OnExpanded(uint64_t treeId, IZorBase* param, bool expanded) override;
    bool CanBeginLabelEdit(uint64_t treeId, IZorBase* param, void* record) override;
    // A cancelled edit reaches the tree rules' Rename with a null text.
    bool OnEndLabelEdit(uint64_t treeId, IZorBase* param, const char16_t* text) override;
    bool CanChangeSelection(uint64_t treeId, IZorBase* oldParam, IZorBase* newParam) override;
    void OnSelChanged(uint64_t treeId, IZorBase* oldParam, IZorBase* newParam) override;
    void OnKeyDown(uint64_t treeId, int virtualKey, void* record) override;
    uint64_t GetContextMenu(uint64_t treeId, IZorBase* item) override;
    void OnInitContextMenu(uint64_t treeId, IZorBase* item) override;
    void GetContextCommandState(uint64_t treeId, IZorBase* item, uint64_t command, ZorUiCommandState& state) override;
    bool OnContextCommand(uint64_t treeId, IZorBase* item, uint64_t command) override;
    void BeginDrag(uint64_t treeId, IZorBase* param, bool rightButton,
                   CZorPtr<IZorUiTreeViewDragAndDrop>& out) override;

    // IZorUiExpMainCallback
    void GetProjectPath(CZorPtr<IZorString>& out) override { out = projectPath_; }
    bool Save() override { return SaveProject(); }
    [[nodiscard]] CZorPtr<IZorRc> OpenPath(const char16_t* path) override;
    void ShowProgressBar(IZorBase* callback) override;
    bool SaveHoldingFailure(CZorPtr<IZorString>& caption, CZorPtr<IZorString>& text) override;

    // IZorUiPaintCallback
    void Paint(IZorUiDc* dc) override;

    // The project's life cycle.
    bool AskSaveChanges();
    void CloseProject();
    void ShowEmptyControl();
    void NewProject();
    bool OpenProjectFile();
    bool SaveProject();
    bool SaveProjectAs();

    // Inserts the rows of the sibling chain that starts at first under the
    // parent's row (null: the top level).
    void BuildTreeLevel(IZorStnKey* parent, IZorStnKey* first);
    // The explorer tree's row item of the key; null without one.
    CZorPtr<IZorUiTreeViewItem> RowOf(IZorStnKey* key);

    // The clipboard commands on the selected key (null: nothing happens).
    // Copy puts the key's subtree record on the clipboard and leaves the key
    // with the UI session for Paste Link; Paste inserts a copy of the
    // clipboard's subtree into the key (or right before it), Paste Link a
    // new link node to the held key.
    void Copy(IZorStnKey* key);
    void Cut(IZorStnKey* key);
    void Paste(IZorStnKey* key);
    void PasteLink(IZorStnKey* key);
    // Reads the clipboard's subtree into the storage on trial; it leaves
    // again before the answer.
    bool CanPaste(IZorStnKey* key);
    bool CanPasteLink(IZorStnKey* key);

    // The split position the window shows now: the project's, clamped.
    int64_t SplitPosition();

private:
    ~CZorUiExpMainCallback() override;

    int64_t ClampSplit(int64_t position);
    void StoreSplitPosition(int64_t position);
    void SelectedKey(CZorPtr<IZorStnKey>& out);
    bool TreeHasFocus();
    void ApplyOwnCommandRule(uint64_t command, ZorUiCommandState& state);
    bool PassToApplication(uint64_t command);
    void RunHelp();
    bool ShowPageHelp();
    void DeleteSelected();
    void DeleteNode(IZorStnKey* key);
    // The tree rules' word on Cut, Copy and Delete of the key.
    bool EditRuleAllows(uint64_t command, IZorStnKey* key);
    void EditLabelOf(IZorStnKey* key);
    // The clipboard's subtree read into the storage under provisional keys;
    // both outs empty when there is none.
    void ReadClipboardSubtree(CZorPtr<IZorStnKey>& outRoot, CZorPtr<IZorStxKeyCollector>& outCollector);
    // Inserts the provisional subtree at its place as one command once the
    // project callback accepted every node; the collector is cleared only
    // when the insert ran.
    void InsertProvisional(IZorStnKey* root, IZorStnKey* parent, IZorStnKey* after, IZorStnKey* before,
                           IZorStxKeyCollector* collector);
    void FocusNextPane();
    int64_t ProgressHeight();

    // The project's tree, built once its callback is known.
    void CreateProjectTree();
    // The end of New, Open and open-by-path; false when the application
    // refused the project (the empty pane then shows).
    bool AdoptProject();
    // Reads the file at path into a new project; rc receives the reading's
    // return code. False: the empty pane shows.
    bool ReadProjectFile(const char16_t* path, IZorString* applicationPath, CZorPtr<IZorRc>& rc);
    void MakeProjectControl();
    void FillFileDialog(struct ZorUiFileDialogRecord& record);
    // Runs the Save dialog into the project path; false (traced when the
    // dialog gave no path) unless a path was chosen.
    bool AskProjectPath();
    // The error box of a failed open or save: the lead words, the file's
    // path, then the application's words for rc; shown, or only worded.
    void ShowFileFailure(std::u16string_view lead, std::u16string_view path, IZorRc* rc);
    void WordFileFailure(std::u16string_view lead, std::u16string_view path, IZorRc* rc,
                         CZorPtr<IZorString>& caption, CZorPtr<IZorString>& text);

    CZorPtr<IZorUiWindow> window_;
    CZorPtr<IZorUiTreeViewControl> tree_;
    CZorPtr<IZorUiExpTreeViewControl> explorerTree_;
    CZorPtr<IZorUiExpApplication> application_;
    CZorPtr<IZorUiExpEmptyCallback> emptyCallback_;
    CZorPtr<IZorUiExpProjectCallback> projectCallback_;
    CZorPtr<IZorUiExpTreeViewCallback> treeRules_;
    CZorPtr<IZorStnStorage> storage_;
    CZorPtr<IZorUiExpCommands> commands_;
    CZorPtr<IZorUiExpProjectControl> projectControl_;
    CZorPtr<IZorUiExpEmptyControl> emptyControl_;
    CZorPtr<IZorIntegerMap> classFactory_;
    CZorPtr<IZorString> projectPath_;
    CZorPtr<IZorUiHelp> help_;
    CZorPtr<IZorUiLrSlider> splitter_;
    CZorPtr<IZorUiProgressBarControl> progress_;
};

// The main window's callback over the application, for the entry routine.
CZorPtr<IZorUiWindowCallback> CreateExpMainCallback(IZorUiExpApplication* application);
