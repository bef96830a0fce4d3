/*
 * Main window callback of the explorer: it lays out the progress bar on top, the project tree left
 * of the splitter and the project control's panes, and routes window events and commands. Whether
 * storage_ is set decides where requests go: with a project open, to the project callback together
 * with the selected key; otherwise to the empty pane's callback. Commands first commit pending
 * property edits, then the window's own switches handle file, undo, help and tree commands, and
 * the rest passes on. The split position lives in the project's layout settings and is clamped to
 * the client width on every read.
 */
#include "explorer/MainWindow/CZorUiExpMainCallback.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"
#include "explorer/Commands/CmdDeleteNode/CmdDeleteNode.h"
#include "explorer/MainWindow/CommandIds.h"
#include "explorer/Project/EmptyControlInterfaces.h"
#include "explorer/TreeView/TreeViewControl/TreeViewControlInterfaces.h"
#include "ui/Frame/Control/Tab/TabInterfaces.h"
#include "ui/Geometry/Point.h"
#include "ui/Geometry/Rectangle.h"
#include "ui/WinMain/WinMain.h"

#include <algorithm>

namespace {

// Used when no project is open or its layout settings give none; like every position it passes
// through ClampSplit.
constexpr int64_t kDefaultSplit = 300;
// The bar keeps at least this distance from both client edges.
constexpr int64_t kSplitMargin = 50;
// Floor of the client width in ClampSplit, so the range from kSplitMargin to width minus
// kSplitMargin is never empty: a width of 0 counts as 100 and clamps every position to 50.
constexpr int64_t kNarrowestClient = 100;
constexpr int64_t kInitialWidth = 800;
constexpr int64_t kInitialHeight = 600;
// Minimum tracking size used only when the application gives no minimum of its own.
constexpr int64_t kMinTrackWidth = 640;
constexpr int64_t kMinTrackHeight = 480;
constexpr double kProgressHeightFactor = 1.1;

} // namespace

CZorUiExpMainCallback::CZorUiExpMainCallback(IZorUiExpApplication* application)
    : application_(application), splitter_(CZorUiLrSlider::Create())
{
}

CZorUiExpMainCallback::~CZorUiExpMainCallback()
{
    progress_ = nullptr;
}

CZorPtr<IZorUiWindowCallback> CreateExpMainCallback(IZorUiExpApplication* application)
{
    return ZorNew<CZorUiExpMainCallback>(application);
}

void CZorUiExpMainCallback::GetCreateOptions(bool& maximized, CZorPtr<IZorBase>& first, CZorPtr<IZorBase>& second)
{
    if (application_)
        application_->GetMainWindowOptions(maximized, first, second);
}

void CZorUiExpMainCallback::GetMinMaxInfo(IZorUiWindow*, IZorUiPoint* minimum, IZorUiPoint* maximum,
                                          CZorPtr<IZorUiPoint>& newMinimum, CZorPtr<IZorUiPoint>& newMaximum)
{
    // The application answers first; only a missing minimum is filled in, and the maximum stays as
    // the application left it.
    if (application_)
        application_->GetMinTrackSize(minimum, maximum, newMinimum, newMaximum);
    if (!newMinimum)
        newMinimum = CZorUiPoint::New(kMinTrackWidth, kMinTrackHeight);
}

void CZorUiExpMainCallback::OnAttach(IZorUiWindow* window)
{
    // The timer starts as soon as the window is known; OnTimer forwards ticks only while a project
    // is open.
    window_.Assign(window);
    if (window_)
        window_->StartTimer(ZorUiExpTimerInterval);
}

void CZorUiExpMainCallback::OnTimer()
{
    if (storage_ && projectCallback_)
        projectCallback_->OnCommand(ZorUiExpCmdTimerTick, nullptr);
}

void CZorUiExpMainCallback::OnDetach()
{
    // The project closes while application_ is still set and before the application hears of the
    // exit; the references are released only after that.
    CloseProject();
    if (application_)
        application_->OnExit();
    application_ = nullptr;
    progress_ = nullptr;
    window_ = nullptr;
    splitter_ = nullptr;
}

