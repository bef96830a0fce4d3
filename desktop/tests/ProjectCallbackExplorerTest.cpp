// The project callback in the explorer's main window, offscreen: what it
// does with the commands the window passes on, and the boxes it shows.
#include "desktop/MainTree/Callback/ProjectCallback.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/System/MessageBox.h"
#include "core/common/System/ProcessReferences.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/Nodes/Project/DescriptionTab.h"
#include "desktop/Nodes/Project/ProjectNode.h"
#include "desktop/Nodes/Source/SourceNode.h"
#include "desktop/Nodes/Source/SourceTab.h"
#include "desktop/tests/DesktopMainWindow.h"
#include "explorer/MainWindow/CZorUiExpMainCallback.h"
#include "explorer/MainWindow/CommandIds.h"
#include "explorer/Project/ProjectControl/ProjectControl.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "explorer/TreeView/TreeControl/TreeControlInsert.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Resource.h"
#include "platform/ui/TestHooks.h"
#include "testing/LeakCheck.h"
#include "testing/Strings.h"
#include "testing/ui/UiTesting.h"
#include "testing/TraceCapture.h"
#include "ui/Clipboard/Clipboard.h"
#include "ui/Common/MessageBox/MessageBox.h"
#include "ui/Frame/Control/Extedit/ExteditControl.h"
#include "ui/Frame/Window/Window.h"
#include "ui/Session/WinSession.h"
#include "ui/WinMain/WinMain.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

// Makes a storage key holding the node; a false return from NewKey and SetObject counts as
// success. With a parent, the key goes after the parent's last child, so children keep the order
// they were stored in. Without one, the key stays unlinked.
CZorPtr<IZorStnKey> Store(IZorStnStorage* storage, IZorUiExpTreeNode* node, IZorStnKey* parent)
{
    CZorPtr<IZorStnKey> key;
    EXPECT_FALSE(storage->NewKey(key));
    EXPECT_FALSE(key->SetObject(node));
    if (parent) {
        EXPECT_TRUE(XZorUiExpTreeControlInsert::Insert(key.Get(), parent,
                                                      XZorUiExpTreeControl::GetLastChild(parent).Get(), nullptr));
    }
    return key;
}

// The application side of the window: a new project is "Project1" (whose
// property has tabs) with the source "S1" (one panel), and every opened
// project gets the project callback.
class CCallbackApplication final : public CZorBaseImpl<CZorObject, IZorUiExpApplication> {
public:
    // Set when the explorer opens the project and cleared when it is closed, so the tests read
    // them only while the project is open.
    CZorPtr<CQmdeProjectCallback> callback;
    CZorPtr<IZorUiExpProjectControl> control;
    CZorPtr<IZorStnKey> project;
    CZorPtr<IZorStnKey> source;

    void GetClassFactory(CZorPtr<IZorIntegerMap>& out) override { out = nullptr; }
    void GetImageList(CZorPtr<IZorBase>& out) override { out = nullptr; }
    void GetExtraList(CZorPtr<IZorArray>& out) override { out = nullptr; }
    void GetMessageCaption(CZorPtr<IZorString>& out) override { out = XZorString::Of(u"Q M D E"); }
    void GetFileType(CZorPtr<IZorString>& description, CZorPtr<IZorString>& extension) override
    {
        description = nullptr;
        extension = nullptr;
    }
    bool Initialize() override { return true; }
    void OnExit() override {}
    void CreateEmptyCallback(IZorUiExpEmptyControl*, CZorPtr<IZorUiExpEmptyCallback>& out) override { out = nullptr; }
    // Builds the project on New: the project node is stored without a parent and becomes the
    // project root key's object, then source S1 is stored under it with the text "alpha" that its
    // editor shows.
    bool InitNewProject(IZorStnStorage* storage, const char16_t*) override
    {
        EXPECT_FALSE(XQmdeStorageRoot::Init(storage));
        project = Store(storage, ZorNew<CQmdeNodeProject>(nullptr, XZorString::Of(u"Project1").Get(), nullptr).Get(),
                        nullptr);
        EXPECT_FALSE(XQmdeStorageRoot::GetProjectRootKey(storage)->SetObject(project.Get()));
        source = Store(
            storage,
            ZorNew<CQmdeNodeSource>(nullptr, XZorString::Of(u"S1").Get(), XZorString::Of(u"alpha").Get()).Get(),
            project.Get());
        return true;
    }
    bool OpenProject(IZorString*, IZorUiExpProjectControl* projectControl, IZorUiExpCommands* commands,
                     IZorStnStorage* storage, CZorPtr<IZorUiExpProjectCallback>& out) override
    {
        control.Assign(projectControl);
        // The callback gets the same control, commands and storage the explorer hands to
        // OpenProject.
        callback = ZorNew<CQmdeProjectCallback>(projectControl, commands, storage, nullptr);
        out = callback;
        return true;
    }
    void OnProjectClosed(IZorUiExpProjectControl*) override
    {
        // Every reference to the closed project is dropped here, so none of it outlives the close.
        callback = nullptr;
        control = nullptr;
        project = nullptr;
        source = nullptr;
    }
    void GetMainWindowOptions(bool& maximized, CZorPtr<IZorBase>&, CZorPtr<IZorBase>&) override { maximized = false; }
    void GetMinTrackSize(IZorUiPoint*, IZorUiPoint*, CZorPtr<IZorUiPoint>&, CZorPtr<IZorUiPoint>&) override {}
    uint64_t GetFileVersion() override { return 1; }
    bool AcceptFileVersion(uint64_t) override { return true; }
    void GetHelpFile(CZorPtr<IZorString>&, CZorPtr<IZorString>&) override {}
    void ShowHelpContents(IZorUiHelp*) override {}
    void GetErrorMessage(IZorRc*, CZorPtr<IZorString>& caption, CZorPtr<IZorString>& reason) override
    {
        caption = nullptr;
        reason = nullptr;
    }

private:
    ~CCallbackApplication() override = default;
};

