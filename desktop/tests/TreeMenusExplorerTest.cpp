// The program's application in the explorer's main window, offscreen, over
// its default new project: the context menus that a right click opens on a
// row (answered through the window layer's menu hook), the inserts they lead
// to, and the help page that F1's command hands to the desktop's opener.
#include "desktop/MainTree/Callback/ContextMenus.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/Nodes/Folder/NodeFolder.h"
#include "desktop/Nodes/TreeNodeControl/TreeNodeControl.h"
#include "desktop/tests/DesktopMainWindow.h"
#include "desktop/tests/TradingNodes.h"

#include "core/common/System/System.h"
#include "explorer/MainWindow/CZorUiExpMainCallback.h"
#include "explorer/MainWindow/CommandIds.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resource.h"
#include "platform/ui/TestHooks.h"
#include "project/storage/Settings/ProgramSettings.h"
#include "testing/LeakCheck.h"
#include "testing/Strings.h"
#include "testing/ui/UiTesting.h"
#include "ui/Common/MessageBox/MessageBox.h"
#include "ui/Frame/Control/TreeView/TreeViewInterfaces.h"
#include "ui/Frame/Window/Window.h"
#include "ui/Geometry/Rectangle.h"
#include "ui/Help/Help.h"
#include "ui/WinMain/WinMain.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;
using namespace qmde_test;

namespace {

// What a popup offered: each item as "id text", a separator as "-", a
// nested popup as its text and its items in brackets; disabled items end
// with " (off)".
std::u16string Offered(const std::vector<pui::MenuItemView>& items)
{
    std::u16string text;
    for (const auto& item : items) {
        if (!text.empty())
            text += u";";
        if (item.separator) {
            text += u"-";
            continue;
        }
        if (item.popup) {
            text += item.text + u"[" + Offered(item.items) + u"]";
            continue;
        }
        const std::string id = std::to_string(item.id);
        text += std::u16string(id.begin(), id.end()) + u" " + item.text + (item.enabled ? u"" : u" (off)");
    }
    return text;
}

// Over the default new project, as the build generated it.
class TreeMenusExplorerTest : public DesktopMainWindowTest {
protected:
    TreeMenusExplorerTest() : DesktopMainWindowTest(Examples::Built)
    {
        // The examples wizard would take the window before the project opens.
        EXPECT_TRUE(QmxxSetShowExamplesWizardAtStartup(false));
    }
    void SetUp() override
    {
        DesktopMainWindowTest::SetUp();
        Start();
        Command(ZorUiExpCmdNew);
        ASSERT_TRUE(app->storage) << "no project opened";
        top_ = XQmdeStorageRoot::GetProjectTop(app->storage.Get());
        strategy_ = XQmdeTreeNodeControl::FindModellingKey(top_.Get());
        model_ = FirstChild(strategy_.Get());
        source_ = FirstChild(model_.Get());
        trading_ = XQmdeTreeNodeControl::FindTradingKey(top_.Get());
        port_ = XQmdeTreeNodeControl::FindPortKey(top_.Get());
        cash_ = FirstChild(port_.Get());
        broker_ = XQmdeTreeNodeControl::FindBrokerKey(top_.Get());
        for (IZorStnKey* parent : {top_.Get(), strategy_.Get(), model_.Get(), trading_.Get(), port_.Get()})
            app->control->ExpandNode(parent, true);
        uitest::RunUntilIdle();
    }
    void TearDown() override
    {
        top_ = strategy_ = model_ = source_ = trading_ = port_ = cash_ = broker_ = nullptr;
        Close();
        // As the entry routine does once its loop has ended.
        app->OnExit();
        DesktopMainWindowTest::TearDown();
    }

    static CZorPtr<IZorStnKey> FirstChild(IZorStnKey* parent)
    {
        const auto node = ZorUiExpNodeOf(parent);
        return node ? ZorUiExpFirstChildKey(node.Get()) : nullptr;
    }
    CZorUiExpMainCallback& Main() { return *static_cast<CZorUiExpMainCallback*>(MainCallback()); }

    // A right click on the key's row; the menu hook sees the popup (its
    // items as Offered writes them) and answers with `choice`. Nothing
    // when no popup opened.
    std::optional<std::u16string> RightClick(IZorStnKey* key, pui::UINT choice = 0)
    {
        CZorPtr<IZorUiFrame> treeFrame;
        Window()->GetControl(ZorUiExpTreeId, treeFrame);
        const auto tree = CZorPtr<IZorUiTreeViewControl>::Query(treeFrame);
        const auto row = Main().RowOf(key);
        EXPECT_TRUE(tree && row) << "the key has a row";
        if (!tree || !row)
            return std::nullopt;
        CZorPtr<IZorUiRectangle> rect;
        tree->GetItemRect(row.Get(), false, rect);
        std::optional<std::u16string> offered;
        pui::SetMenuHook([&](pui::HMENU, const std::vector<pui::MenuItemView>& items) -> pui::UINT {
            offered = Offered(items);
            return choice;
        });
        uitest::Click(CZorPtr<IZorUiWinFrame>::Query(treeFrame)->GetHwnd(),
                      {static_cast<int>((rect->GetLeft() + rect->GetRight()) / 2),
                       static_cast<int>((rect->GetTop() + rect->GetBottom()) / 2)},
                      uitest::Button::Right);
        uitest::RunUntilIdle();
        pui::SetMenuHook({});
        return offered;
    }
    // F1's command with the key's row selected; the pages that went to the
    // opener.
    std::vector<std::u16string> HelpOn(IZorStnKey* key)
    {
        app->control->SelectNode(key);
        uitest::RunUntilIdle();
        opened.clear();
        Command(ZorUiExpCmdHelp);
        return opened;
    }
    // The new-stock dialog answered as a user types into it; the symbol's
    // edit is the first Tab stop.
    void AnswerNewStock(std::u16string symbol, std::u16string shares)
    {
        dialogSteps.push_back({[symbol](pui::HWND dialog) { uitest::TypeText(dialog, symbol); },
                               [](pui::HWND dialog) { uitest::PressKey(dialog, pui::VK_TAB); },
                               [shares](pui::HWND dialog) { uitest::TypeText(dialog, shares); },
                               [](pui::HWND dialog) { uitest::PressKey(dialog, pui::VK_RETURN); }});
    }
    // Where the help viewer's pages lie: the help file's folder.
    static std::u16string HelpPage(std::u16string_view topic)
    {
        CZorPtr<IZorString> folder;
        XZorSystem::GetExeFolder(folder);
        return std::u16string(XZorString::View(folder)) + u"Velmora/" + std::u16string(topic);
    }

