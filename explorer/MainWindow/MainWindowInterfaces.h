// The explorer's two sides towards the program that plugs into it: what the
// explorer offers its panes (the main callback) and what the application
// implements (the application object, the controller of the empty window and
// the editing rules of an open project's tree).
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "ui/Frame/Window/WindowCallback.h"

#include <cstdint>

struct IZorArray;
struct IZorIntegerMap;
struct IZorStnKey;
struct IZorStnStorage;
struct IZorString;
struct IZorUiExpCommands;
struct IZorUiExpEmptyControl;
struct IZorUiExpProjectCallback;
struct IZorUiExpProjectControl;
struct IZorUiExpTreeNode;
struct IZorUiHelp;
struct IZorUiPoint;

// Offered by the main window to its panes, which pass it on to the application.
struct IZorUiExpMainCallback : IZorBase {
    ZOR_INTERFACE(IZorUiExpMainCallback, IZorBase, 0x38a718c217e1ab11)

    // Null for a project never saved, and without a project.
    virtual void GetProjectPath(CZorPtr<IZorString>& out) = 0;
    // Asks for a file name when the project has none; true when written.
    virtual bool Save() = 0;
    [[nodiscard]] virtual CZorPtr<IZorRc> OpenPath(const char16_t* path) = 0;
    // Null removes the strip; otherwise asked for IZorUiProgressBarCallback.
    virtual void ShowProgressBar(IZorBase* callback) = 0;
    // Save without the error box of a failure: the box's caption and text
    // come back for the caller to show when it suits. Both stay null when
    // the file was written or no file name was chosen.
    virtual bool SaveHoldingFailure(CZorPtr<IZorString>& caption, CZorPtr<IZorString>& text) = 0;
};

struct IZorUiExpEmptyCallback : IZorBase {
    ZOR_INTERFACE(IZorUiExpEmptyCallback, IZorBase, 0xe2e83bc13820372a)

    // 0: no menu.
    virtual uint64_t GetMenuId() = 0;
    virtual void GetCommandState(uint64_t command, ZorUiCommandState& state) = 0;
    // Right after the menu was set.
    virtual void OnActivated() = 0;
    virtual bool OnCommand(uint64_t command) = 0;
    virtual void OnPostedCall(uint64_t code, IZorBase* object) = 0;
};

// The application object, alive as long as the main window.
struct IZorUiExpApplication : IZorBase {
    ZOR_INTERFACE(IZorUiExpApplication, IZorBase, 0x4e997a5df0113713)

    // Class id to class loader; holds the loader of every stored node class.
    virtual void GetClassFactory(CZorPtr<IZorIntegerMap>& out) = 0;
    // An object answering IZorUiWinImageList, handed to the tree unchanged.
    virtual void GetImageList(CZorPtr<IZorBase>& out) = 0;
    virtual void GetExtraList(CZorPtr<IZorArray>& out) = 0;
    // The caption of the save-changes prompt.
    virtual void GetMessageCaption(CZorPtr<IZorString>& out) = 0;
    // For the file dialogs; either missing: no filter.
    virtual void GetFileType(CZorPtr<IZorString>& description, CZorPtr<IZorString>& extension) = 0;
    // The answer is not used.
    virtual bool Initialize() = 0;
    virtual void OnExit() = 0;
    virtual void CreateEmptyCallback(IZorUiExpEmptyControl* control, CZorPtr<IZorUiExpEmptyCallback>& out) = 0;
    // Lays out the storage root and the default tree; the answer is not used.
    virtual bool InitNewProject(IZorStnStorage* storage, const char16_t* name) = 0;
    // path: null for a new project and for one opened by path. Fills callback
    // (releasing what was there) and leaves the storage's trees linked. False
    // abandons the project.
    virtual bool OpenProject(IZorString* path, IZorUiExpProjectControl* control, IZorUiExpCommands* commands,
                             IZorStnStorage* storage, CZorPtr<IZorUiExpProjectCallback>& callback) = 0;
    // Before anything of the project is released.
    virtual void OnProjectClosed(IZorUiExpProjectControl* control) = 0;
    // As the window's GetCreateOptions.
    virtual void GetMainWindowOptions(bool& maximized, CZorPtr<IZorBase>& first, CZorPtr<IZorBase>& second) = 0;
    // As the window's GetMinMaxInfo; an empty minimum gives 640 x 480.
    virtual void GetMinTrackSize(IZorUiPoint* minimum, IZorUiPoint* maximum, CZorPtr<IZorUiPoint>& newMinimum,
                                 CZorPtr<IZorUiPoint>& newMaximum) = 0;
    // The tag written after the file magic.
    virtual uint64_t GetFileVersion() = 0;
    virtual bool AcceptFileVersion(uint64_t tag) = 0;
    // windowType comes in as "main" and may be replaced.
    virtual void GetHelpFile(CZorPtr<IZorString>& path, CZorPtr<IZorString>& windowType) = 0;
    // The Help command's last resort.
    virtual void ShowHelpContents(IZorUiHelp* help) = 0;
    // The words for a failed open or save: the caption of the error box and
    // the reason, shown under the explorer's line that names the file. rc is
    // never null.
    virtual void GetErrorMessage(IZorRc* rc, CZorPtr<IZorString>& caption, CZorPtr<IZorString>& reason) = 0;
};

