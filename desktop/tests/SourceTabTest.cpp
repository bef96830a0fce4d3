/*
 * Tests the source node's tab, opened as the pane opens it, through the node's property. It checks
 * where the caret lands for a compile error, either pending on the node or held by the nearest
 * model's results; when Apply hands out a replacement node; the copy, paste and tab commands with
 * the clipboard; the help topic; and the editor's font and layout. The fixture keeps a model
 * double and a folder in keys of one storage, the folder's parent set to the model's key. Each
 * source's parent is the folder, so the tab reaches the model through parent links. OpenTab must
 * run before Editor, Selection or EditorText.
 */
#include "desktop/Nodes/Source/SourceNode.h"
#include "desktop/Nodes/Source/SourceTab.h"
#include "desktop/tests/ModelDouble.h"
#include "desktop/tests/NodeRecords.h"
#include "desktop/tests/TabFixture.h"
#include "desktop/tests/TestNodes.h"

#include "core/common/ReturnCode/SiteId.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Compiler/LinearInput/AccLocation.h"
#include "platform/ui/Clipboard.h"
#include "project/storage/Storage/Storage.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"
#include "testing/ui/Clipboard.h"
#include "ui/Font/FontInterfaces.h"
#include "ui/Frame/Control/Extedit/ExteditControl.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

using namespace qmde_test;
namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

// The error's location names the source object and the offset, and the selections expected below
// are one character long at that place.
CZorPtr<IZorRc> CompileError(IZorBase* source, uint64_t offset)
{
    auto location = ZorNew<CZorAccLocation>(source, offset, 1, offset);
    return ZorAccRcAt(ZOR_SITE("SourceTabTest.cpp:Error"), 1, location.Get());
}

std::u16string ClipboardText()
{
    std::u16string text;
    // A clipboard that cannot be opened yields "(busy)", which makes the comparison fail visibly
    // instead of matching an empty text.
    if (!pui::OpenClipboard(nullptr))
        return u"(busy)";
    if (const auto block = pui::GetClipboardData(pui::CF_UNICODETEXT))
        text.assign(reinterpret_cast<const char16_t*>(block->data()), block->size() / sizeof(char16_t));
    pui::CloseClipboard();
    if (!text.empty() && text.back() == u'\0')
        text.pop_back();
    return text;
}

// A source under a folder under a model, each in a key of one storage, so
// that the tab finds the model by the parent links as in a project.
class SourceTabTest : public TabTest {
protected:
    SourceTabTest()
    {
        CQmdeNodeSourceCallback::AddResources(Instance());
        // The pane stands in the program's main window, which owns what the
        // editing commands put on the clipboard.
        session_->SetMainWindow(WindowHandle());
        ZorStnCreateStorage(storage_);
        model_ = ZorNew<CModelDouble>();
        // The model is stored first so the folder's parent key can point to it.
        modelKey_ = Store(static_cast<IZorUiExpTreeNode*>(model_.Get()));
        folderKey_ = Store(static_cast<IZorUiExpTreeNode*>(ZorNew<CTestFolder>().Get()));
        ZorUiExpNodeOf(folderKey_)->SetParentKey(modelKey_.Get());
    }
    // The panel closes before the tab and property are dropped, and the storage is cleared after
    // every key has gone.
    ~SourceTabTest() override
    {
        ClosePanel();
        tab_.Reset();
        property_.Reset();
        model_.Reset();
        modelKey_.Reset();
        folderKey_.Reset();
        storage_->Clear();
    }

    CZorPtr<IZorStnKey> Store(IZorUiExpTreeNode* node)
    {
        CZorPtr<IZorStnKey> key;
        EXPECT_FALSE(storage_->NewKey(key));
        EXPECT_FALSE(key->SetObject(node));
        return key;
    }
    static CZorPtr<IZorUiExpTreeNode> ZorUiExpNodeOf(const CZorPtr<IZorStnKey>& key)
    {
        CZorPtr<IZorBase> object;
        EXPECT_FALSE(key->GetObject(object));
        // The result is null when the key's object is not a tree node.
        return CZorPtr<IZorUiExpTreeNode>::Query(object);
    }

