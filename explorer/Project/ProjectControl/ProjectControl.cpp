/*
 * Implements the project control, which holds the main window's interfaces as queried pointers,
 * links and unlinks stored nodes while mirroring each change in the explorer tree's rows, and owns
 * the properties pane. ShowProperties clears the pane, asks the node for a property and shows it
 * either as one panel or as a tab control over the area right of the splitter, recording the shown
 * key and property that CommitEdits later applies through a modify-node command. Save and open
 * requests commit pending edits first and then go to the main callback. Detach clears the pane and
 * drops the held pointers.
 */
#include "explorer/Project/ProjectControl/ProjectControl.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/String.h"
#include "explorer/Commands/CmdModifyNode/CmdModifyNode.h"
#include "explorer/Project/ErrorBox.h"
#include "explorer/Project/PanelInArea.h"
#include "explorer/Project/TabCallback/TabCallback.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "explorer/TreeView/TreeControl/TreeControlInsert.h"
#include "ui/Frame/Control/Tab/TabControl.h"
#include "ui/Geometry/Rectangle.h"

CZorPtr<IZorUiExpProjectControl> CZorUiExpProjectControl::Create(IZorBase* mainCallback, IZorBase* window,
                                                                 IZorBase* tree, IZorBase* splitter,
                                                                 IZorBase* explorerTree, IZorBase* storage,
                                                                 IZorBase* commands)
{
    return ZorNew<CZorUiExpProjectControl>(mainCallback, window, tree, splitter, explorerTree, storage, commands);
}

CZorUiExpProjectControl::CZorUiExpProjectControl(IZorBase* mainCallback, IZorBase* window, IZorBase* tree,
                                                 IZorBase* splitter, IZorBase* explorerTree, IZorBase* storage,
                                                 IZorBase* commands)
    : mainCallback_(CZorPtr<IZorUiExpMainCallback>::Query(mainCallback)),
      window_(CZorPtr<IZorUiWindow>::Query(window)),
      tree_(CZorPtr<IZorUiTreeViewControl>::Query(tree)),
      splitter_(CZorPtr<IZorUiLrSlider>::Query(splitter)),
      explorerTree_(CZorPtr<IZorUiExpTreeViewControl>::Query(explorerTree)),
      storage_(CZorPtr<IZorStnStorage>::Query(storage)),
      commands_(CZorPtr<IZorUiExpCommands>::Query(commands))
{
}

void CZorUiExpProjectControl::AttachTree(IZorUiExpProjectControl* control, IZorBase* tree, IZorBase* explorerTree,
                                         IZorBase* splitter)
{
    // Only an object whose class id equals kClassId is reached into; any other control is traced
    // and left unchanged, and the cast goes through CZorObject::FromClassId on that id interface.
    const auto id = CZorPtr<IZorClassId>::Query(control);
    if (!id || id->GetClassId() != kClassId) {
        ZOR_TRACE();
        return;
    }
    auto* self = static_cast<CZorUiExpProjectControl*>(CZorObject::FromClassId(id.Get()));
    self->tree_ = CZorPtr<IZorUiTreeViewControl>::Query(tree);
    // A tree without the tree view interface is traced, but the explorer tree and splitter are
    // still set.
    if (!self->tree_)
        ZOR_TRACE();
    self->explorerTree_ = CZorPtr<IZorUiExpTreeViewControl>::Query(explorerTree);
    self->splitter_ = CZorPtr<IZorUiLrSlider>::Query(splitter);
}

CZorPtr<IZorUiTreeViewItem> CZorUiExpProjectControl::RowOf(IZorStnKey* key)
{
    CZorPtr<IZorUiTreeViewItem> row;
    // The row is asked of the explorer tree's IZorUiExpKeyRows interface; without that interface
    // the returned row stays null.
    if (const auto rows = CZorPtr<IZorUiExpKeyRows>::Query(explorerTree_))
        rows->GetRow(key, row);
    return row;
}

