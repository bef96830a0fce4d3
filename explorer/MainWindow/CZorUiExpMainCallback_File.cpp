// The project's life cycle in the main window: the save-changes prompt,
// closing, the empty pane, new projects, opening by dialog or by path, and
// saving.
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/Array.h"
#include "core/common/System/MessageBox.h"
#include "explorer/Commands/Commands.h"
#include "explorer/MainWindow/CZorUiExpMainCallback.h"
#include "explorer/Project/ErrorBox.h"
#include "explorer/Project/ProjectFile.h"
#include "explorer/Project/EmptyControl/EmptyControl.h"
#include "explorer/Project/ProjectControl/ProjectControl.h"
#include "explorer/TreeView/TreeViewControl/TreeViewControl.h"
#include "project/storage/Storage/Storage.h"
#include "ui/Common/FileDialog/FileDialog.h"
#include "ui/Frame/Control/TreeView/TreeViewControl.h"
#include "ui/Geometry/Rectangle.h"

#include <string>

namespace {

// Used for dialog results, the stored path and the application's error reason; a reason whose text
// is empty counts as no reason.
bool IsEmpty(IZorString* text)
{
    return XZorString::View(text).empty();
}

// The first line of an error text; WordFileFailure puts the file's path under it and then the
// application's reason.
constexpr std::u16string_view kOpenFailedLead = u"Failed to open the project file";
constexpr std::u16string_view kSaveFailedLead = u"Failed to save the project file";

} // namespace

// True lets the caller go on replacing or closing the project: nothing is modified (or there is no
// command history), the user answered No, or answered Yes and the save succeeded. Cancel, closing
// the box or any other answer returns false, and the caller stops.
bool CZorUiExpMainCallback::AskSaveChanges()
{
    if (!commands_ || !commands_->IsModified())
        return true;
    ZorUiMessageBoxParams box;
    box.owner = CZorPtr<IZorUiFrame>(window_);
    if (application_)
        application_->GetMessageCaption(box.caption);
    box.text = XZorString::Of(u"Do you want to save the changes?");
    box.buttons = ZorUiMbButtonsYesNoCancel;
    box.icon = ZorUiMbIconWarning;
    box.defaultButton = 1;
    box.ownerLastActivePopup = true;
    ZorUiShowMessageBox(box);
    switch (box.result) {
    case ZorUiMbAnswerYes:
        // A failed save, or a cancelled file dialog inside it, returns false and keeps the project
        // open, just as Cancel would.
        return SaveProject();
    case ZorUiMbAnswerNo:
        return true;
    default:
        ZOR_TRACE();
        return false;
    }
}

// Each step tests its member before using it, so this also runs with no project open, as
// ShowEmptyControl and NewProject call it. The application hears of the close first, while storage
// and controls still exist; the storage is cleared and dropped last.
void CZorUiExpMainCallback::CloseProject()
{
    // Only a project that has storage counts as open for this notice.
    if (storage_ && application_)
        application_->OnProjectClosed(projectControl_.Get());
    // The strip shows a run of what is being closed and holds its feed, the
    // closed project's callback, which would keep that run alive.
    ShowProgressBar(nullptr);
    projectPath_ = nullptr;
    projectCallback_ = nullptr;
    treeRules_ = nullptr;
    emptyCallback_ = nullptr;
    // The explorer's wrapper, created over the raw tree in CreateProjectTree, is detached before
    // that tree is destroyed.
    if (auto explorerTree = CZorPtr<IZorUiExpTreeViewExControl>::Query(explorerTree_))
        explorerTree->Detach();
    explorerTree_ = nullptr;
    if (tree_) {
        tree_->Destroy();
        // The window's registry would keep the dead tree and its handlers
        // until the window itself goes.
        if (auto container = CZorPtr<IZorUiWinContainer>::Query(window_)) {
            container->AddControl(ZorUiExpTreeId, nullptr);
            container->SetInternalCallback(ZorUiExpTreeId, nullptr);
        }
        if (window_)
            window_->SetControlCallback(ZorUiExpTreeId, nullptr);
    }
    tree_ = nullptr;
    if (splitter_)
        splitter_->Show(false);
    // AdoptProject set the project callback as the listener; it is reset here because
    // projectCallback_ has already been released above.
    if (commands_) {
        commands_->Clear();
        commands_->SetListener(nullptr);
    }
    commands_ = nullptr;
    if (auto control = CZorPtr<IZorUiExpProjectExControl>::Query(projectControl_))
        control->Detach();
    projectControl_ = nullptr;
    if (auto empty = CZorPtr<IZorUiExpEmptyExControl>::Query(emptyControl_))
        empty->Detach();
    emptyControl_ = nullptr;
    // A stored node that holds a detached key forms a cycle only Clear breaks.
    if (storage_)
        storage_->Clear();
    storage_ = nullptr;
}