    // A source in the folder, with the given id words.
    CZorPtr<CQmdeNodeSource> NewSource(std::u16string_view text, int64_t idWord = 1)
    {
        // Only the first id word varies. The default is 1, and the other-source row's id starts
        // with 9, so the two ids differ.
        auto node = ZorNew<CQmdeNodeSource>(IdBlock({idWord, 2, 3, 4, 5, 6, 7, 8}).Get(),
                                            XZorString::Of(u"Source1").Get(), XZorString::Of(text).Get());
        // With the folder as parent, the model is two parent links up from the source.
        node->SetParentKey(folderKey_.Get());
        return node;
    }
    // Opens the node's tab the way the pane does: through its property.
    void OpenTab(CQmdeNodeSource* node)
    {
        // Any earlier panel and property are let go first, so one test can open tabs many times.
        // Later Apply calls then go to the newest property.
        ClosePanel();
        property_.Reset();
        node->CreateProperty(property_);
        ASSERT_TRUE(property_);
        property_->GetPanel(tab_);
        ASSERT_TRUE(tab_);
        OpenPanel(tab_.Get());
        ASSERT_TRUE(Editor());
    }
    CZorPtr<IZorUiExteditControl> Editor() const
    {
        return Control<IZorUiExteditControl>(CQmdeNodeSourceCallback::kEditorId);
    }
    std::pair<int64_t, int64_t> Selection() const
    {
        // Both values start at -1, so a selection the editor never filled shows up as -1.
        int64_t start = -1;
        int64_t length = -1;
        Editor()->GetSelection(&start, &length);
        return {start, length};
    }
    std::u16string EditorText() const
    {
        CZorPtr<IZorString> text;
        Editor()->GetText(text);
        return ZorTestText(text);
    }

    CZorPtr<IZorStnStorage> storage_;
    CZorPtr<CModelDouble> model_;
    CZorPtr<IZorStnKey> modelKey_;
    CZorPtr<IZorStnKey> folderKey_;
    CZorPtr<IZorUiExpProperty> property_;
    CZorPtr<IZorUiPanelCallback> tab_;
};

} // namespace

