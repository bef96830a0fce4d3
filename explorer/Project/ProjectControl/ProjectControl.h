// CZorUiExpProjectControl: the one way in which commands and the application
// change what the explorer shows while a project is open. It links nodes
// into the stored tree and keeps the tree's rows in step, and it owns the
// properties pane right of the splitter: the shown node's property object and
// the panel or tab control that shows it.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "explorer/Commands/CommandInterfaces.h"
#include "explorer/MainWindow/MainWindowInterfaces.h"
#include "explorer/Project/ProjectInterfaces.h"
#include "explorer/Project/TabCallback/TabCallbackInterfaces.h"
#include "explorer/TreeView/TreeNodeInterfaces.h"
#include "explorer/TreeView/TreeViewControl/TreeViewControlInterfaces.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "project/storage/Storage/StorageInterfaces.h"
#include "ui/Frame/Control/Drawing/LrSlider/LrSlider.h"
#include "ui/Frame/Control/TreeView/TreeViewInterfaces.h"
#include "ui/Frame/Window/Window.h"

#include <cstdint>

// The properties pane's control id in the main window; a tab's panel gets
// this id + 1 + its index.
inline constexpr uint64_t ZorUiExpPropertiesId = 102;

class CZorUiExpProjectControl final
    : public CZorBaseImpl<CZorObject, IZorUiExpProjectControl, IZorUiExpProjectExControl> {
public:
    static constexpr uint64_t kClassId = 0xc913724b7d91e869;

    // Each argument is asked for its interface (IZorUiExpMainCallback,
    // IZorUiWindow, IZorUiTreeViewControl, IZorUiLrSlider,
    // IZorUiExpTreeViewControl, IZorStnStorage, IZorUiExpCommands); an
    // absent one stays null.
    static CZorPtr<IZorUiExpProjectControl> Create(IZorBase* mainCallback, IZorBase* window, IZorBase* tree,
                                                   IZorBase* splitter, IZorBase* explorerTree, IZorBase* storage,
                                                   IZorBase* commands);
    // Gives a project control made by Create its tree, explorer tree and
    // splitter once the main window has made them.
    static void AttachTree(IZorUiExpProjectControl* control, IZorBase* tree, IZorBase* explorerTree,
                           IZorBase* splitter);

    CZorUiExpProjectControl(IZorBase* mainCallback, IZorBase* window, IZorBase* tree, IZorBase* splitter,
                            IZorBase* explorerTree, IZorBase* storage, IZorBase* commands);

    void RefreshNode(IZorStnKey* key, bool reshow) override;
    bool RemoveNode(IZorStnKey* key, CZorPtr<IZorArray>* outKeys) override;
    bool InsertNode(IZorStnKey* key, IZorStnKey* parent, IZorStnKey* previous, IZorStnKey* next) override;
    void ExpandNode(IZorStnKey* key, bool expand) override;
    bool IsNodeExpanded(IZorStnKey* key) override;
    void ShowProperties(IZorBase* key) override;
    void SelectNode(IZorBase* key) override;
    bool CommitEdits() override;
    void GetVisibleKeys(CZorPtr<IZorArray>& out) override;
    bool ExecuteCommand(IZorUiExpCommand* command) override;
    void GetProjectPath(CZorPtr<IZorString>& out) override;
    bool CommitAndSave() override;
    [[nodiscard]] CZorPtr<IZorRc> OpenPath(const char16_t* path) override;
    void ShowErrorBox(IZorString* caption, IZorString* text) override;
    void GetWindow(CZorPtr<IZorUiWindow>& out) override;
    void GetShownKey(CZorPtr<IZorStnKey>& out) override;
    void GetShownProperty(CZorPtr<IZorUiExpProperty>& out) override;
    void GetPropertiesFrame(CZorPtr<IZorUiFrame>& out) override;
    void ShowProgressBar(IZorBase* callback) override;
    void SetTitle(IZorString* title) override;
    void GetSelectedKey(CZorPtr<IZorStnKey>& out) override;
    bool CommitAndSaveHoldingFailure(CZorPtr<IZorString>& caption, CZorPtr<IZorString>& text) override;
    void Relayout() override;
    void Detach() override;
    uint64_t GetClassId() override { return kClassId; }

private:
    // The main callback after the pane's edits were committed, held by the
    // caller; null (traced) without one.
    CZorPtr<IZorUiExpMainCallback> CommittedMainCallback();
    ~CZorUiExpProjectControl() override = default;

    void ClearProperties();
    // The row item of the key in the explorer tree; null without one.
    CZorPtr<IZorUiTreeViewItem> RowOf(IZorStnKey* key);
    // Right of the splitter, with the tree's top and bottom; null without
    // window, tree or splitter.
    CZorPtr<IZorUiRectangle> PropertiesArea();

    CZorPtr<IZorUiFrame> propertiesFrame_;
    CZorPtr<IZorUiExpTabCallback> tabCallback_;
    CZorPtr<IZorUiExpProperty> shownProperty_;
    CZorPtr<IZorStnKey> shownKey_;
    CZorPtr<IZorUiExpMainCallback> mainCallback_;
    CZorPtr<IZorUiWindow> window_;
    CZorPtr<IZorUiTreeViewControl> tree_;
    CZorPtr<IZorUiLrSlider> splitter_;
    CZorPtr<IZorUiExpTreeViewControl> explorerTree_;
    CZorPtr<IZorStnStorage> storage_;
    CZorPtr<IZorUiExpCommands> commands_;
};
