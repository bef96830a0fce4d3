// The source node's tab inside the explorer main window over the fake
// application, driven by clicks and typed keys: the keys go through the
// explorer's accelerator table as in the program's loop, so that the edit
// commands reach the tab the way a user's keys do.
#include "desktop/Nodes/Source/SourceNode.h"
#include "desktop/Nodes/Source/SourceTab.h"
#include "desktop/Nodes/TreeViewNode/NodeId.h"
#include "desktop/tests/NodeRecords.h"

#include "core/common/Object/Comparable.h"
#include "explorer/MainWindow/Accelerators.h"
#include "explorer/MainWindow/CommandIds.h"
#include "explorer/Project/ProjectControl/ProjectControl.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "explorer/TreeView/TreeControl/TreeControlInsert.h"
#include "platform/ui/Accelerator.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "testing/Strings.h"
#include "testing/explorer/MainWindowFixture.h"
#include "ui/Clipboard/Clipboard.h"
#include "ui/Frame/Control/Extedit/ExteditControl.h"
#include "ui/Frame/Control/TreeView/TreeViewControl.h"
#include "ui/Geometry/Rectangle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

class NodesInExplorerTest : public ExplorerMainWindowTest {
protected:
    NodesInExplorerTest()
    {
        // The table is built once per test from the explorer's own entries; Press translates every
        // key through it, and the destructor frees it.
        const auto entries = ZorUiExpAcceleratorEntries();
        accelerators_ = pui::CreateAcceleratorTableW(entries.data(), static_cast<int>(entries.size()));
    }
    ~NodesInExplorerTest() override
    {
        // The window is closed before the table is freed, so it is not freed while the window that
        // Press translates for still exists.
        Close();
        pui::DestroyAcceleratorTable(accelerators_);
    }

    // A new project whose top node holds the fake's "first" and then the
    // sources "Source1" ("alpha") and "Source2" ("beta").
    void OpenSources()
    {
        FakeApplicationOptions options;
        // This runs while the fake application is being set up, so the source tab's resources,
        // taken from the module handle returned for null, are in place before any tab is shown.
        options.setUp = [] { CQmdeNodeSourceCallback::AddResources(pui::GetModuleHandleW(nullptr)); };
        // The core's classes too: a source's label, id and text are objects.
        CZorPtr<IZorIntegerMapCursor> cursor;
        // Each registry entry pairs a key with a loader; the loader is queried for the class
        // loader interface and registered under that same key.
        qmde_test::NodeRegistry<CQmdeNodeSource>()->NewCursor(cursor);
        while (cursor->Next()) {
            CZorPtr<IZorBase> loader;
            cursor->GetValue(loader);
            options.classLoaders.emplace_back(cursor->GetKey(), CZorPtr<IZorClassLoader>::Query(loader));
        }
        options.children = {u"first"};
        // source1_ and source2_ are filled only inside this callback, so every helper that uses
        // them needs OpenSources to have run first.
        options.onNewProject = [this](IZorStnStorage* storage, IZorStnKey* top) {
            source1_ = AddSource(storage, top, u"Source1", u"alpha");
            source2_ = AddSource(storage, top, u"Source2", u"beta");
        };
        OpenProject(std::move(options));
        CZorPtr<IZorStnKey> top;
        // GetRootKey, like NewKey and SetObject, returns zero on success, hence ASSERT_FALSE; the
        // XZor insert helper returns true on success instead.
        ASSERT_FALSE(app_->storage->GetRootKey(top));
        // The top node is expanded so its children get tree rows; RowOf is checked just below
        // because ClickRow needs those rows.
        app_->control->ExpandNode(top.Get(), true);
        uitest::RunUntilIdle();
        ASSERT_TRUE(Main().RowOf(source1_.Get())) << "the sources have rows";
    }
    static CZorPtr<IZorStnKey> AddSource(IZorStnStorage* storage, IZorStnKey* parent, std::u16string_view label,
                                         std::u16string_view text)
    {
        CZorPtr<IZorStnKey> key;
        EXPECT_FALSE(storage->NewKey(key));
        const auto labelText = XZorString::Of(label);
        CZorPtr<IZorBlockInteger> id;
        // The node id is made from the label, and the node is built from that id, the label and
        // the source text.
        QmdeNewNodeId(labelText.Get(), id);
        const auto node = ZorNew<CQmdeNodeSource>(id.Get(), labelText.Get(), XZorString::Of(text).Get());
        EXPECT_FALSE(key->SetObject(static_cast<IZorUiExpTreeNode*>(node.Get())));
        // Each insert goes after the parent's current last child, so the order under the top node
        // stays "first", "Source1", "Source2".
        EXPECT_TRUE(XZorUiExpTreeControlInsert::Insert(key.Get(), parent,
                                                      XZorUiExpTreeControl::GetLastChild(parent).Get(), nullptr));
        return key;
    }