// The window over the application above instead of the program's.
class ProjectCallbackExplorerTest : public qmde_test::DesktopMainWindowTest {
protected:
    ProjectCallbackExplorerTest()
    {
        const pui::HINSTANCE instance = pui::GetModuleHandleW(nullptr);
        // Both panel kinds' resources are added before Start, since selecting a node builds its
        // panel from them.
        CQmdeNodeSourceCallback::AddResources(instance);
        CQmdeProjectDescriptionCallback::AddResources(instance);
        Start(app_.Get());
        // The New command runs InitNewProject and OpenProject, so app_->callback and the keys are
        // set before any test body runs.
        Command(ZorUiExpCmdNew);
    }
    ~ProjectCallbackExplorerTest() override { Close(); }

    void Show(IZorStnKey* key)
    {
        // Selecting the key through the project control shows its property; running the loop lets
        // the panel finish building.
        app_->control->SelectNode(key);
        uitest::RunUntilIdle();
    }
    CZorPtr<IZorUiExteditControl> Editor()
    {
        CZorPtr<IZorUiFrame> pane;
        Window()->GetControl(ZorUiExpPropertiesId, pane);
        CZorPtr<IZorUiFrame> editor;
        // When the properties pane is not a window, or has no editor control, the query yields a
        // null editor.
        if (const auto panel = CZorPtr<IZorUiWindow>::Query(pane))
            panel->GetControl(CQmdeNodeSourceCallback::kEditorId, editor);
        return CZorPtr<IZorUiExteditControl>::Query(editor);
    }
    static std::u16string ClipboardText()
    {
        CZorPtr<IZorUiClipboardRead> reader;
        ZorUiCreateClipboardReader(reader);
        CZorPtr<IZorString> text;
        // Returns "(no text)" when the clipboard holds no text, so a test can tell that apart from
        // an empty string.
        return reader->GetText(&text) ? ZorTestText(text) : u"(no text)";
    }

    CZorPtr<CCallbackApplication> app_ = ZorNew<CCallbackApplication>();
};

TEST_F(ProjectCallbackExplorerTest, ClipboardKeysReachTheShownNodesSinglePanelOnly)
{
    ASSERT_TRUE(app_->callback);
    Show(app_->source.Get());
    const auto editor = Editor();
    ASSERT_TRUE(editor);
    editor->SetFocus();
    uitest::RunUntilIdle();
    // On "alpha" this selection covers "lph", as the copy below shows.
    editor->SetSelection(1, 3);
    // The clipboard is given other text first, so a copy that does nothing can be told apart from
    // one that succeeds.
    uitest::AnotherProgramCopiesText(u"before");

    // Cut would act on the tree's selection: it never goes to the panel.
    EXPECT_FALSE(app_->callback->OnCommand(ZorUiExpCmdCut, app_->source.Get()));
    // The menu's Cut changes neither the clipboard nor the editor's text.
    Command(ZorUiExpCmdCut);
    EXPECT_EQ(ClipboardText(), u"before");
    CZorPtr<IZorString> text;
    editor->GetText(text);
    EXPECT_EQ(ZorTestText(text), u"alpha");

    // Copy from the menu, with the page focused, goes to the source's panel.
    Command(ZorUiExpCmdCopy);
    EXPECT_EQ(ClipboardText(), u"lph");
    uitest::AnotherProgramCopiesText(u"before");
    // Calling the callback directly does the same copy and returns true.
    EXPECT_TRUE(app_->callback->OnCommand(ZorUiExpCmdCopy, app_->source.Get()));
    EXPECT_EQ(ClipboardText(), u"lph");

    // A node whose property has tabs has no single panel to take it.
    Show(app_->project.Get());
    uitest::AnotherProgramCopiesText(u"before");
    // The project node's property has tabs, so the callback returns false and the clipboard keeps
    // "before".
    EXPECT_FALSE(app_->callback->OnCommand(ZorUiExpCmdCopy, app_->project.Get()));
    EXPECT_EQ(ClipboardText(), u"before");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ProjectCallbackExplorerTest, RunErrorsShowOneErrorBoxOverTheWindow)
{
    ASSERT_TRUE(app_->callback);
    {
        const ZorTraceCapture traces; // the missing code is traced
        // A null code shows no box; it only writes the one trace counted below.
        app_->callback->ReportRunError(nullptr);
        uitest::RunUntilIdle();
        EXPECT_EQ(traces.Count(), 1u);
    }
    EXPECT_TRUE(boxes.empty());

    // The code made from these numbers is turned into exactly the one box below, with the caption
    // and text shown there.
    app_->callback->ReportRunError(ZorRcNew(0x1234, 0xba2f92dc87ce1e42, 2).Get());
    uitest::RunUntilIdle();
    EXPECT_EQ(boxes, (std::vector<Box>{
                          {u"Self Test Out of Range Error",
                           u"Simulated stock price values are too low. Numerical calculation precision is lost."}}));
}

} // namespace