void CZorUiExpMainCallback::OnCreate()
{
    if (!window_ || !application_)
        return;
    // The class factory and window size come first, then help; the splitter is attached before the
    // application initializes, and the empty pane shows before the first split position is set.
    application_->GetClassFactory(classFactory_);
    window_->SetSize(CZorUiPoint::New(kInitialWidth, kInitialHeight).Get());

    ZorUiHelpParams helpParams;
    helpParams.windowType = XZorString::Of(u"main");
    application_->GetHelpFile(helpParams.helpFile, helpParams.windowType);
    helpParams.owner = CZorPtr<IZorUiFrame>(window_);
    CZorPtr<IZorUiHelp> help;
    // Create always succeeds; without a help file there is simply no help object.
    (void)CZorUiHelp::Create(helpParams, help);
    help_ = help;
    ZorUiSetHelp(help_.Get());

    splitter_->Attach(window_.Get());
    application_->Initialize();
    ShowEmptyControl();
    // No project is open yet, so this is kDefaultSplit clamped to the client width.
    splitter_->SetPosition(SplitPosition());
}

bool CZorUiExpMainCallback::CanClose()
{
    // The close box is a command like File > Exit: an edit still in the pane
    // becomes a change first, so that the prompt knows of it. A refused edit
    // stays pending and the prompt goes on regardless.
    if (projectControl_)
        (void)projectControl_->CommitEdits();
    return AskSaveChanges();
}

int64_t CZorUiExpMainCallback::ProgressHeight()
{
    if (!progress_)
        return 0;
    CZorPtr<IZorUiRectangle> area;
    progress_->GetRectangle(area);
    return area ? area->GetHeight() : 0;
}

void CZorUiExpMainCallback::OnSize()
{
    if (!window_)
        return;
    CZorPtr<IZorUiPoint> client;
    window_->GetClientSize(client);
    const int64_t width = client ? client->GetX() : 0;
    const int64_t height = client ? client->GetY() : 0;
    // The progress bar's height, 0 without a bar or its rectangle, is where the tree and the
    // splitter's extent begin.
    const int64_t top = ProgressHeight();
    if (tree_) {
        // A narrower window pulls the bar back inside the clamp.
        splitter_->SetPosition(SplitPosition());
        // The tree's rectangle ends at the bar's left side, or at 0 when the bar gives no
        // rectangle.
        const CZorPtr<IZorUiRectangle> bar = splitter_->GetRectangle();
        const int64_t right = bar ? bar->GetLeft() : 0;
        tree_->Move(CZorUiRectangle::New(0, top, right, height).Get());
        splitter_->SetVerticalExtent(top, height);
    }
    if (progress_)
        progress_->Move(CZorUiRectangle::New(0, 0, width, top).Get());
    // Only a project control that offers the extended interface lays out its own panes.
    if (auto control = CZorPtr<IZorUiExpProjectExControl>::Query(projectControl_))
        control->Relayout();
}

void CZorUiExpMainCallback::OnMouseMove(IZorUiPoint* point)
{
    if (splitter_)
        splitter_->OnMouseMove(point);
}

void CZorUiExpMainCallback::OnLButtonDown(IZorUiPoint* point)
{
    if (splitter_)
        splitter_->OnLButtonDown(point);
}

void CZorUiExpMainCallback::OnLButtonUp(IZorUiPoint* point)
{
    // Without a project there is no layout setting to store into, so the release does nothing.
    if (!storage_ || !splitter_)
        return;
    // Read before the splitter handles the release, so the comparison is against the stored
    // position.
    const int64_t current = SplitPosition();
    int64_t x = 0;
    if (!splitter_->OnLButtonUp(point, &x))
        return;
    // Example: with a client width of 800, a drop at 790 becomes 750; if 750 is already stored,
    // nothing is written.
    const int64_t moved = ClampSplit(x);
    if (moved != current)
        StoreSplitPosition(moved);
}

int64_t CZorUiExpMainCallback::ClampSplit(int64_t position)
{
    int64_t width = 0;
    if (window_) {
        CZorPtr<IZorUiPoint> client;
        window_->GetClientSize(client);
        if (client)
            width = client->GetX();
    }
    width = std::max(width, kNarrowestClient);
    // Example: width 400 and position 380 give min(380, 350) = 350, then max(350, 50) = 350;
    // position 10 gives 50.
    return std::max(std::min(position, width - kSplitMargin), kSplitMargin);
}