// Every failed new or opened project ends here. Without a window or application nothing is shown.
// Without an empty callback the pane exists, but no menu is set and OnActivated is not called.
void CZorUiExpMainCallback::ShowEmptyControl()
{
    CloseProject();
    if (!window_ || !application_)
        return;
    emptyControl_ = CZorUiExpEmptyControl::Create(static_cast<IZorUiExpMainCallback*>(this), window_.Get());
    application_->CreateEmptyCallback(emptyControl_.Get(), emptyCallback_);
    if (!emptyCallback_)
        return;
    // Menu id 0 leaves the window's current menu in place.
    if (const uint64_t menu = emptyCallback_->GetMenuId())
        window_->SetMenu(menu);
    emptyCallback_->OnActivated();
}

// storage_ must be set first. Each project gets a fresh command history, shared with the project
// control and later with the drag objects and provisional inserts.
void CZorUiExpMainCallback::MakeProjectControl()
{
    commands_ = ZorNew<CZorUiExpCommands>();
    projectControl_ = CZorUiExpProjectControl::Create(static_cast<IZorUiExpMainCallback*>(this), window_.Get(),
                                                      nullptr, splitter_.Get(), nullptr, storage_.Get(),
                                                      commands_.Get());
}

// Does not call AskSaveChanges itself. The application lays out the new storage under the name
// Project1, and OpenProject gets a null path, so the project has no file name until Save asks for
// one.
void CZorUiExpMainCallback::NewProject()
{
    CloseProject();
    if (!window_ || !application_)
        return;
    ZorStnCreateStorage(storage_);
    MakeProjectControl();
    application_->InitNewProject(storage_.Get(), u"Project1");
    // The answer is not checked; AdoptProject instead tests the callback the application filled
    // in.
    application_->OpenProject(nullptr, projectControl_.Get(), commands_.Get(), storage_.Get(), projectCallback_);
    // A refused project has already given way to the empty pane.
    (void)AdoptProject();
}

// Needs splitter_, window_ and application_. The window's callback for the tree id is registered
// before the tree exists. The tree fills the client area left of the splitter bar: with the bar's
// left edge at 200 in an 800 by 600 client, the rectangle runs from 0,0 to 200,600. A missing bar
// or client size gives 0 for that side.
void CZorUiExpMainCallback::CreateProjectTree()
{
    splitter_->SetPosition(SplitPosition());
    splitter_->Show(true);
    window_->SetControlCallback(ZorUiExpTreeId, static_cast<IZorUiTreeViewCallback*>(this));
    CZorPtr<IZorUiPoint> client;
    window_->GetClientSize(client);
    const CZorPtr<IZorUiRectangle> bar = splitter_->GetRectangle();
    ZorUiTreeViewParams params;
    params.parent = window_;
    params.rectangle = CZorUiRectangle::New(0, 0, bar ? bar->GetLeft() : 0, client ? client->GetY() : 0);
    application_->GetImageList(params.imageList);
    application_->GetExtraList(params.extraList);
    params.controlId = ZorUiExpTreeId;
    params.editLabels = params.noTooltips = params.linesAtRoot = params.fullRowSelect = params.hasLines = true;
    params.border = params.verticalScroll = params.horizontalScroll = params.hasButtons = true;
    XZorUiTreeViewControl::Create(params, tree_);
    if (tree_)
        explorerTree_ = CZorUiExpTreeViewControl::Create(tree_.Get(), storage_.Get());
    CZorUiExpProjectControl::AttachTree(projectControl_.Get(), tree_.Get(), explorerTree_.Get(), splitter_.Get());
    OnSize();
}