    pui::HWND TreeHandle()
    {
        const auto frame = CZorPtr<IZorUiWinFrame>::Query(Control(ZorUiExpTreeId));
        // Returns null when the tree control does not expose a frame.
        return frame ? frame->GetHwnd() : nullptr;
    }
    // A click on the row's label, with what the tree's selection events make
    // of it: pending edits committed before the selection moves, then the
    // row's node shown.
    void ClickRow(const CZorPtr<IZorStnKey>& key)
    {
        const auto tree = CZorPtr<IZorUiTreeViewControl>::Query(Control(ZorUiExpTreeId));
        const auto row = Main().RowOf(key.Get());
        ASSERT_TRUE(tree && row);
        CZorPtr<IZorUiRectangle> text;
        // The click is aimed at the centre of the rectangle returned here; for example, left 10,
        // right 50, top 0 and bottom 16 give the point (30, 8).
        tree->GetItemRect(row.Get(), false, text);
        ASSERT_TRUE(text);
        uitest::Click(TreeHandle(), {static_cast<int>((text->GetLeft() + text->GetRight()) / 2),
                                     static_cast<int>((text->GetTop() + text->GetBottom()) / 2)});
        uitest::RunUntilIdle();
    }
    // The editor of the shown source tab, or null.
    CZorPtr<IZorUiExteditControl> Editor()
    {
        const auto panel = CZorPtr<IZorUiWindow>::Query(Control(ZorUiExpPropertiesId));
        CZorPtr<IZorUiFrame> editor;
        if (panel)
            panel->GetControl(CQmdeNodeSourceCallback::kEditorId, editor);
        return CZorPtr<IZorUiExteditControl>::Query(editor);
    }
    std::u16string EditorText()
    {
        const auto editor = Editor();
        // A marker string takes the place of a failure, so a missing editor shows up in the
        // EXPECT_EQ message.
        if (!editor)
            return u"(no editor)";
        CZorPtr<IZorString> text;
        editor->GetText(text);
        return ZorTestText(text);
    }
    // The focus into the editor, and the caret to the end of its text.
    void FocusEditorAtEnd()
    {
        const auto editor = Editor();
        ASSERT_TRUE(editor);
        editor->SetFocus();
        uitest::RunUntilIdle();
        ASSERT_TRUE(editor->HasFocus());
        // Ctrl+End goes through Press, so it meets the accelerator table exactly as a typed key
        // does.
        Press(pui::VK_END, uitest::kControlKey);
    }
    // A key as the user types it, through the explorer's accelerators as the
    // program's loop translates them.
    void Press(int key, unsigned modifiers = 0)
    {
        uitest::PressKey(Hwnd(), key, modifiers);
        pui::MSG message;
        // PM_REMOVE drains everything the key press queued; a message the accelerator table turns
        // into a command is not dispatched again.
        while (pui::PeekMessageW(&message, nullptr, 0, 0, pui::PM_REMOVE)) {
            // The table is skipped while the session suspends accelerators, and the key then goes
            // to the focused control as a normal message.
            if (!session_->AcceleratorsSuspended() && pui::TranslateAcceleratorW(Hwnd(), accelerators_, &message))
                continue;
            // TranslateMessage runs before dispatch so that key-down messages also produce their
            // character messages, such as the tab character in the editor.
            pui::TranslateMessage(&message);
            pui::DispatchMessageW(&message);
        }
        uitest::RunUntilIdle();
    }
    std::vector<uint64_t> HeardCommands()
    {
        std::vector<uint64_t> heard;
        // Timer ticks are left out, so the list holds only the commands caused by the test's keys
        // and clicks; the log is cumulative across the test.
        for (const auto& [command, key] : Log().projectCommands)
            if (command != ZorUiExpCmdTimerTick)
                heard.push_back(command);
        return heard;
    }
    static std::u16string TextOf(IZorStnKey* key)
    {
        const auto node = CZorPtr<IQmdeNodeSource>::Query(ZorUiExpNodeOf(key));
        CZorPtr<IZorString> text;
        if (node)
            node->GetSourceText(text);
        return node ? ZorTestText(text) : u"(no source)";
    }
    static std::u16string ClipboardText()
    {
        CZorPtr<IZorUiClipboardRead> reader;
        ZorUiCreateClipboardReader(reader);
        CZorPtr<IZorString> text;
        // GetText returns false when the clipboard holds no text.
        return reader->GetText(&text) ? ZorTestText(text) : u"(no text)";
    }
    static bool HoldsObject()
    {
        CZorPtr<IZorUiClipboardRead> reader;
        ZorUiCreateClipboardReader(reader);
        // Passing null asks only whether an object is held, without fetching it.
        return reader->GetHeldObject(nullptr);
    }