int64_t CZorUiExpMainCallback::SplitPosition()
{
    int64_t position = kDefaultSplit;
    // Only an open project with a callback has layout settings to read.
    if (storage_ && projectCallback_) {
        CZorPtr<IZorCompatibleParams> bag;
        projectCallback_->GetLayoutSetting(bag);
        if (bag) {
            // A bag without the key reads as 0, which the clamp raises.
            position = 0;
            (void)bag->GetInteger(ZorUiExpSplitPositionKey, &position);
        }
    }
    return ClampSplit(position);
}

void CZorUiExpMainCallback::StoreSplitPosition(int64_t position)
{
    if (!projectCallback_)
        return;
    CZorPtr<IZorCompatibleParams> current;
    projectCallback_->GetLayoutSetting(current);
    // The builder starts from the current settings and changes only the split key, so the stored
    // bag carries the other settings along.
    XZorCompatibleParams builder;
    builder.Load(current.Get());
    builder.SetInteger(ZorUiExpSplitPositionKey, position);
    CZorPtr<IZorCompatibleParams> bag;
    builder.Build(bag);
    projectCallback_->StoreLayoutSetting(bag.Get());
    // The bar moves and the panes are laid out again only while a project is open.
    if (storage_) {
        splitter_->SetPosition(position);
        OnSize();
    }
}

void CZorUiExpMainCallback::ShowProgressBar(IZorBase* callback)
{
    // Any existing bar is destroyed and the layout redone first, so a null callback simply removes
    // the bar.
    if (progress_) {
        progress_->Destroy();
        progress_ = nullptr;
        OnSize();
    }
    if (!callback || !window_)
        return;
    CZorPtr<IZorUiPoint> client;
    window_->GetClientSize(client);
    ZorUiProgressBarParameters parameters;
    parameters.parent = window_;
    parameters.callback = CZorPtr<IZorUiProgressBarCallback>::Query(callback);
    // Created with height 0 across the client width; OnSize then places it using the height the
    // bar reports.
    parameters.rectangle = CZorUiRectangle::New(0, 0, client ? client->GetX() : 0, 0);
    parameters.controlId = ZorUiExpProgressId;
    parameters.heightFactor = kProgressHeightFactor;
    progress_ = CZorUiProgressBarControl::Create(parameters);
    OnSize();
}

void CZorUiExpMainCallback::GetPaintCallback(CZorPtr<IZorUiPaintCallback>& out)
{
    // The window is its own paint callback, and Paint draws only the splitter.
    out.Assign(this);
}

void CZorUiExpMainCallback::Paint(IZorUiDc* dc)
{
    if (splitter_)
        splitter_->Paint(dc);
}

void CZorUiExpMainCallback::OnInitMenu()
{
    // A refused edit stays pending in the pane; what follows goes on regardless.
    if (storage_ && projectControl_)
        (void)projectControl_->CommitEdits();
}

void CZorUiExpMainCallback::OnPostedCall(uint64_t code, IZorBase* object)
{
    // With a project open, posted calls go to the project callback; otherwise they go to the empty
    // pane's callback.
    if (storage_) {
        if (projectCallback_)
            projectCallback_->OnPostedCall(code, object);
    } else if (emptyCallback_) {
        emptyCallback_->OnPostedCall(code, object);
    }
}

void CZorUiExpMainCallback::SelectedKey(CZorPtr<IZorStnKey>& out)
{
    // Cleared first, so callers get null when there is no tree or no project control.
    out = nullptr;
    if (tree_ && projectControl_)
        projectControl_->GetSelectedKey(out);
}

bool CZorUiExpMainCallback::TreeHasFocus()
{
    return tree_ && tree_->HasFocus();
}

