// The application the explorer's tests plug into the main window: the fake
// node kind in its class factory, menus, a file type and version tag, and
// controllers that record what the explorer asks of them in one shared log.
// The fakes hold nothing of an open project beyond it, so closing the project
// leaves no cycle behind.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsInterface.h"
#include "explorer/Commands/CommandInterfaces.h"
#include "explorer/MainWindow/MainWindowInterfaces.h"
#include "explorer/Project/EmptyControlInterfaces.h"
#include "explorer/Project/ProjectInterfaces.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "project/storage/Storage/StorageInterfaces.h"
#include "testing/explorer/FakeNode.h"
#include "ui/Geometry/Point.h"
#include "ui/Help/Help.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Menu resources of the fake: both show File (New, Open, Save, Save As,
// Exit) and Edit (Undo, Redo, Cut, Copy, Paste, Paste Link, Delete).
inline constexpr uint64_t kFakeEmptyMenu = 7101;
inline constexpr uint64_t kFakeProjectMenu = 7102;
// The tree's context menu: Cut, Copy, Paste, Paste Link, Delete, Rename.
inline constexpr uint64_t kFakeContextMenu = 7103;
inline constexpr uint64_t kFakeFileVersion = 0x2b7c4e19a03d5f86;
// The dialog template of the fake's panels: an empty child page.
inline constexpr uint64_t kFakePanelTemplate = 7201;

// Registers the fake's menus and panel template once per process.
void RegisterFakeExplorerResources();

// What the application's side heard, in order.
struct FakeExplorerLog {
    // Application, empty-callback and project-callback calls by name, e.g.
    // "Initialize", "empty.OnActivated", "project.OnOpened".
    std::vector<std::string> calls;
    // (command, id of the selected key or 0).
    std::vector<std::pair<uint64_t, uint64_t>> projectCommands;
    std::vector<uint64_t> emptyCommands;
    std::vector<std::u16string> savingPaths;
    // Split positions handed to StoreLayoutSetting.
    std::vector<int64_t> storedSplits;
    // Paths OpenProject got (u"<none>" for null).
    std::vector<std::u16string> openedPaths;
    // Rename texts as the tree rules got them (u"<null>" for null), and the
    // ids OnNodeChanged and OnNodeAdded were told, in order.
    std::vector<std::u16string> renames;
    std::vector<uint64_t> changedNodes;
    std::vector<uint64_t> addedNodes;
    // The node keys the tree rules were asked for help about.
    int nodeHelpAsked = 0;
    int contentsShown = 0;
    // The texts of the return codes GetErrorMessage was asked to word.
    std::vector<std::u16string> errorReasons;

    bool Heard(const std::string& call) const;
};

// A page whose help answer the test chooses.
class CFakePanel final : public CZorBaseImpl<CZorObject, IZorUiPanelCallback> {
public:
    uint64_t GetTemplateId() override { return kFakePanelTemplate; }
    void OnAttach(IZorUiWindow*) override { ++attached; }
    bool GetHelpTopic(IZorUiHelp*) override
    {
        ++helpAsked;
        return showsHelp;
    }
    bool OnInitFocus(uint64_t) override { return true; }

    bool showsHelp = false;
    int helpAsked = 0;
    // Windows made for the panel.
    int attached = 0;

private:
    ~CFakePanel() override = default;
};

// One panel, or tabs of panels; Apply commits the pending label.
class CFakeProperty final : public CZorBaseImpl<CZorObject, IZorUiExpProperty> {
public:
    // tabCount 0: the single panel.
    explicit CFakeProperty(int tabCount);

    // A pending edit becomes a node labelled with it.
    bool Apply(CZorPtr<IZorBase>& outReplacement) override;
    void GetPanel(CZorPtr<IZorUiPanelCallback>& out) override;
    void GetTabs(CZorPtr<IZorArray>& out) override { out = tabs_; }
    uint64_t GetSelectedTab() override { return selected_; }
    void SetSelectedTab(uint64_t index) override { selected_ = index; }

    std::vector<CZorPtr<CFakePanel>> panels;
    // A label typed but not yet committed; empty for none.
    std::u16string pendingLabel;
    // Apply answers false and keeps the pending label.
    bool refuseApply = false;
    int applyAsked = 0;

private:
    ~CFakeProperty() override = default;

    CZorPtr<IZorArray> tabs_;
    uint64_t selected_ = 0;
};

