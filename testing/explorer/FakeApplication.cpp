#include "testing/explorer/FakeApplication.h"

#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Serialization/CoreClasses.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Map/IntegerMap.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"
#include "core/common/Values/String.h"
#include "explorer/MainWindow/CommandIds.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "ui/Frame/Control/Tab/TabItem.h"

#include <algorithm>
#include <memory>

namespace pui = zor::platform::ui;

namespace {

// Zero stands for a missing key, so entries logged for a null key read as id 0.
uint64_t IdOf(IZorStnKey* key)
{
    return key ? key->GetId() : 0;
}

// Holds its own copy of the options, so changing the application's options later does not reach
// rules already handed out.
class CFakeTreeRules final : public CZorBaseImpl<CZorObject, CZorUiExpTreeViewCallbackDefaults> {
public:
    CFakeTreeRules(const FakeApplicationOptions& options, std::shared_ptr<FakeExplorerLog> log)
        : options_(options), log_(std::move(log))
    {
    }
    bool CanDelete(IZorStnKey*) override { return options_.canDelete; }
    bool CanPlace(IZorStnKey* key, uint64_t mode, IZorStnKey* target) override
    {
        // Without a canPlace predicate every placement is allowed; with one, its answer decides.
        return !options_.canPlace || options_.canPlace(key, mode, target);
    }
    bool CanLink(IZorStnKey* key, uint64_t mode, IZorStnKey* target) override
    {
        return !options_.canLink || options_.canLink(key, mode, target);
    }
    // A node labelled "link" that holds its target.
    void CreateLink(CZorPtr<IZorUiExpTreeNode>& out, IZorStnKey* target) override
    {
        // The node is labelled "link" and keeps the target key; the cast picks the node's
        // tree-node interface for the out pointer.
        auto link = ZorNew<CFakeNode>(u"link");
        link->HoldKey(target);
        out = CZorPtr<IZorUiExpTreeNode>(static_cast<IZorUiExpTreeNode*>(link.Get()));
    }
    bool CanRename(IZorStnKey*) override { return options_.canRename; }
    bool Rename(IZorStnKey*, const char16_t* text, CZorPtr<IZorRc>& outRc) override
    {
        // Each rename succeeds and only records the text, "<null>" for a null text; no node is
        // changed.
        outRc = nullptr;
        log_->renames.emplace_back(text ? text : u"<null>");
        return true;
    }
    // 0 means no context menu when contextMenu is off.
    uint64_t GetContextMenu(IZorStnKey*) override { return options_.contextMenu ? kFakeContextMenu : 0; }
    bool GetHelpTopic(IZorUiHelp*, IZorStnKey*) override
    {
        // Counted on every ask, whether or not help is then given.
        ++log_->nodeHelpAsked;
        return options_.nodeHelp;
    }

private:
    ~CFakeTreeRules() override = default;
    FakeApplicationOptions options_;
    std::shared_ptr<FakeExplorerLog> log_;
};

// Callback of the state without a project: it logs activation, posted calls and commands, and
// claims every command as handled.
class CFakeEmptyCallback final : public CZorBaseImpl<CZorObject, IZorUiExpEmptyCallback> {
public:
    explicit CFakeEmptyCallback(std::shared_ptr<FakeExplorerLog> log) : log_(std::move(log)) {}
    uint64_t GetMenuId() override { return kFakeEmptyMenu; }
    void GetCommandState(uint64_t, ZorUiCommandState&) override {}
    void OnActivated() override { log_->calls.push_back("empty.OnActivated"); }
    bool OnCommand(uint64_t command) override
    {
        log_->emptyCommands.push_back(command);
        return true;
    }
    void OnPostedCall(uint64_t, IZorBase*) override { log_->calls.push_back("empty.OnPostedCall"); }

private:
    ~CFakeEmptyCallback() override = default;
    std::shared_ptr<FakeExplorerLog> log_;
};

} // namespace

class CFakeProjectCallback final : public CZorBaseImpl<CZorObject, IZorUiExpProjectCallback> {
public:
    CFakeProjectCallback(const FakeApplicationOptions& options, std::shared_ptr<FakeExplorerLog> log,
                         IZorUiExpProjectControl* control, IZorStnStorage* storage)
        : options_(options), log_(std::move(log)), control_(control), bag_(options.bag)
    {
        // The storage's root key becomes the top node; GetRootKey's result is ignored, and with a
        // null storage top_ stays null.
        if (storage)
            (void)storage->GetRootKey(top_);
    }