    pui::HACCEL accelerators_ = nullptr;
    CZorPtr<IZorStnKey> source1_;
    CZorPtr<IZorStnKey> source2_;
};

TEST_F(NodesInExplorerTest, AnEditCommitsOneUndoableReplacementWhenTheUserClicksAway)
{
    OpenSources();
    ClickRow(source1_);
    EXPECT_EQ(EditorText(), u"alpha");
    // The node object and its id are kept from before the edit, so the commit can be checked as a
    // new object that carries the same id.
    const auto before = ZorUiExpNodeOf(source1_.Get());
    CZorPtr<IZorBlockInteger> id;
    CZorPtr<IQmdeNodeId>::Query(before)->GetNodeId(id);

    FocusEditorAtEnd();
    // TypeText sends the characters straight to the window, without the accelerator loop in Press.
    uitest::TypeText(Hwnd(), u"x");
    uitest::RunUntilIdle();
    EXPECT_EQ(EditorText(), u"alphax");
    EXPECT_EQ(TextOf(source1_.Get()), u"alpha") << "typing alone changes no node";

    // Moving the selection away is what commits the editor's text to the node.
    ClickRow(source2_);
    EXPECT_EQ(EditorText(), u"beta");
    const auto after = ZorUiExpNodeOf(source1_.Get());
    ASSERT_TRUE(after);
    EXPECT_FALSE(ZorComparable::IsSame(after.Get(), before.Get())) << "a replacement, not a change in place";
    EXPECT_EQ(TextOf(source1_.Get()), u"alphax");
    CZorPtr<IZorString> label;
    after->GetText(label);
    EXPECT_EQ(ZorTestText(label), u"Source1");
    CZorPtr<IZorBlockInteger> afterId;
    CZorPtr<IQmdeNodeId>::Query(after)->GetNodeId(afterId);
    ASSERT_TRUE(id && afterId);
    EXPECT_EQ(ZorComparable::Compare(afterId.Get(), id.Get()), 0) << "the node keeps its id";

    // Ctrl+Z reaches Undo through the accelerator table, just as the user's keys do.
    Press('Z', uitest::kControlKey);
    EXPECT_EQ(TextOf(source1_.Get()), u"alpha");
    EXPECT_FALSE(Enabled(ZorUiExpCmdUndo)) << "the edit was one command";
}