// Sets only the state of commands the window decides itself; any other command keeps the state it
// came with.
void CZorUiExpMainCallback::ApplyOwnCommandRule(uint64_t command, ZorUiCommandState& state)
{
    CZorPtr<IZorStnKey> key;
    switch (command) {
    case ZorUiExpCmdSave:
    case ZorUiExpCmdSaveAs:
        state.enabled = !storage_.IsNull();
        break;
    case ZorUiExpCmdUndo:
        state.enabled = commands_ && commands_->CanUndo();
        break;
    case ZorUiExpCmdRedo:
        state.enabled = commands_ && commands_->CanRedo();
        break;
    case ZorUiExpCmdCut:
    case ZorUiExpCmdCopy:
    case ZorUiExpCmdDelete:
        SelectedKey(key);
        state.enabled = EditRuleAllows(command, key.Get());
        break;
    case ZorUiExpCmdPaste:
        SelectedKey(key);
        state.enabled = CanPaste(key.Get());
        break;
    case ZorUiExpCmdPasteLink:
        SelectedKey(key);
        state.enabled = CanPasteLink(key.Get());
        break;
    default:
        break;
    }
}

void CZorUiExpMainCallback::GetCommandState(uint64_t command, ZorUiCommandState& state)
{
    // The window's rule runs first and the project or empty callback afterwards, so the callbacks
    // have the last word on every command's state.
    ApplyOwnCommandRule(command, state);
    if (storage_) {
        if (projectCallback_) {
            CZorPtr<IZorStnKey> key;
            SelectedKey(key);
            projectCallback_->GetCommandState(key.Get(), command, state);
        }
    } else if (emptyCallback_) {
        emptyCallback_->GetCommandState(command, state);
    }
}

bool CZorUiExpMainCallback::PassToApplication(uint64_t command)
{
    if (storage_) {
        if (!projectCallback_)
            return false;
        CZorPtr<IZorStnKey> key;
        SelectedKey(key);
        // With a project open, the project callback decides, given the selected key; without that
        // callback the command counts as unhandled.
        return projectCallback_->OnCommand(command, key.Get());
    }
    return emptyCallback_ && emptyCallback_->OnCommand(command);
}

bool CZorUiExpMainCallback::EditRuleAllows(uint64_t command, IZorStnKey* key)
{
    // A missing key or missing tree rules refuses every edit.
    if (!key || !treeRules_)
        return false;
    switch (command) {
    case ZorUiExpCmdCut:
        // Cut removes the node, so it needs both the copy rule and the delete rule.
        return treeRules_->CanCopy(key) && treeRules_->CanDelete(key);
    case ZorUiExpCmdCopy:
        return treeRules_->CanCopy(key);
    case ZorUiExpCmdDelete:
        return treeRules_->CanDelete(key);
    default:
        return false;
    }
}

void CZorUiExpMainCallback::DeleteSelected()
{
    CZorPtr<IZorStnKey> key;
    SelectedKey(key);
    if (EditRuleAllows(ZorUiExpCmdDelete, key.Get()))
        DeleteNode(key.Get());
}

void CZorUiExpMainCallback::DeleteNode(IZorStnKey* key)
{
    if (!key || !commands_)
        return;
    // Running the delete through the command stack makes it an undoable step.
    auto command = ZorNew<CZorUiExpCmdDeleteNode>(projectControl_.Get(), storage_.Get(), key);
    commands_->Execute(command.Get());
}

void CZorUiExpMainCallback::EditLabelOf(IZorStnKey* key)
{
    if (key && tree_)
        tree_->EditLabel(RowOf(key).Get());
}

void CZorUiExpMainCallback::FocusNextPane()
{
    CZorPtr<IZorUiFrame> pane;
    if (projectControl_)
        projectControl_->GetPropertiesFrame(pane);
    if (pane)
        pane->SetFocus();
}