    // The project is closing: what it held goes.
    void Drop()
    {
        control_ = nullptr;
        top_ = nullptr;
    }

    bool Activate() override
    {
        log_->calls.push_back("project.Activate");
        return options_.activate;
    }
    void OnOpened() override
    {
        log_->calls.push_back("project.OnOpened");
        // Needs selectTop and both a control and a top key, so after Drop or without a root key
        // nothing is selected.
        if (options_.selectTop && control_ && top_) {
            control_->SelectNode(top_.Get());
            control_->ShowProperties(top_.Get());
        }
    }
    void GetTopNodeKey(CZorPtr<IZorStnKey>& out) override { out = top_; }
    void GetTreeViewCallback(CZorPtr<IZorUiExpTreeViewCallback>& out) override
    {
        // Each request gets a fresh rules object with its own copy of the options but the same
        // log.
        out = ZorNew<CFakeTreeRules>(options_, log_);
    }
    uint64_t GetMenuId() override { return kFakeProjectMenu; }
    void GetCommandState(IZorStnKey*, uint64_t, ZorUiCommandState&) override {}
    bool OnCommand(uint64_t command, IZorStnKey* selected) override
    {
        // A command a panel takes is not logged; any other is logged with the selected key's id, 0
        // for none.
        if (PanelHandled(command))
            return true;
        log_->projectCommands.emplace_back(command, IdOf(selected));
        return true;
    }
    void OnNodeChanged(IZorStnKey* key) override { log_->changedNodes.push_back(IdOf(key)); }
    bool OnNodeAdded(IZorStnKey* key) override
    {
        // Every added node is logged before onNodeAdded decides; without that predicate the add is
        // accepted.
        log_->addedNodes.push_back(IdOf(key));
        return !options_.onNodeAdded || options_.onNodeAdded(key);
    }
    void StopRun() override {}
    void OnSaving(IZorString* path) override { log_->savingPaths.emplace_back(XZorString::View(path)); }
    void OnCommandDone(IZorUiExpCommand*, uint64_t) override {}
    void OnPostedCall(uint64_t, IZorBase*) override { log_->calls.push_back("project.OnPostedCall"); }
    void GetLayoutSetting(CZorPtr<IZorCompatibleParams>& out) override
    {
        // The bag goes out only when giveBag is set; otherwise the answer is null even after
        // StoreLayoutSetting.
        out = options_.giveBag ? bag_ : nullptr;
    }
    void StoreLayoutSetting(IZorCompatibleParams* settings) override
    {
        // The stored settings become the bag that a later GetLayoutSetting hands out.
        bag_.Assign(settings);
        int64_t split = 0;
        if (settings)
            (void)settings->GetInteger(0xef3e82f3ec82bff2, &split);
        // 0 is logged for null settings; GetInteger's result is ignored.
        log_->storedSplits.push_back(split);
    }

private:
    ~CFakeProjectCallback() override = default;

    // Copy, Paste, next pane and Ctrl+V go to the shown property's single
    // panel first, as the real application hands them; a handled one goes
    // no further.
    bool PanelHandled(uint64_t command)
    {
        // Only these four commands can reach a panel; for every other one this returns false and
        // the command is logged.
        if (command != ZorUiExpCmdCopy && command != ZorUiExpCmdPaste && command != ZorUiExpCmdNextPane &&
            command != ZorUiExpCmdPasteKey)
            return false;
        if (!control_)
            return false;
        CZorPtr<IZorUiExpProperty> property;
        control_->GetShownProperty(property);
        CZorPtr<IZorUiPanelCallback> panel;
        // A tabbed CFakeProperty gives no panel, so with it these commands fall through to the
        // log.
        if (property)
            property->GetPanel(panel);
        return panel && panel->OnCommand(command);
    }

    FakeApplicationOptions options_;
    std::shared_ptr<FakeExplorerLog> log_;
    CZorPtr<IZorUiExpProjectControl> control_;
    CZorPtr<IZorStnKey> top_;
    CZorPtr<IZorCompatibleParams> bag_;
};