TEST_F(NodesInExplorerTest, ClickingAwayWithoutAChangeCommitsNothing)
{
    OpenSources();
    ClickRow(source1_);
    const auto before = ZorUiExpNodeOf(source1_.Get());
    FocusEditorAtEnd();
    ClickRow(source2_);
    // The test clicks away and then back, so it also checks that showing Source1 again does not
    // replace its node.
    ClickRow(source1_);
    EXPECT_TRUE(ZorComparable::IsSame(ZorUiExpNodeOf(source1_.Get()).Get(), before.Get()));
    EXPECT_FALSE(Enabled(ZorUiExpCmdUndo));
}

TEST_F(NodesInExplorerTest, TabIsACharacterInTheEditorAndMovesOnFromTheTree)
{
    OpenSources();
    ClickRow(source1_);
    ASSERT_TRUE(Control(ZorUiExpTreeId)->HasFocus());
    // Pressed from the tree, Tab moves the focus onward instead of being typed anywhere.
    Press(pui::VK_TAB);
    EXPECT_FALSE(Control(ZorUiExpTreeId)->HasFocus()) << "Tab left the tree for the pane";
    EXPECT_EQ(EditorText(), u"alpha");

    FocusEditorAtEnd();
    Press(pui::VK_TAB);
    EXPECT_EQ(EditorText(), u"alpha\t") << "one tab character, and the focus stays";
    EXPECT_TRUE(Editor()->HasFocus());
}

TEST_F(NodesInExplorerTest, CopyAndPasteInTheEditorUseTheClipboard)
{
    OpenSources();
    ClickRow(source1_);
    FocusEditorAtEnd();
    {
        // A node held for Paste Link, as a copy in the tree leaves it.
        CZorPtr<IZorUiClipboardWrite> writer;
        // The writer exists only inside this block, so it is released before the keys are pressed.
        ZorUiCreateClipboardWriter(writer);
        ASSERT_TRUE(writer->SetText(u"before"));
        ASSERT_TRUE(writer->SetHeldObject(source2_.Get()));
    }

    // Nothing selected: the tab leaves Copy to the application.
    Press('C', uitest::kControlKey);
    // Exactly one Copy reached the application, and the clipboard below is left unchanged.
    EXPECT_EQ(HeardCommands(), std::vector<uint64_t>{ZorUiExpCmdCopy});
    EXPECT_EQ(ClipboardText(), u"before");
    EXPECT_TRUE(HoldsObject());

    // "pha" selected: its text is copied, and the held node goes with the
    // clipboard's old content.
    for (int i = 0; i < 3; ++i)
        Press(pui::VK_LEFT, uitest::kShiftKey);
    Press('C', uitest::kControlKey);
    // The log still holds only the first Copy, so this Ctrl+C stayed in the tab.
    EXPECT_EQ(HeardCommands(), std::vector<uint64_t>{ZorUiExpCmdCopy}) << "handled by the tab";
    EXPECT_EQ(ClipboardText(), u"pha");
    EXPECT_FALSE(HoldsObject());

    // Paste replaces the selection with the clipboard's text.
    uitest::AnotherProgramCopiesText(u"PHA");
    Press('V', uitest::kControlKey);
    // The selection "pha" is replaced after "al", which gives "alPHA".
    EXPECT_EQ(EditorText(), u"alPHA");

    // A node subtree without text: nothing changes, and the key is still
    // taken by the tab.
    {
        CZorPtr<IZorUiClipboardWrite> writer;
        ZorUiCreateClipboardWriter(writer);
        CZorPtr<IZorInteger> format;
        ZorUiRegisterExplorerClipboardFormat(format);
        // Four bytes in the explorer's format and nothing in a text format, so the clipboard
        // offers no text to paste.
        const char subtree[4] = {1, 2, 3, 4};
        ASSERT_TRUE(writer->SetData(format.Get(), subtree, sizeof subtree));
    }
    Press('V', uitest::kControlKey);
    EXPECT_EQ(EditorText(), u"alPHA");
    // Still only the first Copy, so this paste did not reach the application either.
    EXPECT_EQ(HeardCommands(), std::vector<uint64_t>{ZorUiExpCmdCopy});
}