    CZorPtr<IZorStnKey> top_, strategy_, model_, source_, trading_, port_, cash_, broker_;
};

TEST_F(TreeMenusExplorerTest, EachRowOpensTheMenuOfItsKind)
{
    ASSERT_TRUE(broker_ && cash_ && source_);
    EXPECT_EQ(RightClick(cash_.Get()), std::nullopt) << "the cash item has no menu";
    // Without current results there is nothing to calculate from.
    EXPECT_EQ(RightClick(broker_.Get()), u"50014 Claculate &Instructions (off)");
    EXPECT_EQ(RightClick(port_.Get()), u"50015 Insert &Stock");
    EXPECT_EQ(RightClick(source_.Get()),
              u"40008 Cu&t      Ctrl+X;40009 &Copy     Ctrl+C;-;40012 Delete;40013 Rename");
    EXPECT_EQ(RightClick(trading_.Get()),
              u"40010 &Paste    Ctrl+V (off);40011 Paste &Link (off);-;Insert[50012 &Source;50011 &Folder;"
              u"Special Source[40082 &Stock Symbols;40084 &Interest Rate;40085 &Historical Prices Source]]");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TreeMenusExplorerTest, MenuInsertsAreUndoableAndTheStockComesFromTheDialog)
{
    const std::u16string cash = HeldChildren(port_.Get()).front();
    EXPECT_TRUE(RightClick(strategy_.Get(), kQmdeCmdInsertFolder));
    EXPECT_EQ(HeldChildren(strategy_.Get()), (std::vector<std::u16string>{u"Model1", u"Folder1"}));
    const auto folder =
        CZorPtr<IQmdeNodeFolder>::Query(ZorUiExpNodeOf(XZorUiExpTreeControl::GetLastChild(strategy_.Get()).Get()));
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->GetKind(), kQmdeFolderKindModels);
    EXPECT_TRUE(Main().RowOf(XZorUiExpTreeControl::GetLastChild(strategy_.Get()).Get())) << "the new node has a row";
    Command(ZorUiExpCmdUndo);
    EXPECT_EQ(HeldChildren(strategy_.Get()), std::vector<std::u16string>{u"Model1"});

    dialogSteps.push_back({[](pui::HWND dialog) { pui::SendMessageW(dialog, pui::WM_COMMAND, pui::IDCANCEL, 0); }});
    EXPECT_TRUE(RightClick(port_.Get(), kQmdeCmdInsertStock));
    EXPECT_EQ(HeldChildren(port_.Get()), std::vector<std::u16string>{cash});

    AnswerNewStock(u"XYZ", u"10");
    EXPECT_TRUE(RightClick(port_.Get(), kQmdeCmdInsertStock));
    EXPECT_EQ(HeldChildren(port_.Get()), (std::vector<std::u16string>{cash, Held(u"XYZ", 10)}));
    Command(ZorUiExpCmdUndo);
    EXPECT_EQ(HeldChildren(port_.Get()), std::vector<std::u16string>{cash});
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TreeMenusExplorerTest, F1ShowsTheTopicOfTheSelectedNodeOrTheContents)
{
    // A stock and a source folder to ask about, inserted as a user would.
    AnswerNewStock(u"A", u"1");
    ASSERT_TRUE(RightClick(port_.Get(), kQmdeCmdInsertStock));
    ASSERT_TRUE(RightClick(top_.Get(), kQmdeCmdInsertFolder));
    const auto stock = XZorUiExpTreeControl::GetLastChild(port_.Get());
    const auto folder = XZorUiExpTreeControl::GetLastChild(top_.Get());

    struct Case {
        const char* name;
        IZorStnKey* key;
        const char16_t* topic;
    };
    for (const Case& c : {Case{"broker", broker_.Get(), u"Node.Broker.htm"},
                          Case{"project", top_.Get(), u"home.htm"},
                          Case{"stock", stock.Get(), u"Node.Trading.htm"},
                          Case{"cash", cash_.Get(), u"Node.Trading.htm"},
                          Case{"portfolio", port_.Get(), u"Node.Trading.htm"},
                          Case{"model", model_.Get(), u"Node.Model.htm"},
                          Case{"strategy", strategy_.Get(), u"Node.Modelling.htm"},
                          // The source's tab answers first, with its own page.
                          Case{"source", source_.Get(), u"Syntax.Overview.htm"},
                          Case{"folder: the contents", folder.Get(), u"home.htm"}}) {
        EXPECT_EQ(HelpOn(c.key), std::vector<std::u16string>{HelpPage(c.topic)}) << c.name;
    }
    EXPECT_TRUE(boxes.empty());
}

} // namespace