void CZorUiExpProjectControl::RefreshNode(IZorStnKey* key, bool reshow)
{
    // The pane is rebuilt only when asked and when the key compares equal to the shown key; the
    // row is refreshed either way, provided both trees are present.
    if (reshow && shownKey_ && ZorComparable::Compare(key, shownKey_.Get()) == 0)
        ShowProperties(key);
    if (tree_ && explorerTree_)
        explorerTree_->RefreshRow(key);
}

bool CZorUiExpProjectControl::RemoveNode(IZorStnKey* key, CZorPtr<IZorArray>* outKeys)
{
    if (!key)
        return false;
    CZorPtr<IZorArray> keys;
    // Unlink collects the affected keys only when the caller wants them; they are handed out even
    // when the unlink fails, and the row is removed from the explorer tree whatever the result.
    const bool unlinked = XZorUiExpTreeControl::Unlink(key, outKeys != nullptr, keys);
    if (outKeys)
        *outKeys = keys;
    if (const auto rows = CZorPtr<IZorUiExpTreeViewExControl>::Query(explorerTree_))
        rows->RemoveRow(key);
    return unlinked;
}

bool CZorUiExpProjectControl::InsertNode(IZorStnKey* key, IZorStnKey* parent, IZorStnKey* previous,
                                         IZorStnKey* next)
{
    if (!key)
        return false;
    // A refused link changed nothing, so there is no row to add either.
    if (!XZorUiExpTreeControlInsert::Insert(key, parent, previous, next))
        return false;
    if (const auto rows = CZorPtr<IZorUiExpTreeViewExControl>::Query(explorerTree_))
        rows->InsertRow(key);
    return true;
}

void CZorUiExpProjectControl::ExpandNode(IZorStnKey* key, bool expand)
{
    if (explorerTree_)
        explorerTree_->ExpandRow(key, expand);
}

bool CZorUiExpProjectControl::IsNodeExpanded(IZorStnKey* key)
{
    // False without a tree; otherwise the tree is asked about the key's row, which is null when
    // the key has no row.
    return tree_ && tree_->IsExpanded(RowOf(key).Get());
}

void CZorUiExpProjectControl::ClearProperties()
{
    // The shown property and key go first; the tab callback is closed before the frame is
    // destroyed, and each pointer is reset so a second call does nothing.
    shownProperty_.Reset();
    shownKey_.Reset();
    if (tabCallback_) {
        tabCallback_->Close();
        tabCallback_.Reset();
    }
    if (propertiesFrame_) {
        propertiesFrame_->Destroy();
        propertiesFrame_.Reset();
    }
}

CZorPtr<IZorUiRectangle> CZorUiExpProjectControl::PropertiesArea()
{
    if (!window_ || !tree_ || !splitter_)
        return nullptr;
    CZorPtr<IZorUiRectangle> treeArea;
    tree_->GetRectangle(treeArea);
    const CZorPtr<IZorUiRectangle> bar = splitter_->GetRectangle();
    CZorPtr<IZorUiPoint> client;
    window_->GetClientSize(client);
    if (!treeArea || !bar || !client)
        return nullptr;
    // The area starts one pixel right of the splitter bar and spans vertically like the tree; e.g.
    // bar right 200, client width 800 and tree top 30, bottom 500 give New(201, 30, 800, 500).
    return CZorUiRectangle::New(bar->GetRight() + 1, treeArea->GetTop(), client->GetX(), treeArea->GetBottom());
}

