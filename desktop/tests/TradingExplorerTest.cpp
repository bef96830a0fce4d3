/*
 * Drives the explorer main window over the fake application to check the cash node's amount page
 * and the new-stock dialog as a user meets them. The fixture opens a project whose root holds a
 * fake node and, after it, a cash node, and keeps both keys. Its helpers find a control by id
 * anywhere in the window, read a window's text, type over an edit and select a node, so the pane
 * commits its edits when the selection moves away. The first test follows one edit through commit,
 * replacement and undo; the second runs the modal dialog while a hook feeds it keystrokes one idle
 * step at a time.
 */
#include "desktop/Nodes/Trading/CashTab.h"
#include "desktop/Nodes/Trading/NewSymbolDialog.h"
#include "desktop/Nodes/Trading/StockNode.h"
#include "desktop/tests/NodeRecords.h"

#include "core/common/Serialization/ClassLoader.h"
#include "explorer/MainWindow/CommandIds.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "explorer/TreeView/TreeControl/TreeControlInsert.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Focus.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "testing/Strings.h"
#include "testing/explorer/MainWindowFixture.h"
#include "testing/ui/UiTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qmde_test;
namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

// The explorer main window over the fake application, whose new project
// holds a fake node "other" and, after it, a cash node of 100 dollars.
class TradingExplorerTest : public ExplorerMainWindowTest {
protected:
    // All options are filled before Open. cashKey_ is set inside onNewProject, and otherKey_ is
    // read from the root's children right after the New command, so both keys exist only once this
    // helper has returned.
    void OpenWithCash(double amount)
    {
        FakeApplicationOptions options;
        options.children = {u"other"};
        options.setUp = [this] {
            CQmdeNodeCashCallback::AddResources(instance_);
            CQmdeNewSymbolDialog::AddResources(instance_);
        };
        options.classLoaders.emplace_back(kQmdeNodeCashClassId, ZorNew<CZorClassLoader<CQmdeNodeCash>>());
        options.onNewProject = [this, amount](IZorStnStorage* storage, IZorStnKey* top) {
            // These calls return an error object that is null on success, hence ASSERT_FALSE; an
            // ASSERT inside the lambda leaves only the lambda.
            ASSERT_FALSE(storage->NewKey(cashKey_));
            ASSERT_FALSE(cashKey_->SetObject(static_cast<IZorUiExpTreeNode*>(ZorNew<CQmdeNodeCash>(nullptr, amount).Get())));
            // The cash key is inserted after the last existing child of top, so it follows "other"
            // in the tree.
            ASSERT_TRUE(XZorUiExpTreeControlInsert::Insert(cashKey_.Get(), top,
                                                          XZorUiExpTreeControl::GetLastChild(top).Get(), nullptr));
        };
        Open(std::move(options));
        Command(ZorUiExpCmdNew);
        CZorPtr<IZorStnKey> top;
        // An ASSERT here leaves only this helper and not the test, which is why each test checks
        // cashKey_ and otherKey_ itself afterwards.
        ASSERT_TRUE(app_->storage);
        ASSERT_FALSE(app_->storage->GetRootKey(top));
        // at(0) throws if the new project has no fake child.
        otherKey_ = FakeChildKeys(top.Get()).at(0);
    }
    // The derived destructor runs before the base fixture's, so both key references are dropped
    // before the window and application are torn down.
    ~TradingExplorerTest() override
    {
        cashKey_.Reset();
        otherKey_.Reset();
    }

    // The first control of the window with that id, searched through every
    // level of children.
    pui::HWND FindControl(int id)
    {
        // The enumeration callback is a captureless lambda, so the id and the result travel
        // through LPARAM. It always returns TRUE and visits every child, keeping only the first
        // match; nullptr comes back when no control has the id.
        struct Search {
            int id;
            pui::HWND found;
        } search{id, nullptr};
        pui::EnumChildWindows(
            Hwnd(),
            [](pui::HWND child, pui::LPARAM data) {
                auto* s = reinterpret_cast<Search*>(data);
                if (!s->found && pui::GetDlgCtrlID(child) == s->id)
                    s->found = child;
                return pui::TRUE;
            },
            reinterpret_cast<pui::LPARAM>(&search));
        return search.found;
    }
    std::u16string TextOf(pui::HWND window)
    {
        // The buffer holds exactly the reported length, and size plus one leaves room for the
        // terminator the call writes; a length of zero gives an empty string.
        std::u16string text(static_cast<size_t>(pui::GetWindowTextLengthW(window)), u'\0');
        pui::GetWindowTextW(window, text.data(), static_cast<int>(text.size()) + 1);
        return text;
    }
    // Replaces the edit's text as a user does: click, select all, type.
    void TypeOver(pui::HWND edit, std::u16string_view text)
    {
        // The click at (4, 4) lands inside the edit to focus it, and selecting from 0 to -1 covers
        // all the text, so the typed text replaces it.
        uitest::Click(edit, {4, 4});
        uitest::RunUntilIdle();
        pui::SendMessageW(edit, pui::EM_SETSEL, 0, -1);
        uitest::TypeText(edit, text);
        uitest::RunUntilIdle();
    }
    // Selects the node's row; the tree's selection events commit the pane's
    // edits first and then show the node, as after a click on the row.
    void Select(IZorStnKey* key)
    {
        app_->control->SelectNode(key);
        uitest::RunUntilIdle();
    }
    // Applying the page swaps the node object under the same key, so each call queries afresh and
    // tests tell a replacement by comparing pointers.
    CZorPtr<IQmdeNodeCash> Cash() const { return CZorPtr<IQmdeNodeCash>::Query(ZorUiExpNodeOf(cashKey_.Get())); }

