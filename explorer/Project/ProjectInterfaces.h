// The two sides of an open project: the project control, through which
// commands and the application change what the explorer shows, and the
// application's controller of the project.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "ui/Frame/Window/WindowCallback.h"

#include <cstdint>

struct IZorArray;
struct IZorCompatibleParams;
struct IZorStnKey;
struct IZorString;
struct IZorUiExpCommand;
struct IZorUiExpProperty;
struct IZorUiExpTreeViewCallback;
struct IZorUiFrame;
struct IZorUiWindow;

struct IZorUiExpProjectControl : IZorBase {
    ZOR_INTERFACE(IZorUiExpProjectControl, IZorBase, 0x858929c7eaedff9f)

    // reshow: rebuild the properties pane when the key is the shown one.
    virtual void RefreshNode(IZorStnKey* key, bool reshow) = 0;
    // Unlinks the node and removes its row; outKeys (may be null) receives
    // the removed subtree's keys, children before parents.
    virtual bool RemoveNode(IZorStnKey* key, CZorPtr<IZorArray>* outKeys) = 0;
    // Links the node into place and inserts its row; any neighbour may be null.
    virtual bool InsertNode(IZorStnKey* key, IZorStnKey* parent, IZorStnKey* previous, IZorStnKey* next) = 0;
    virtual void ExpandNode(IZorStnKey* key, bool expand) = 0;
    virtual bool IsNodeExpanded(IZorStnKey* key) = 0;
    virtual void ShowProperties(IZorBase* key) = 0;
    virtual void SelectNode(IZorBase* key) = 0;
    // False: the pane's edits are invalid and stay pending.
    virtual bool CommitEdits() = 0;
    virtual void GetVisibleKeys(CZorPtr<IZorArray>& out) = 0;
    virtual bool ExecuteCommand(IZorUiExpCommand* command) = 0;
    virtual void GetProjectPath(CZorPtr<IZorString>& out) = 0;
    virtual bool CommitAndSave() = 0;
    [[nodiscard]] virtual CZorPtr<IZorRc> OpenPath(const char16_t* path) = 0;
    virtual void ShowErrorBox(IZorString* caption, IZorString* text) = 0;
    virtual void GetWindow(CZorPtr<IZorUiWindow>& out) = 0;
    virtual void GetShownKey(CZorPtr<IZorStnKey>& out) = 0;
    virtual void GetShownProperty(CZorPtr<IZorUiExpProperty>& out) = 0;
    virtual void GetPropertiesFrame(CZorPtr<IZorUiFrame>& out) = 0;
    // Null removes the progress strip.
    virtual void ShowProgressBar(IZorBase* callback) = 0;
    // Null: the empty title.
    virtual void SetTitle(IZorString* title) = 0;
    // The tree's selected row, or null.
    virtual void GetSelectedKey(CZorPtr<IZorStnKey>& out) = 0;
    // CommitAndSave whose failure box the caller shows when it suits, as
    // IZorUiExpMainCallback::SaveHoldingFailure hands it back.
    virtual bool CommitAndSaveHoldingFailure(CZorPtr<IZorString>& caption, CZorPtr<IZorString>& text) = 0;
};

// The main window's side of the project control.
struct IZorUiExpProjectExControl : IZorBase {
    ZOR_INTERFACE(IZorUiExpProjectExControl, IZorBase, 0x93977dffc8dd5a8f)

    // Fits the properties pane to the area right of the splitter.
    virtual void Relayout() = 0;
    // Clears the pane and lets go of everything but the splitter.
    virtual void Detach() = 0;
};

// Codes of OnCommandDone.
inline constexpr uint64_t ZorUiExpCommandExecuted = 0;
inline constexpr uint64_t ZorUiExpCommandRedone = 1;
inline constexpr uint64_t ZorUiExpCommandUndone = 2;

struct IZorUiExpProjectCallback : IZorBase {
    ZOR_INTERFACE(IZorUiExpProjectCallback, IZorBase, 0x32c565007104207e)

    // False abandons the project.
    virtual bool Activate() = 0;
    virtual void OnOpened() = 0;
    virtual void GetTopNodeKey(CZorPtr<IZorStnKey>& out) = 0;
    virtual void GetTreeViewCallback(CZorPtr<IZorUiExpTreeViewCallback>& out) = 0;
    // 0: no menu.
    virtual uint64_t GetMenuId() = 0;
    virtual void GetCommandState(IZorStnKey* selected, uint64_t command, ZorUiCommandState& state) = 0;
    virtual bool OnCommand(uint64_t command, IZorStnKey* selected) = 0;
    virtual void OnNodeChanged(IZorStnKey* key) = 0;
    // False refuses the insertion of the subtree the node belongs to.
    virtual bool OnNodeAdded(IZorStnKey* key) = 0;
    virtual void StopRun() = 0;
    virtual void OnSaving(IZorString* path) = 0;
    // code: ZorUiExpCommandExecuted, ZorUiExpCommandRedone or ZorUiExpCommandUndone.
    virtual void OnCommandDone(IZorUiExpCommand* command, uint64_t code) = 0;
    virtual void OnPostedCall(uint64_t code, IZorBase* object) = 0;
    virtual void GetLayoutSetting(CZorPtr<IZorCompatibleParams>& out) = 0;
    virtual void StoreLayoutSetting(IZorCompatibleParams* settings) = 0;
};