// Takes over the project the application has just opened. A missing callback, or one whose
// Activate refuses, falls back to the empty pane and returns false. The tree must exist before
// BuildTreeLevel, which does nothing without tree_. The history's listener is set last, after
// OnOpened.
bool CZorUiExpMainCallback::AdoptProject()
{
    if (!projectCallback_ || !projectCallback_->Activate()) {
        ShowEmptyControl();
        return false;
    }
    if (const uint64_t menu = projectCallback_->GetMenuId())
        window_->SetMenu(menu);
    CreateProjectTree();
    projectCallback_->GetTreeViewCallback(treeRules_);
    CZorPtr<IZorStnKey> top;
    projectCallback_->GetTopNodeKey(top);
    // Only the top sibling level is built here; deeper levels are built by CanExpand as rows open.
    BuildTreeLevel(nullptr, top.Get());
    projectCallback_->OnOpened();
    if (tree_)
        tree_->SetFocus();
    commands_->SetListener(projectCallback_.Get());
    return true;
}

// The file is read into a local storage that is adopted only after a successful read. rc is
// non-null only when the read failed. A false answer with a null rc means a missing window or
// application, or a refusal by OpenProject or activation.
bool CZorUiExpMainCallback::ReadProjectFile(const char16_t* path, IZorString* applicationPath, CZorPtr<IZorRc>& rc)
{
    CZorPtr<IZorStnStorage> storage;
    CZorPtr<IZorUiExpApplication> application = application_;
    rc = ZorUiExpReadProjectFile(
        path, classFactory_.Get(),
        [&application](uint64_t tag) { return application && application->AcceptFileVersion(tag); }, storage);
    if (rc || !window_ || !application_) {
        ShowEmptyControl();
        return false;
    }
    storage_ = storage;
    if (projectPath_) // a new string with the same text
        projectPath_ = XZorString::Of(XZorString::View(projectPath_));
    MakeProjectControl();
    // The path reaches the application only when the caller named one; OpenPath passes null.
    if (!application_->OpenProject(applicationPath ? projectPath_.Get() : nullptr, projectControl_.Get(),
                                   commands_.Get(), storage_.Get(), projectCallback_)) {
        ShowEmptyControl();
        return false;
    }
    return AdoptProject();
}

// For the description Project and the extension zpr, the filter reads "Project (*.zpr)" with the
// pattern "*.zpr", and zpr becomes the default extension. The current path, null for an unsaved
// project, is the initial file name.
void CZorUiExpMainCallback::FillFileDialog(ZorUiFileDialogRecord& record)
{
    record.owner = CZorPtr<IZorUiFrame>(window_);
    CZorPtr<IZorString> description, extension;
    if (application_)
        application_->GetFileType(description, extension);
    if (description && extension) {
        const std::u16string ext(XZorString::View(extension));
        const std::u16string text = std::u16string(XZorString::View(description)) + u" (*." + ext + u")";
        const std::u16string pattern = u"*." + ext;
        XZorUiFileOpenDialog::AddFilter(record, text.c_str(), pattern.c_str());
        record.defaultExtension = extension;
    }
    record.initialFileName = projectPath_;
}

// A cancelled prompt, a cancelled dialog or an empty name leaves the current project open. The
// project is closed only once a name is chosen, and that name is stored before the read, so a
// successful open keeps it as the project's path.
bool CZorUiExpMainCallback::OpenProjectFile()
{
    if (!AskSaveChanges())
        return false;
    ZorUiFileDialogRecord record;
    FillFileDialog(record);
    if (!XZorUiFileOpenDialog::Run(record) || !record.result || IsEmpty(record.result.Get()))
        return false;
    CloseProject();
    projectPath_ = record.result;
    const std::u16string path(XZorString::View(projectPath_));
    CZorPtr<IZorRc> rc;
    if (ReadProjectFile(path.c_str(), projectPath_.Get(), rc))
        return true;
    // Without a code the application refused the project itself and knows
    // better what to say.
    if (rc)
        ShowFileFailure(kOpenFailedLead, path, rc.Get());
    return false;
}