struct FakeApplicationOptions {
    // Null: the application leaves the minimum empty.
    CZorPtr<IZorUiPoint> minTrackSize;
    bool acceptVersion = true;
    bool activate = true;
    // The layout bag the project callback answers; giveBag false: none.
    bool giveBag = true;
    CZorPtr<IZorCompatibleParams> bag;
    bool canDelete = true;
    bool canRename = true;
    // The tree rules' CanPlace and CanLink (null: allowed), with the key
    // placed, the mode (1 after, 2 before, 4 into) and the target.
    std::function<bool(IZorStnKey*, uint64_t, IZorStnKey*)> canPlace;
    std::function<bool(IZorStnKey*, uint64_t, IZorStnKey*)> canLink;
    // The project callback's check of every added node (null: accepted).
    std::function<bool(IZorStnKey*)> onNodeAdded;
    // The tree rules answer kFakeContextMenu for every row.
    bool contextMenu = false;
    bool nodeHelp = false;
    // On New: children of the top node "Project1", by label.
    std::vector<std::u16string> children;
    // The property every node made on New shows (null: none).
    std::function<void(CZorPtr<IZorUiExpProperty>&)> makeProperty;
    // On every opened project: select the top node and show its property.
    bool selectTop = true;
    // Runs on New after the nodes are made, with the storage and top key.
    std::function<void(IZorStnStorage*, IZorStnKey*)> onNewProject;
    // Further loaders the class factory holds, by the class id they load.
    std::vector<std::pair<uint64_t, CZorPtr<IZorClassLoader>>> classLoaders;
    // Runs once when the application is made, after the fake's own
    // resources are registered (e.g. to register the node kinds' templates).
    std::function<void()> setUp;
};

class CFakeApplication final : public CZorBaseImpl<CZorObject, IZorUiExpApplication> {
public:
    explicit CFakeApplication(FakeApplicationOptions options = {});

    void GetClassFactory(CZorPtr<IZorIntegerMap>& out) override;
    void GetImageList(CZorPtr<IZorBase>& out) override { out = nullptr; }
    void GetExtraList(CZorPtr<IZorArray>& out) override { out = nullptr; }
    void GetMessageCaption(CZorPtr<IZorString>& out) override;
    void GetFileType(CZorPtr<IZorString>& description, CZorPtr<IZorString>& extension) override;
    bool Initialize() override;
    void OnExit() override;
    void CreateEmptyCallback(IZorUiExpEmptyControl* control, CZorPtr<IZorUiExpEmptyCallback>& out) override;
    bool InitNewProject(IZorStnStorage* storage, const char16_t* name) override;
    bool OpenProject(IZorString* path, IZorUiExpProjectControl* control, IZorUiExpCommands* commands,
                     IZorStnStorage* storage, CZorPtr<IZorUiExpProjectCallback>& callback) override;
    void OnProjectClosed(IZorUiExpProjectControl* control) override;
    void GetMainWindowOptions(bool& maximized, CZorPtr<IZorBase>&, CZorPtr<IZorBase>&) override { maximized = false; }
    void GetMinTrackSize(IZorUiPoint*, IZorUiPoint*, CZorPtr<IZorUiPoint>& newMinimum,
                         CZorPtr<IZorUiPoint>&) override;
    uint64_t GetFileVersion() override { return kFakeFileVersion; }
    bool AcceptFileVersion(uint64_t tag) override;
    void GetHelpFile(CZorPtr<IZorString>& path, CZorPtr<IZorString>& windowType) override;
    void ShowHelpContents(IZorUiHelp* help) override;
    // Caption "Fake failure"; the reason is the return code's own text,
    // logged.
    void GetErrorMessage(IZorRc* rc, CZorPtr<IZorString>& caption, CZorPtr<IZorString>& reason) override;

    FakeApplicationOptions options;
    const std::shared_ptr<FakeExplorerLog> log = std::make_shared<FakeExplorerLog>();
    // Told on every project the explorer opens; the test may keep it only
    // while the project is open.
    IZorUiExpProjectControl* control = nullptr;
    IZorStnStorage* storage = nullptr;

private:
    ~CFakeApplication() override = default;
};

// The node stored under the key, or null.
CZorPtr<CFakeNode> FakeNodeOf(IZorStnKey* key);
// The keys of the top node's children, in order, starting from the top key.
std::vector<CZorPtr<IZorStnKey>> FakeChildKeys(IZorStnKey* parent);
// The labels of the parent's children, in order.
std::vector<std::u16string> FakeChildLabels(IZorStnKey* parent);
// Stores a new node with the label as the parent's last child, linked but
// without rows (for the project New builds); answers its key.
CZorPtr<IZorStnKey> FakeAppendChild(IZorStnStorage* storage, IZorStnKey* parent, const std::u16string& label);