void CZorUiExpProjectControl::ShowProperties(IZorBase* key)
{
    // The old pane is always cleared first, so each early return below leaves no pane, no shown
    // key and no shown property.
    ClearProperties();
    const auto storedKey = CZorPtr<IZorStnKey>::Query(key);
    const auto node = ZorUiExpNodeOf(storedKey.Get());
    if (!node)
        return;
    CZorPtr<IZorUiExpProperty> property;
    node->CreateProperty(property);
    if (!property)
        return;
    const CZorPtr<IZorUiRectangle> area = PropertiesArea();
    if (!area) {
        ZOR_TRACE();
        return;
    }

    CZorPtr<IZorUiPanelCallback> panelCallback;
    property->GetPanel(panelCallback);
    // A property that offers a panel gets a plain panel and no tabs; the shown key and property
    // are recorded even if the panel could not be made.
    if (panelCallback) {
        propertiesFrame_ = ZorUiExpCreatePanel(window_.Get(), area.Get(), panelCallback.Get(), ZorUiExpPropertiesId);
        shownProperty_ = property;
        shownKey_ = storedKey;
        return;
    }

    CZorPtr<IZorArray> tabs;
    property->GetTabs(tabs);
    if (!tabs)
        return;
    // The tab callback is made before the tab control so it can go into the parameters, and it is
    // kept so ClearProperties can close it and Relayout can move its panels.
    tabCallback_ = CZorUiExpTabCallback::Create(window_.Get(), tabs.Get(), property.Get());
    ZorUiTabControlParams params;
    params.parent.Assign(window_.Get());
    params.rectangle = area;
    params.tabCallback = tabCallback_;
    params.tabItems = tabs;
    params.controlId = ZorUiExpPropertiesId;
    CZorPtr<IZorUiTabControl> tabControl;
    XZorUiTabControl::Create(params, tabControl);
    propertiesFrame_ = CZorPtr<IZorUiFrame>::Query(tabControl);
    shownProperty_ = property;
    shownKey_ = storedKey;
    // The property's remembered tab is selected only when the tab control was made; the shown key
    // and property are recorded either way.
    if (tabControl)
        tabControl->Select(property->GetSelectedTab());
}

void CZorUiExpProjectControl::SelectNode(IZorBase* key)
{
    const auto storedKey = CZorPtr<IZorStnKey>::Query(key);
    if (!storedKey) {
        ZOR_TRACE();
        return;
    }
    // Reselecting the shown key returns early, so the tree is not asked to select it again.
    if (shownKey_ && ZorComparable::Compare(storedKey.Get(), shownKey_.Get()) == 0)
        return;
    // The tree reports the new selection, and the pane follows it there.
    if (explorerTree_)
        explorerTree_->SelectRow(storedKey.Get());
}

bool CZorUiExpProjectControl::CommitEdits()
{
    // With no shown property there is nothing to commit, which counts as success.
    if (!shownProperty_)
        return true;
    CZorPtr<IZorBase> replacement;
    // A refused Apply returns false with nothing executed; a successful Apply with no replacement
    // leaves the node as it is.
    if (!shownProperty_->Apply(replacement))
        return false;
    if (!replacement)
        return true;
    // Without a command history the replacement is traced and dropped, yet the edit still counts
    // as committed.
    if (!commands_) {
        ZOR_TRACE();
        return true;
    }
    // The pane already shows the edits, so the command redraws nothing.
    const auto command = ZorNew<CZorUiExpCmdModifyNode>(this, storage_.Get(), shownKey_.Get(), replacement.Get(),
                                                        false);
    // The edits left the pane either way; a failed command is dropped from the history.
    (void)commands_->Execute(command.Get());
    return true;
}

void CZorUiExpProjectControl::GetVisibleKeys(CZorPtr<IZorArray>& out)
{
    if (!tree_) {
        out = XZorArray::NewEmpty();
        return;
    }
    CZorPtr<IZorArray> rows;
    tree_->GetVisibleItems(rows);
    XZorArray::Builder keys;
    XZorArray::New(keys);
    // A null rows array gives zero iterations and so an empty frozen array; otherwise keys are
    // appended in the tree's order of visible rows.
    const uint64_t count = rows ? rows->GetCount() : 0;
    for (uint64_t i = 0; i < count; ++i) {
        CZorPtr<IZorBase> row;
        rows->Get(row, i);
        XZorArray::Append(keys, ZorUiExpRowKey(row.Get()).Get());
    }
    XZorArray::Freeze(keys, out);
}

bool CZorUiExpProjectControl::ExecuteCommand(IZorUiExpCommand* command)
{
    if (!commands_) {
        ZOR_TRACE();
        return false;
    }
    return commands_->Execute(command);
}

void CZorUiExpProjectControl::GetProjectPath(CZorPtr<IZorString>& out)
{
    // Cleared first so that a missing main callback yields null.
    out.Reset();
    if (mainCallback_)
        mainCallback_->GetProjectPath(out);
}