bool FakeExplorerLog::Heard(const std::string& call) const
{
    // Exact match against every recorded call, in any order.
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

void RegisterFakeExplorerResources()
{
    const pui::HINSTANCE instance = pui::GetModuleHandleW(nullptr);
    // The empty menu being there means an earlier call registered all of them, so each later
    // CFakeApplication returns here and nothing is added twice.
    if (pui::FindResourceData(instance, pui::ResourceKind::Menu, kFakeEmptyMenu))
        return;
    auto menu = std::make_shared<pui::MenuResource>();
    menu->items = {
        {u"&File", 0, 0,
         {{u"New Empty Project", ZorUiExpCmdNew, 0, {}},
          {u"&Open     Ctrl+O", ZorUiExpCmdOpen, 0, {}},
          {u"&Save     Ctrl+S", ZorUiExpCmdSave, 0, {}},
          {u"Save &As", ZorUiExpCmdSaveAs, 0, {}},
          {u"E&xit", ZorUiExpCmdExit, 0, {}}}},
        {u"&Edit", 0, 0,
         {{u"&Undo     Ctrl+Z", ZorUiExpCmdUndo, 0, {}},
          {u"&Redo     Ctrl+Y", ZorUiExpCmdRedo, 0, {}},
          {u"Cu&t      Ctrl+X", ZorUiExpCmdCut, 0, {}},
          {u"&Copy     Ctrl+C", ZorUiExpCmdCopy, 0, {}},
          {u"&Paste    Ctrl+V", ZorUiExpCmdPaste, 0, {}},
          {u"Paste &Link", ZorUiExpCmdPasteLink, 0, {}},
          {u"&Delete", ZorUiExpCmdDelete, 0, {}}}},
    };
    // One menu object serves both the empty and the project menu ids.
    pui::AddResource(instance, pui::ResourceKind::Menu, kFakeEmptyMenu, menu);
    pui::AddResource(instance, pui::ResourceKind::Menu, kFakeProjectMenu, menu);
    auto context = std::make_shared<pui::MenuResource>();
    context->items = {
        {u"Node", 0, 0,
         {{u"Cu&t", ZorUiExpCmdCut, 0, {}},
          {u"&Copy", ZorUiExpCmdCopy, 0, {}},
          {u"&Paste", ZorUiExpCmdPaste, 0, {}},
          {u"Paste &Link", ZorUiExpCmdPasteLink, 0, {}},
          {u"&Delete", ZorUiExpCmdDelete, 0, {}},
          {u"&Rename", ZorUiExpCmdRename, 0, {}}}},
    };
    pui::AddResource(instance, pui::ResourceKind::Menu, kFakeContextMenu, context);
    auto page = std::make_shared<pui::DialogTemplate>();
    page->cx = 200;
    page->cy = 120;
    page->pointSize = 8;
    page->face = u"MS Shell Dlg";
    // A child-window template, for a panel that sits inside another window.
    page->style = pui::WS_CHILD;
    pui::AddResource(instance, pui::ResourceKind::Dialog, kFakePanelTemplate, page);
}

CFakeProperty::CFakeProperty(int tabCount)
{
    // With no tabs the property has a single panel and no tab array; GetPanel hands out only this
    // case.
    if (tabCount == 0) {
        panels.push_back(ZorNew<CFakePanel>());
        return;
    }
    XZorArray::Builder tabs;
    XZorArray::New(tabs);
    for (int i = 0; i < tabCount; ++i) {
        panels.push_back(ZorNew<CFakePanel>());
        // One character past '1' per index: i = 0 gives "Tab 1", i = 2 gives "Tab 3".
        const std::u16string title = u"Tab " + std::u16string(1, char16_t(u'1' + i));
        const CZorPtr<IZorUiTabItem> item =
            ZorNew<CZorUiTabItem>(static_cast<IZorUiPanelCallback*>(panels.back().Get()), title.c_str(), 0);
        XZorArray::Append(tabs, item.Get());
    }
    // Once frozen, tabs_ is non-null, which makes GetPanel answer null.
    XZorArray::Freeze(tabs, tabs_);
}

bool CFakeProperty::Apply(CZorPtr<IZorBase>& outReplacement)
{
    outReplacement = nullptr;
    // Counted even when refused; a refusal leaves pendingLabel as it was.
    ++applyAsked;
    if (refuseApply)
        return false;
    // A pending label becomes a new node offered as the replacement; clearing it means a second
    // Apply offers none.
    if (!pendingLabel.empty())
        outReplacement = CZorPtr<IZorBase>(static_cast<IZorUiExpTreeNode*>(ZorNew<CFakeNode>(pendingLabel).Get()));
    pendingLabel.clear();
    return true;
}

void CFakeProperty::GetPanel(CZorPtr<IZorUiPanelCallback>& out)
{
    out = nullptr;
    if (!tabs_ && !panels.empty())
        out = panels.front();
}

CFakeApplication::CFakeApplication(FakeApplicationOptions options) : options(std::move(options))
{
    // Resources are registered before options.setUp runs.
    RegisterFakeExplorerResources();
    if (this->options.setUp)
        this->options.setUp();
}

// The framework's classes and the fake node, as an application's factory
// holds them.
void CFakeApplication::GetClassFactory(CZorPtr<IZorIntegerMap>& out)
{
    CZorPtr<IZorIntegerMap> core;
    ZorCoreRegisterClasses(core);
    XZorIntegerMap::Builder b;
    XZorIntegerMap::New(b);
    // Starts from the core classes, then adds the fake node's loader under its class id and the
    // options' extra loaders last.
    XZorIntegerMap::AddAll(b, core.Get());
    const auto loader = ZorNew<CZorClassLoader<CFakeNode>>();
    b->Set(CFakeNode::kClassId, static_cast<IZorClassLoader*>(loader.Get()));
    for (const auto& [classId, extra] : options.classLoaders)
        b->Set(classId, extra.Get());
    XZorIntegerMap::Freeze(b, out);
}

void CFakeApplication::GetMessageCaption(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(u"Fake");
}

void CFakeApplication::GetFileType(CZorPtr<IZorString>& description, CZorPtr<IZorString>& extension)
{
    description = XZorString::Of(u"Fake projects");
    extension = XZorString::Of(u"fkp");
}

bool CFakeApplication::Initialize()
{
    log->calls.push_back("Initialize");
    return true;
}

void CFakeApplication::OnExit()
{
    log->calls.push_back("OnExit");
}

void CFakeApplication::CreateEmptyCallback(IZorUiExpEmptyControl*, CZorPtr<IZorUiExpEmptyCallback>& out)
{
    log->calls.push_back("CreateEmptyCallback");
    out = ZorNew<CFakeEmptyCallback>(log);
}

bool CFakeApplication::InitNewProject(IZorStnStorage* storage, const char16_t* name)
{
    log->calls.push_back("InitNewProject");
    CZorPtr<IZorStnKey> top;
    // Fails with a null storage or when GetRootKey returns an error; SetObject results are
    // ignored.
    if (!storage || storage->GetRootKey(top))
        return false;
    auto project = ZorNew<CFakeNode>(name ? name : u"");
    project->makeProperty = options.makeProperty;
    (void)top->SetObject(static_cast<IZorUiExpTreeNode*>(project.Get()));
    CZorPtr<IZorStnKey> previous;
    CZorPtr<CFakeNode> previousNode;
    // Each label gets a new key and node under the top. For children {"a", "b"}: the project's
    // first child is a's key, a's next is b's key, and b's previous is a's key.
    for (const std::u16string& label : options.children) {
        CZorPtr<IZorStnKey> key;
        if (storage->NewKey(key))
            return false;
        auto node = ZorNew<CFakeNode>(label);
        node->makeProperty = options.makeProperty;
        node->SetParentKey(top.Get());
        node->SetPreviousKey(previous.Get());
        (void)key->SetObject(static_cast<IZorUiExpTreeNode*>(node.Get()));
        if (previousNode)
            previousNode->SetNextKey(key.Get());
        else
            project->SetFirstChildKey(key.Get());
        previous = key;
        previousNode = node;
    }
    // Runs after all children are linked, so it sees the finished tree.
    if (options.onNewProject)
        options.onNewProject(storage, top.Get());
    return true;
}

bool CFakeApplication::OpenProject(IZorString* path, IZorUiExpProjectControl* projectControl, IZorUiExpCommands*,
                                   IZorStnStorage* storage, CZorPtr<IZorUiExpProjectCallback>& callback)
{
    log->calls.push_back("OpenProject");
    log->openedPaths.emplace_back(path ? std::u16string(XZorString::View(path)) : u"<none>");
    // The control and storage stay reachable to tests until OnProjectClosed clears them; every
    // call succeeds.
    control = projectControl;
    this->storage = storage;
    callback = ZorNew<CFakeProjectCallback>(options, log, projectControl, storage);
    return true;
}

void CFakeApplication::OnProjectClosed(IZorUiExpProjectControl*)
{
    log->calls.push_back("OnProjectClosed");
    // Only the application's own references go; the callback handed out keeps its own until its
    // Drop.
    control = nullptr;
    storage = nullptr;
}

void CFakeApplication::GetMinTrackSize(IZorUiPoint*, IZorUiPoint*, CZorPtr<IZorUiPoint>& newMinimum,
                                       CZorPtr<IZorUiPoint>&)
{
    // Only the new minimum is set; the other out parameter is left as it is.
    newMinimum = options.minTrackSize;
}

bool CFakeApplication::AcceptFileVersion(uint64_t tag)
{
    // Accepts only kFakeFileVersion, and only while acceptVersion is set.
    return options.acceptVersion && tag == kFakeFileVersion;
}

void CFakeApplication::GetHelpFile(CZorPtr<IZorString>& path, CZorPtr<IZorString>&)
{
    path = XZorString::Of(u"fake-help");
}

void CFakeApplication::ShowHelpContents(IZorUiHelp*)
{
    ++log->contentsShown;
}

void CFakeApplication::GetErrorMessage(IZorRc* rc, CZorPtr<IZorString>& caption, CZorPtr<IZorString>& reason)
{
    caption = XZorString::Of(u"Fake failure");
    // reason stays null without an rc, and a null reason is logged as an empty string.
    reason = nullptr;
    if (rc)
        rc->ToText(reason);
    log->errorReasons.emplace_back(XZorString::View(reason));
}

CZorPtr<CFakeNode> FakeNodeOf(IZorStnKey* key)
{
    CZorPtr<IZorBase> object;
    // Null for a null key or a failed GetObject; a stored object that is not a CFakeNode also
    // gives null.
    if (!key || key->GetObject(object))
        return nullptr;
    auto node = CZorPtr<IZorUiExpTreeNode>::Query(object);
    return CZorPtr<CFakeNode>(dynamic_cast<CFakeNode*>(node.Get()));
}

std::vector<CZorPtr<IZorStnKey>> FakeChildKeys(IZorStnKey* parent)
{
    std::vector<CZorPtr<IZorStnKey>> keys;
    CZorPtr<IZorStnKey> key;
    if (auto node = FakeNodeOf(parent))
        node->GetFirstChildKey(key);
    // Walks next keys from the first child. A key whose object is not a fake node is included and
    // ends the walk: for a, b, x, c with x not fake, the result is a, b, x.
    while (key) {
        keys.push_back(key);
        auto node = FakeNodeOf(key.Get());
        if (!node)
            break;
        CZorPtr<IZorStnKey> next;
        node->GetNextKey(next);
        key = next;
    }
    return keys;
}

std::vector<std::u16string> FakeChildLabels(IZorStnKey* parent)
{
    std::vector<std::u16string> labels;
    for (const auto& key : FakeChildKeys(parent)) {
        const auto node = FakeNodeOf(key.Get());
        labels.push_back(node ? node->Label() : u"<none>");
    }
    return labels;
}

CZorPtr<IZorStnKey> FakeAppendChild(IZorStnStorage* storage, IZorStnKey* parent, const std::u16string& label)
{
    const auto parentNode = FakeNodeOf(parent);
    CZorPtr<IZorStnKey> key;
    // Null when the parent has no fake node or NewKey fails.
    if (!parentNode || storage->NewKey(key))
        return nullptr;
    auto node = ZorNew<CFakeNode>(label);
    // The new child makes properties as its parent does.
    node->makeProperty = parentNode->makeProperty;
    node->SetParentKey(parent);
    // The siblings are read before the new key holds its node, so the new key is not among them
    // and the last one found becomes its previous key.
    const auto siblings = FakeChildKeys(parent);
    if (siblings.empty()) {
        parentNode->SetFirstChildKey(key.Get());
    } else {
        node->SetPreviousKey(siblings.back().Get());
        FakeNodeOf(siblings.back().Get())->SetNextKey(key.Get());
    }
    (void)key->SetObject(static_cast<IZorUiExpTreeNode*>(node.Get()));
    return key;
}