// Returns null both when nothing happened (an empty path or a cancelled prompt) and when the
// project opened or the application refused it. Only a failed file read returns its code. No error
// box is shown here.
CZorPtr<IZorRc> CZorUiExpMainCallback::OpenPath(const char16_t* path)
{
    if (!path || !*path) {
        ZOR_TRACE();
        return nullptr;
    }
    if (!AskSaveChanges())
        return nullptr;
    // The caller's text may belong to what closing releases.
    const std::u16string copy(path);
    CloseProject();
    CZorPtr<IZorRc> rc;
    // A failed read already shows the empty pane; its code is the answer.
    (void)ReadProjectFile(copy.c_str(), nullptr, rc);
    return rc;
}

// A cancelled file dialog returns false without a box, since the text stays null.
bool CZorUiExpMainCallback::SaveProject()
{
    CZorPtr<IZorString> caption, text;
    if (SaveHoldingFailure(caption, text))
        return true;
    if (text)
        ZorUiExpShowErrorBox(window_.Get(), caption.Get(), text.Get());
    return false;
}

// Without storage there is nothing to write, and this counts as saved. An unsaved project asks for
// a path first; cancelling returns false with both outputs null. On success the history is marked
// saved, which is what AskSaveChanges later reads through IsModified.
bool CZorUiExpMainCallback::SaveHoldingFailure(CZorPtr<IZorString>& caption, CZorPtr<IZorString>& text)
{
    caption = nullptr;
    text = nullptr;
    if (!storage_) {
        ZOR_TRACE();
        return true;
    }
    if (!projectPath_ && !AskProjectPath())
        return false;
    // Held across the write: OnSaving may reach back into the window.
    const CZorPtr<IZorString> path = projectPath_;
    const CZorPtr<IZorUiExpProjectCallback> callback = projectCallback_;
    const std::u16string target(XZorString::View(path));
    // The version tag comes from the application, or 0 without one. OnSaving runs through the
    // lambda from within the write.
    if (const auto rc = ZorUiExpWriteProjectFile(target.c_str(), application_ ? application_->GetFileVersion() : 0,
                                                 storage_.Get(), [&] {
                                                     if (callback)
                                                         callback->OnSaving(path.Get());
                                                 })) {
        WordFileFailure(kSaveFailedLead, target, rc.Get(), caption, text);
        return false;
    }
    if (commands_)
        commands_->MarkSaved();
    return true;
}

// Always asks for a path, even when the project already has one. A cancelled dialog returns false
// before anything is written.
bool CZorUiExpMainCallback::SaveProjectAs()
{
    if (!storage_) {
        ZOR_TRACE();
        return true;
    }
    return AskProjectPath() && SaveProject();
}

// The dialog is prefilled with the current path. On success projectPath_ holds the chosen name,
// which SaveHoldingFailure then writes to.
bool CZorUiExpMainCallback::AskProjectPath()
{
    ZorUiFileDialogRecord record;
    FillFileDialog(record);
    if (!XZorUiFileSaveDialog::Run(record))
        return false;
    projectPath_ = record.result;
    if (!projectPath_ || IsEmpty(projectPath_.Get())) {
        ZOR_TRACE();
        return false;
    }
    return true;
}

void CZorUiExpMainCallback::ShowFileFailure(std::u16string_view lead, std::u16string_view path, IZorRc* rc)
{
    CZorPtr<IZorString> caption, text;
    WordFileFailure(lead, path, rc, caption, text);
    ZorUiExpShowErrorBox(window_.Get(), caption.Get(), text.Get());
}

// For a lead L and the path p.zpr, the text is L, a blank line, p.zpr indented four spaces, and
// then, when the application gave a non-empty reason, another blank line and the reason. caption
// is what the application set, or null.
void CZorUiExpMainCallback::WordFileFailure(std::u16string_view lead, std::u16string_view path, IZorRc* rc,
                                            CZorPtr<IZorString>& caption, CZorPtr<IZorString>& out)
{
    CZorPtr<IZorString> reason;
    caption = nullptr;
    if (application_)
        application_->GetErrorMessage(rc, caption, reason);
    std::u16string text(lead);
    text += u"\r\n\r\n    ";
    text += path;
    if (!IsEmpty(reason.Get())) {
        text += u"\r\n\r\n";
        text += XZorString::View(reason);
    }
    out = XZorString::Of(text);
}