// Placement modes of CanMove, CanPlace and CanLink.
inline constexpr uint64_t ZorUiExpPlaceAfter = 1;
inline constexpr uint64_t ZorUiExpPlaceBefore = 2;
inline constexpr uint64_t ZorUiExpPlaceInto = 4; // as the target's last child

// The open project's editing rules. The reserved slots keep the layout of the
// operations; the explorer never calls them. Applications derive from
// CZorUiExpTreeViewCallbackDefaults and override what their rules decide.
struct IZorUiExpTreeViewCallback : IZorBase {
    ZOR_INTERFACE(IZorUiExpTreeViewCallback, IZorBase, 0x4a8e7c8aaec9707c)

    virtual void ReservedRule1() = 0;
    virtual bool CanDelete(IZorStnKey* key) = 0;
    virtual void ReservedRule2() = 0;
    virtual bool CanCopy(IZorStnKey* key) = 0;
    virtual void ReservedRule3() = 0;
    virtual bool CanMove(IZorStnKey* key, uint64_t mode, IZorStnKey* target) = 0;
    virtual void ReservedRule4() = 0;
    virtual bool CanPlace(IZorStnKey* key, uint64_t mode, IZorStnKey* target) = 0;
    virtual void ReservedRule5() = 0;
    // Asked with a node's key and with the key of a link node pointing to one.
    virtual bool CanLink(IZorStnKey* key, uint64_t mode, IZorStnKey* target) = 0;
    // A new link node, not yet stored, that points to target.
    virtual void CreateLink(CZorPtr<IZorUiExpTreeNode>& out, IZorStnKey* target) = 0;
    virtual void ReservedRule6() = 0;
    virtual bool CanRename(IZorStnKey* key) = 0;
    virtual bool Rename(IZorStnKey* key, const char16_t* text, CZorPtr<IZorRc>& outRc) = 0;
    // 0: no menu.
    virtual uint64_t GetContextMenu(IZorStnKey* key) = 0;
    virtual void GetContextCommandState(IZorStnKey* key, uint64_t command, ZorUiCommandState& state) = 0;
    virtual bool OnContextCommand(IZorStnKey* key, uint64_t command) = 0;
    // True when it showed the topic of the node's kind.
    virtual bool GetHelpTopic(IZorUiHelp* help, IZorStnKey* key) = 0;
};

// Permissive rules: everything allowed, no menu, no help, no link node.
// Use as CZorBaseImpl<CZorObject, CZorUiExpTreeViewCallbackDefaults>.
struct CZorUiExpTreeViewCallbackDefaults : IZorUiExpTreeViewCallback {
    void ReservedRule1() override {}
    bool CanDelete(IZorStnKey* /*key*/) override { return true; }
    void ReservedRule2() override {}
    bool CanCopy(IZorStnKey* /*key*/) override { return true; }
    void ReservedRule3() override {}
    bool CanMove(IZorStnKey* /*key*/, uint64_t /*mode*/, IZorStnKey* /*target*/) override { return true; }
    void ReservedRule4() override {}
    bool CanPlace(IZorStnKey* /*key*/, uint64_t /*mode*/, IZorStnKey* /*target*/) override { return true; }
    void ReservedRule5() override {}
    bool CanLink(IZorStnKey* /*key*/, uint64_t /*mode*/, IZorStnKey* /*target*/) override { return true; }
    void CreateLink(CZorPtr<IZorUiExpTreeNode>& /*out*/, IZorStnKey* /*target*/) override {}
    void ReservedRule6() override {}
    bool CanRename(IZorStnKey* /*key*/) override { return true; }
    bool Rename(IZorStnKey* /*key*/, const char16_t* /*text*/, CZorPtr<IZorRc>& outRc) override
    {
        outRc = nullptr;
        return true;
    }
    uint64_t GetContextMenu(IZorStnKey* /*key*/) override { return 0; }
    void GetContextCommandState(IZorStnKey* /*key*/, uint64_t /*command*/, ZorUiCommandState& /*state*/) override {}
    bool OnContextCommand(IZorStnKey* /*key*/, uint64_t /*command*/) override { return false; }
    bool GetHelpTopic(IZorUiHelp* /*help*/, IZorStnKey* /*key*/) override { return false; }

protected:
    ~CZorUiExpTreeViewCallbackDefaults() = default;
};