TEST_F(NodesInExplorerTest, F1ShowsTheSyntaxOverviewPage)
{
    std::vector<std::u16string> pages;
    // Both hooks are installed before the project opens; the opener hook records each page asked
    // for, and the help hook does nothing.
    pui::SetOpenerHook([&pages](std::u16string_view page) { pages.emplace_back(page); });
    pui::SetHelpHook([](pui::HWND, pui::UINT, std::u16string_view, pui::DWORD_PTR) {});
    OpenSources();
    ClickRow(source1_);
    Press(pui::VK_F1);
    EXPECT_EQ(pages, std::vector<std::u16string>{u"fake-help/Syntax.Overview.htm"});
}

// Text typed into the editor and not yet committed counts as a change when
// the window closes: the close box asks as File > Exit does, and Yes saves
// the typed text.
TEST_F(NodesInExplorerTest, LeavingWithATypedEditAsksAndYesSavesTheText)
{
    // Each way of leaving runs a full open, edit, leave and reopen pass, and SCOPED_TRACE names
    // which way failed.
    const std::pair<const char*, std::function<void(pui::HWND)>> ways[] = {
        {"close box", [](pui::HWND main) { pui::SendMessageW(main, pui::WM_CLOSE, 0, 0); }},
        {"File > Exit", [this](pui::HWND) { Command(ZorUiExpCmdExit); }},
    };
    for (const auto& [way, leave] : ways) {
        SCOPED_TRACE(way);
        OpenSources();
        // The file dialog is answered with "typed.fkp", and Save As gives the project that file
        // before the edit is typed.
        AnswerDialogs("typed.fkp");
        Command(ZorUiExpCmdSaveAs);
        ClickRow(source1_);
        FocusEditorAtEnd();
        uitest::TypeText(Hwnd(), u"x");
        uitest::RunUntilIdle();
        ASSERT_EQ(EditorText(), u"alphax");
        AnswerBoxes(pui::IDYES);
        // The list is cleared here, so only the boxes raised by leaving are compared.
        boxes_.clear();
        // The handle is taken before leaving, because the window may be gone afterwards.
        const pui::HWND main = Hwnd();
        leave(main);
        uitest::RunUntilIdle();
        EXPECT_EQ(boxes_, std::vector<std::u16string>{u"Do you want to save the changes?"});
        EXPECT_FALSE(pui::IsWindow(main)) << "Yes saved, so the window went";
        Close();

        OpenSources();
        Command(ZorUiExpCmdOpen);
        CZorPtr<IZorStnKey> top;
        ASSERT_FALSE(app_->storage->GetRootKey(top));
        CZorPtr<IZorArray> children;
        XZorUiExpTreeControl::GetChildren(CQmdeNodeSource::kClassId, top.Get(), children);
        ASSERT_TRUE(children && children->GetCount() > 0);
        // The first source child is Source1, because "first" is not a source and Source1 was
        // inserted before Source2.
        EXPECT_EQ(TextOf(ZorArrayGetAs<IZorStnKey>(children.Get(), 0).Get()), u"alphax");
        Close();
    }
}

TEST_F(NodesInExplorerTest, SavedSourcesComeBackThroughTheClassFactory)
{
    OpenSources();
    AnswerDialogs("sources.fkp");
    Command(ZorUiExpCmdSaveAs);
    Command(ZorUiExpCmdOpen);
    // Two openings are logged, and the last one is the file just saved.
    ASSERT_EQ(Log().openedPaths.size(), 2u);
    EXPECT_EQ(Log().openedPaths.back(), Path("sources.fkp"));

    CZorPtr<IZorStnKey> top;
    ASSERT_FALSE(app_->storage->GetRootKey(top));
    CZorPtr<IZorArray> children;
    XZorUiExpTreeControl::GetChildren(CQmdeNodeSource::kClassId, top.Get(), children);
    std::vector<std::u16string> texts;
    // The texts are collected in child order, so the comparison below checks both the saved order
    // and the saved contents.
    for (uint64_t i = 0; children && i < children->GetCount(); ++i)
        texts.push_back(TextOf(ZorArrayGetAs<IZorStnKey>(children.Get(), i).Get()));
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"alpha", u"beta"}));
}

} // namespace