CZorPtr<IZorUiExpMainCallback> CZorUiExpProjectControl::CommittedMainCallback()
{
    if (!mainCallback_) {
        ZOR_TRACE();
        return nullptr;
    }
    // A refused edit stays pending in the pane; what follows goes on regardless.
    (void)CommitEdits();
    return mainCallback_;
}

bool CZorUiExpProjectControl::CommitAndSave()
{
    const CZorPtr<IZorUiExpMainCallback> mainCallback = CommittedMainCallback();
    // The commit runs before the save and its result is not checked; only the presence of a main
    // callback and the save's result decide the answer.
    return mainCallback && mainCallback->Save();
}

bool CZorUiExpProjectControl::CommitAndSaveHoldingFailure(CZorPtr<IZorString>& caption, CZorPtr<IZorString>& text)
{
    // Both outputs are cleared before anything else, so they stay null when there is no main
    // callback.
    caption = nullptr;
    text = nullptr;
    const CZorPtr<IZorUiExpMainCallback> mainCallback = CommittedMainCallback();
    return mainCallback && mainCallback->SaveHoldingFailure(caption, text);
}

CZorPtr<IZorRc> CZorUiExpProjectControl::OpenPath(const char16_t* path)
{
    // Opening closes this project, which detaches this control on the way.
    const CZorPtr<IZorUiExpMainCallback> mainCallback = CommittedMainCallback();
    // With no main callback this returns null rather than a return code.
    return mainCallback ? mainCallback->OpenPath(path) : nullptr;
}

void CZorUiExpProjectControl::ShowErrorBox(IZorString* caption, IZorString* text)
{
    ZorUiExpShowErrorBox(window_.Get(), caption, text);
}

void CZorUiExpProjectControl::GetWindow(CZorPtr<IZorUiWindow>& out) { out = window_; }

void CZorUiExpProjectControl::GetShownKey(CZorPtr<IZorStnKey>& out) { out = shownKey_; }

void CZorUiExpProjectControl::GetShownProperty(CZorPtr<IZorUiExpProperty>& out) { out = shownProperty_; }

void CZorUiExpProjectControl::GetPropertiesFrame(CZorPtr<IZorUiFrame>& out) { out = propertiesFrame_; }

void CZorUiExpProjectControl::ShowProgressBar(IZorBase* callback)
{
    if (mainCallback_)
        mainCallback_->ShowProgressBar(callback);
}

void CZorUiExpProjectControl::SetTitle(IZorString* title)
{
    if (window_)
        window_->SetText(title ? title->GetText() : u"");
}

void CZorUiExpProjectControl::GetSelectedKey(CZorPtr<IZorStnKey>& out)
{
    out.Reset();
    if (!tree_)
        return;
    CZorPtr<IZorUiTreeViewItem> selected;
    tree_->GetSelectedItem(selected);
    out = ZorUiExpRowKey(selected.Get());
}

void CZorUiExpProjectControl::Relayout()
{
    // Nothing happens until a pane exists and its area can be computed; the frame is moved first,
    // and only a tab control then passes its page rectangle to the tab callback to move the tab
    // panels.
    const CZorPtr<IZorUiRectangle> area = PropertiesArea();
    if (!propertiesFrame_ || !area)
        return;
    propertiesFrame_->Move(area.Get());
    const auto tabControl = CZorPtr<IZorUiTabControl>::Query(propertiesFrame_);
    if (!tabControl || !tabCallback_)
        return;
    CZorPtr<IZorUiRectangle> page;
    tabControl->GetPageRectangle(page);
    if (page)
        tabCallback_->MovePanels(page.Get());
}

void CZorUiExpProjectControl::Detach()
{
    // The pane is cleared while the window is still held; afterwards, with window_ and tree_ null,
    // PropertiesArea returns null, so no pane can be rebuilt.
    ClearProperties();
    mainCallback_.Reset();
    window_.Reset();
    tree_.Reset();
    explorerTree_.Reset();
    storage_.Reset();
    commands_.Reset();
}