TEST_F(SourceTabTest, TheCaretGoesToTheCompileErrorOfThisSource)
{
    enum class From { Pending, Model, OtherSource };
    struct Row {
        const char* what;
        std::u16string text;
        From from;
        uint64_t offset;
        std::pair<int64_t, int64_t> selection;
        bool traced = false;
    };
    // Offsets count CR LF as two characters, but the editor counts it as one. In "x\r\ny\r\nzz",
    // offset 7 is the second z; the two earlier pairs move it back to 5. In "a\rb\r\nc", offset 5
    // is c with one pair before it, giving 4. An offset past the end selects nothing at the end
    // and is traced. An error naming another source leaves the caret at the start.
    const Row rows[] = {
        {"a line break counts once", u"a\r\nb", From::Pending, 3, {2, 1}},
        {"first character", u"ab", From::Pending, 0, {0, 1}},
        {"past the end", u"ab", From::Pending, 3, {2, 0}, true},
        {"found through the model", u"x\r\ny\r\nzz", From::Model, 7, {5, 1}},
        // The editor keeps a carriage return without line feed as a break of
        // its own, so only pairs move the caret back.
        {"lone carriage return", u"a\rb\r\nc", From::Model, 5, {4, 1}},
        {"error of another source", u"abc", From::OtherSource, 1, {0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto node = NewSource(row.text);
        CZorPtr<IZorBlockInteger> id;
        node->GetNodeId(id);
        const auto otherId = IdBlock({9, 2, 3, 4, 5, 6, 7, 8});
        // The model's error is cleared every row so a previous row's error is not read again.
        // Pending rows set the error on the node, the others on the model.
        model_->resultsError.Reset();
        if (row.from == From::Pending)
            node->SetCompileError(CompileError(id.Get(), row.offset).Get());
        else
            model_->resultsError = CompileError(row.from == From::Model ? id.Get() : otherId.Get(), row.offset);
        ZorTraceCapture traces;
        OpenTab(node.Get());
        EXPECT_EQ(Selection(), row.selection);
        if (row.traced) {
            EXPECT_GT(traces.Count(), 0u);
        }
    }
}

// The node's pending error is used without asking the model, so the model has no questions after
// the first opening.
TEST_F(SourceTabTest, APendingErrorIsShownOnceAndReopeningAsksTheNearestModelAgain)
{
    const auto node = NewSource(u"abcdef");
    CZorPtr<IZorBlockInteger> id;
    node->GetNodeId(id);
    node->SetCompileError(CompileError(id.Get(), 4).Get());
    OpenTab(node.Get());
    EXPECT_EQ(Selection(), (std::pair<int64_t, int64_t>{4, 1}));
    // The pending error is used up, so the second opening goes to the model, which answers with
    // offset 2.
    EXPECT_EQ(model_->errorQuestions, 0);

    // Only the nearest model counts: one further up is never asked.
    const auto outer = ZorNew<CModelDouble>();
    outer->resultsError = CompileError(id.Get(), 1);
    const auto outerKey = Store(static_cast<IZorUiExpTreeNode*>(outer.Get()));
    model_->SetParentKey(outerKey.Get());
    model_->resultsError = CompileError(id.Get(), 2);
    OpenTab(node.Get());
    EXPECT_EQ(Selection(), (std::pair<int64_t, int64_t>{2, 1}));
    EXPECT_EQ(model_->errorQuestions, 1);
    EXPECT_EQ(outer->errorQuestions, 0);

    // With no error anywhere, the caret rests at the start with nothing selected.
    model_->resultsError.Reset();
    OpenTab(node.Get());
    EXPECT_EQ(Selection(), (std::pair<int64_t, int64_t>{0, 0}));
    // The model is unlinked from the outer model before the outer model and its key go out of
    // scope.
    model_->SetParentKey(nullptr);
}

// Apply returns true with a null replacement when the text is as stored.
TEST_F(SourceTabTest, ApplyReplacesTheNodeOnlyWhenTheTextChanged)
{
    const auto node = NewSource(u"a\r\nb");
    OpenTab(node.Get());
    CZorPtr<IZorBase> replacement;
    EXPECT_TRUE(property_->Apply(replacement));
    EXPECT_FALSE(replacement);

    Editor()->SetSelection(4, 0);
    // The insertion ends up after the b, making the text "a\r\nbx".
    Editor()->ReplaceSelection(u"x");
    EXPECT_TRUE(property_->Apply(replacement));
    const auto replaced = CZorPtr<IZorUiExpTreeNode>::Query(replacement);
    ASSERT_TRUE(replaced);
    // The replacement is a new node, but it keeps the label and id of the node it replaces.
    EXPECT_NE(static_cast<IZorBase*>(replaced.Get()), static_cast<IZorBase*>(static_cast<IZorUiExpTreeNode*>(node.Get())));
    CZorPtr<IZorString> text;
    CZorPtr<IQmdeNodeSource>::Query(replacement)->GetSourceText(text);
    EXPECT_EQ(ZorTestText(text), u"a\r\nbx");
    replaced->GetText(text);
    EXPECT_EQ(ZorTestText(text), u"Source1");
    EXPECT_EQ(IdOf(replaced.Get()), IdOf(node.Get()));

    // The replacement is the property's node now: the same text commits nothing.
    EXPECT_TRUE(property_->Apply(replacement));
    EXPECT_FALSE(replacement);

    // Once the panel is gone its editor's empty text is no edit; the tab
    // that knows no edit is traced.
    ClosePanel();
    const ZorTraceCapture traces;
    EXPECT_TRUE(property_->Apply(replacement));
    EXPECT_FALSE(replacement);
    // Exactly one trace is expected, for the tab that knows no edit.
    EXPECT_EQ(traces.Count(), 1u);
}

// The property's panel was never opened, so Apply commits nothing and traces at least once.
TEST_F(SourceTabTest, ATabWithoutEditorCommitsNothing)
{
    const auto node = NewSource(u"text");
    CZorPtr<IZorUiExpProperty> property;
    node->CreateProperty(property);
    CZorPtr<IZorBase> replacement;
    ZorTraceCapture traces;
    EXPECT_TRUE(property->Apply(replacement));
    EXPECT_FALSE(replacement);
    EXPECT_GT(traces.Count(), 0u);
}

TEST_F(SourceTabTest, EditingCommandsUseTheEditorAndTheClipboard)
{
    const auto node = NewSource(u"alpha beta");
    OpenTab(node.Get());
    const auto editor = Editor();

    // Copy: nothing selected leaves the command to the tree.
    editor->SetSelection(3, 0);
    EXPECT_FALSE(tab_->OnCommand(kQmdeCommandCopy));
    editor->SetSelection(6, 4);
    // The selection from 6, four long, in "alpha beta" is "beta".
    EXPECT_TRUE(tab_->OnCommand(kQmdeCommandCopy));
    EXPECT_EQ(ClipboardText(), u"beta");

    // Paste replaces the selection with the clipboard's text.
    uitest::AnotherProgramCopiesText(u"gamma");
    // The selection from 0, five long, is "alpha", replaced below by the clipboard's "gamma".
    editor->SetSelection(0, 5);
    EXPECT_TRUE(tab_->OnCommand(kQmdeCommandPasteKey));
    EXPECT_EQ(EditorText(), u"gamma beta");

    // A clipboard without text (a copied subtree) changes nothing, and the
    // command is still taken.
    ASSERT_TRUE(pui::OpenClipboard(nullptr));
    ASSERT_TRUE(pui::EmptyClipboard());
    const std::byte subtree[4] = {};
    // Four zero bytes go in under a registered, non-text format, so the clipboard now holds no
    // text.
    ASSERT_TRUE(pui::SetClipboardData(pui::RegisterClipboardFormatW(u"ZOREXP8A667ADR745B5ZE4"), subtree));
    ASSERT_TRUE(pui::CloseClipboard());
    EXPECT_TRUE(tab_->OnCommand(kQmdeCommandPaste));
    EXPECT_EQ(EditorText(), u"gamma beta");

    // Tab is a character only while the editor has the focus.
    editor->SetSelection(5, 1);
    EXPECT_FALSE(tab_->OnCommand(kQmdeCommandTab));
    editor->SetFocus();
    uitest::RunUntilIdle();
    ASSERT_TRUE(editor->HasFocus());
    EXPECT_TRUE(tab_->OnCommand(kQmdeCommandTab));
    EXPECT_EQ(EditorText(), u"gamma\tbeta");

    EXPECT_FALSE(tab_->OnCommand(40008)); // Cut is the tree's
    // The made-up subtree would be pasted by a later test of the process.
    uitest::EmptyTheClipboard();
}

TEST_F(SourceTabTest, HelpShowsTheSyntaxOverview)
{
    const auto node = NewSource(u"x");
    OpenTab(node.Get());
    const auto help = ZorNew<CHelpRecorder>();
    // The tab reports exactly one topic, the syntax overview page.
    EXPECT_TRUE(tab_->GetHelpTopic(help.Get()));
    EXPECT_EQ(help->topics, (std::vector<std::u16string>{u"Syntax.Overview.htm"}));
}

TEST_F(SourceTabTest, TheEditorFillsThePanelInDarkMonospaceText)
{
    const auto node = NewSource(u"MMMMMMMM = 1");
    OpenTab(node.Get());
    const auto editor = Editor();
    CZorPtr<IZorUiFont> font;
    editor->GetFont(font);
    pui::LOGFONTW log;
    const auto winFont = CZorPtr<IZorUiWinFont>::Query(font);
    ASSERT_TRUE(winFont && winFont->GetLogFont(&log));
    EXPECT_EQ(std::u16string(log.lfFaceName), u"DejaVu Sans Mono");

    // The editor is inset by 2 on each side of the panel.
    EXPECT_EQ(InsetsOf(CQmdeNodeSourceCallback::kEditorId), (Insets{2, 2, 2, 2}));

    const uitest::Snapshot shot(WindowHandle());
    // The first line's box is 72 pixels wide and 16 high, starting at (4, 4), and the second lies
    // 20 pixels lower. The eight M's must darken more than 40 pixels of the first box. The
    // one-line text leaves the second box blank.
    const pui::RECT firstLine{4, 4, 4 + 8 * 9, 4 + 16};
    const pui::RECT secondLine{4, 4 + 20, 4 + 8 * 9, 4 + 36};
    EXPECT_GT(shot.CountDark(firstLine), 40);
    EXPECT_EQ(shot.CountDark(secondLine), 0);
}