bool CZorUiExpMainCallback::OnCommand(uint64_t command)
{
    // Pending property edits become their own undo step before anything,
    // Undo included; a refused edit stays pending and the command goes on.
    if (projectControl_)
        (void)projectControl_->CommitEdits();
    switch (command) {
    case ZorUiExpCmdHelp:
        RunHelp();
        return true;
    case ZorUiExpCmdNew:
        // A New refused at the save prompt leaves the current project open.
        if (AskSaveChanges()) {
            CloseProject();
            NewProject();
        }
        return true;
    // Each File command shows its own failure; its answer tells the menu nothing more.
    case ZorUiExpCmdSave:
        (void)SaveProject();
        return true;
    case ZorUiExpCmdSaveAs:
        (void)SaveProjectAs();
        return true;
    case ZorUiExpCmdOpen:
        (void)OpenProjectFile();
        return true;
    case ZorUiExpCmdUndo:
        if (commands_)
            commands_->Undo();
        return true;
    case ZorUiExpCmdRedo:
        if (commands_)
            commands_->Redo();
        return true;
    case ZorUiExpCmdExit:
        // CanClose commits edits and asks about saving; the window is destroyed only when it
        // agrees.
        if (CanClose() && window_)
            window_->Destroy();
        return true;
    default:
        break;
    }
    // These commands need the project's tree; without one they fall through to PassToApplication.
    if (tree_) {
        switch (command) {
        case ZorUiExpCmdDelete:
            DeleteSelected();
            return true;
        case ZorUiExpCmdRename: {
            CZorPtr<IZorStnKey> key;
            SelectedKey(key);
            EditLabelOf(key.Get());
            return true;
        }
        case ZorUiExpCmdFocusTree:
            tree_->SetFocus();
            return true;
        case ZorUiExpCmdPasteLink: {
            // Also from the menu while a property page has the focus.
            CZorPtr<IZorStnKey> key;
            SelectedKey(key);
            PasteLink(key.Get());
            return true;
        }
        case ZorUiExpCmdNextPane:
            // Only Tab pressed in the tree moves to the properties pane; elsewhere Tab passes on.
            if (!TreeHasFocus())
                break;
            FocusNextPane();
            return true;
        case ZorUiExpCmdCut:
        case ZorUiExpCmdCopy:
        case ZorUiExpCmdPaste:
        case ZorUiExpCmdPasteKey: {
            // Elsewhere the focused page's own editing takes these keys.
            if (!TreeHasFocus())
                break;
            CZorPtr<IZorStnKey> key;
            SelectedKey(key);
            // Paste and PasteKey both end in Paste on the selected key.
            if (command == ZorUiExpCmdCut)
                Cut(key.Get());
            else if (command == ZorUiExpCmdCopy)
                Copy(key.Get());
            else
                Paste(key.Get());
            return true;
        }
        default:
            break;
        }
    }
    return PassToApplication(command);
}

bool CZorUiExpMainCallback::ShowPageHelp()
{
    if (!storage_ || !projectControl_)
        return false;
    CZorPtr<IZorUiExpProperty> property;
    projectControl_->GetShownProperty(property);
    if (!property)
        return false;
    CZorPtr<IZorUiPanelCallback> panel;
    CZorPtr<IZorArray> tabs;
    property->GetTabs(tabs);
    if (tabs) {
        CZorPtr<IZorUiFrame> frame;
        projectControl_->GetPropertiesFrame(frame);
        uint64_t selected = 0;
        // A frame that is no tab control, or a failed selection query, means the first tab.
        if (auto tabControl = CZorPtr<IZorUiTabControl>::Query(frame))
            if (!tabControl->GetSelection(selected))
                selected = 0;
        // Example: with three tabs and tab 1 selected, tab 1's panel gives the help; a selection
        // past the end falls back to the property's own panel.
        if (selected < tabs->GetCount()) {
            CZorPtr<IZorBase> entry;
            tabs->Get(entry, selected);
            if (auto item = CZorPtr<IZorUiTabItem>::Query(entry))
                item->GetPanelCallback(panel);
        }
    }
    if (!panel)
        property->GetPanel(panel);
    // True only when a panel exists and it showed a help topic.
    return panel && panel->GetHelpTopic(help_.Get());
}

void CZorUiExpMainCallback::RunHelp()
{
    if (!help_)
        return;
    // Help tries the shown page first, then the tree rules' topic for the selected key, and the
    // contents last.
    if (ShowPageHelp())
        return;
    CZorPtr<IZorStnKey> key;
    SelectedKey(key);
    if (key && treeRules_ && treeRules_->GetHelpTopic(help_.Get(), key.Get()))
        return;
    if (application_)
        application_->ShowHelpContents(help_.Get());
}