    CZorPtr<IZorStnKey> cashKey_;
    CZorPtr<IZorStnKey> otherKey_;
};

} // namespace

TEST_F(TradingExplorerTest, TheCashPageCommitsOnlyAReadableNewAmount)
{
    OpenWithCash(100.0);
    ASSERT_TRUE(cashKey_ && otherKey_);
    const CZorPtr<IQmdeNodeCash> original = Cash();
    ASSERT_TRUE(original);
    // The node id is kept to show that the replacement carries the same id.
    const std::vector<uint64_t> id = IdOf(static_cast<CQmdeNodeCash*>(original.Get()));

    Select(cashKey_.Get());
    pui::HWND edit = FindControl(static_cast<int>(CQmdeNodeCashCallback::kAmountEdit));
    ASSERT_TRUE(edit);
    EXPECT_EQ(TextOf(edit), u"100.00");
    TypeOver(edit, u"abc");
    EXPECT_EQ(TextOf(edit), u"abc");
    // Moving the selection away is what commits the typed text.
    Select(otherKey_.Get());
    EXPECT_EQ(Cash().Get(), original.Get()) << "letters commit nothing";
    // Undo stays disabled, which shows the rejected text left nothing in the history.
    EXPECT_FALSE(Enabled(ZorUiExpCmdUndo));

    // The edit is looked up again after reselecting instead of reusing the earlier handle.
    Select(cashKey_.Get());
    edit = FindControl(static_cast<int>(CQmdeNodeCashCallback::kAmountEdit));
    ASSERT_TRUE(edit);
    TypeOver(edit, u"250");
    EXPECT_EQ(TextOf(edit), u"250");
    Select(otherKey_.Get());
    const auto replaced = Cash();
    ASSERT_TRUE(replaced);
    EXPECT_NE(replaced.Get(), original.Get());
    EXPECT_EQ(replaced->GetAmount(), 250.0);
    EXPECT_EQ(IdOf(static_cast<CQmdeNodeCash*>(replaced.Get())), id);
    CZorPtr<IZorString> label;
    ZorUiExpNodeOf(cashKey_.Get())->GetText(label);
    EXPECT_EQ(ZorTestText(label), u"$");

    // Undo puts back the very object the project started with, not a copy of it.
    Command(ZorUiExpCmdUndo);
    EXPECT_EQ(Cash().Get(), original.Get());
}

TEST_F(TradingExplorerTest, TheNewStockDialogClosesOnEnterOnlyWithASymbolAndANumber)
{
    OpenWithCash(100.0);
    struct Row {
        const char16_t* symbol;
        const char16_t* shares;
        bool closes;
        double held;
    };
    // Each row gives the typed symbol and shares, whether Enter closes the dialog with success,
    // and the shares it then holds. An empty symbol or shares text, or shares starting with a
    // letter, keeps it open. The last row keeps the leading space in the symbol and reads "1.23456
    // shares" as 1.235.
    for (const Row row : {Row{u"ABC", u"12.5", true, 12.5}, Row{u"", u"12.5", false, 0.0},
                          Row{u"ABC", u"x12", false, 0.0}, Row{u"ABC", u"", false, 0.0},
                          Row{u" b.rk", u"1.23456 shares", true, 1.235}}) {
        // The trace names only the lengths of the two texts.
        SCOPED_TRACE(testing::Message() << "symbol of " << XZorString::Of(row.symbol)->GetLength()
                                        << " units, shares " << XZorString::Of(row.shares)->GetLength());
        const auto dialog = ZorNew<CQmdeNewSymbolDialog>();
        bool openAfterEnter = false;
        std::u16string caption;
        // The hook runs once the dialog window exists; each queued step waits for idle, so every
        // input is handled before the next is sent.
        pui::SetModalDialogHook([&](pui::HWND window) {
            caption = TextOf(window);
            // One input per step: the symbol's edit is the first Tab stop.
            uitest::WhenIdle([&, window] { uitest::TypeText(window, row.symbol); });
            uitest::WhenIdle([window] { uitest::PressKey(window, pui::VK_TAB); });
            uitest::WhenIdle([&, window] { uitest::TypeText(window, row.shares); });
            uitest::WhenIdle([window] { uitest::PressKey(window, pui::VK_RETURN); });
            // If Enter left the dialog open, Escape closes it so ZorUiRunModalDialog returns and
            // the loop can go on.
            uitest::WhenIdle([&, window] {
                openAfterEnter = pui::IsWindow(window) != 0;
                if (openAfterEnter)
                    uitest::PressKey(window, pui::VK_ESCAPE);
            });
        });
        ZorUiDialogRecord record;
        record.owner = window_;
        record.callback = dialog;
        const bool ok = ZorUiRunModalDialog(record);
        // The hook is cleared after every run so it cannot act on another dialog.
        pui::SetModalDialogHook(nullptr);
        EXPECT_EQ(caption, u"New Stock in Portfolio");
        EXPECT_EQ(ok, row.closes);
        EXPECT_EQ(openAfterEnter, !row.closes);
        CZorPtr<IZorString> symbol;
        dialog->GetSymbol(symbol);
        // A symbol is handed out only when the dialog closed with success.
        EXPECT_EQ(bool(symbol), row.closes);
        if (row.closes) {
            EXPECT_EQ(ZorTestText(symbol), row.symbol) << "taken as typed";
        }
        EXPECT_DOUBLE_EQ(dialog->GetShares(), row.held);
        EXPECT_EQ(dialog->GetKind(), kQmdeStockKindStock);
        EXPECT_FALSE(dialog->GetShowImplied());
    }
}
