/*
 * Runs the explorer main window over a fake application to check a special node's property pane
 * end to end. OpenWith registers the special node's class loader and resources, then adds one node
 * of the given kind as the top key's last child when the project is created, and selects it. Tests
 * reach each property tab's panel by kFirstTabPanel plus the tab index, and read the Source Code
 * tab through its edit control. Every selection runs the message queue until idle, so the tree's
 * events have finished before any check.
 */
#include "desktop/Nodes/Special/SourceCodeTab.h"
#include "desktop/Nodes/Special/SpecialNode.h"
#include "desktop/tests/NodeRecords.h"
#include "desktop/tests/PropertiesTabs.h"
#include "desktop/tests/SpecialBags.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Serialization/ClassLoader.h"
#include "explorer/MainWindow/CommandIds.h"
#include "explorer/Project/ProjectControl/ProjectControl.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "explorer/TreeView/TreeControl/TreeControlInsert.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "testing/Strings.h"
#include "testing/explorer/MainWindowFixture.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"
#include "ui/Geometry/Rectangle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qmde_test;
namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

// The explorer over the fake application, with one special node of the
// kind below the project's two plain children.
class SpecialExplorerTest : public ExplorerMainWindowTest {
protected:
    // The panels of the property's tabs are registered by tab index from this id.
    static constexpr uint64_t kFirstTabPanel = 103;

    // The options must be complete before OpenProject, which calls setUp and onNewProject. The
    // loader is added under kQmdeNodeSpecialLoaderId.
    void OpenWith(uint64_t kind)
    {
        FakeApplicationOptions options;
        const auto loader = ZorNew<CZorClassLoader<CQmdeNodeSpecial>>();
        options.classLoaders.emplace_back(kQmdeNodeSpecialLoaderId, static_cast<IZorClassLoader*>(loader.Get()));
        options.setUp = [this] { QmdeAddSpecialResources(instance_); };
        // These storage calls return false on success, hence ASSERT_FALSE. A failed ASSERT ends
        // only the lambda, which is why special_ is checked again after OpenProject.
        options.onNewProject = [this, kind](IZorStnStorage* storage, IZorStnKey* top) {
            ASSERT_FALSE(storage->NewKey(special_));
            const auto node = ZorNew<CQmdeNodeSpecial>(nullptr, nullptr, kind, nullptr);
            ASSERT_FALSE(special_->SetObject(static_cast<IZorUiExpTreeNode*>(node.Get())));
            ASSERT_TRUE(XZorUiExpTreeControlInsert::Insert(special_.Get(), top,
                                                          XZorUiExpTreeControl::GetLastChild(top).Get(), nullptr));
        };
        OpenProject(std::move(options));
        ASSERT_TRUE(special_);
        Select(special_.Get());
    }
    // Closes the window before dropping the test's reference to the node's key.
    ~SpecialExplorerTest() override
    {
        Close();
        special_.Reset();
    }

    // Selects the node's row; the tree's selection events commit the pane's
    // edits first and then show the node, as after a click on the row.
    void Select(IZorStnKey* key)
    {
        app_->control->SelectNode(key);
        uitest::RunUntilIdle();
    }
    // Reads whatever object is stored under the key right now. After a commit it is a new object,
    // which is how the tests detect a replacement.
    CZorPtr<IQmdeNodeSpecial> SpecialNode()
    {
        CZorPtr<IZorBase> object;
        EXPECT_FALSE(special_->GetObject(object));
        return CZorPtr<IQmdeNodeSpecial>::Query(object);
    }
    // Returns null when no panel for that tab index exists.
    pui::HWND PanelHwnd(uint64_t tab)
    {
        const auto panel = CZorPtr<IZorUiWinFrame>::Query(Control(kFirstTabPanel + tab));
        return panel ? panel->GetHwnd() : nullptr;
    }
    // The Source Code tab is tab 1. Its edit is found by the callback's kEditId, and a missing
    // edit gives an empty text.
    std::u16string ShownSource()
    {
        const auto edit = PanelControl<IZorUiEditControl>(kFirstTabPanel + 1, CQmdeSpecialSourceCallback::kEditId);
        EXPECT_TRUE(edit);
        CZorPtr<IZorString> text;
        if (edit)
            edit->GetText(text);
        return ZorTestText(text);
    }

    CZorPtr<IZorStnKey> special_;
};

// The symbols tab's edit 301 starts as ^GSPC. Typing AA over it shows on Source Code at once,
// while the node object stays the same. Moving to another row then swaps in a new object with the
// same id and the AA bag. One undo restores the ^GSPC bag, still under the same id.
TEST_F(SpecialExplorerTest, TypedSymbolShowsOnSourceCodeAndCommitsAsOneUndoStep)
{
    OpenWith(kQmdeSpecialKindSymbols);
    const auto before = SpecialNode();
    ASSERT_TRUE(before);
    const auto idBefore = IdOf(CZorPtr<IZorUiExpTreeNode>::Query(before).Get());

    const auto edit = PanelControl<IZorUiEditControl>(kFirstTabPanel, 301);
    ASSERT_TRUE(edit);
    EXPECT_EQ(ZorTestText([&] {
                  CZorPtr<IZorString> t;
                  edit->GetText(t);
                  return t;
              }()),
              u"^GSPC");
    edit->SetFocus();
    // Selecting from 0 to -1 covers the whole text, so the typed AA replaces ^GSPC instead of
    // adding to it.
    edit->SetSelection(0, -1);
    uitest::TypeText(Hwnd(), u"AA");
    uitest::RunUntilIdle();

    ClickTab(1);
    EXPECT_EQ(SymbolsDefinition(ShownSource()),
              u"StockSymbols =\r\n\tset\r\n\t{\r\n\t\t\"AA\"\r\n\t};\r\n\r\n")
        << "the edit, before anything is applied";
    EXPECT_EQ(SpecialNode().Get(), before.Get());

    // Leaving the node commits the edit as a replacement under the same key.
    CZorPtr<IZorStnKey> top;
    app_->storage->GetRootKey(top);
    // Selects the node of the root's first child, one of the plain children, which moves the
    // selection off the special node.
    Select(ZorUiExpFirstChildKey(ZorUiExpNodeOf(top.Get()).Get()).Get());
    const auto after = SpecialNode();
    ASSERT_TRUE(after);
    EXPECT_NE(after.Get(), before.Get());
    EXPECT_EQ(IdOf(CZorPtr<IZorUiExpTreeNode>::Query(after).Get()), idBefore);
    CZorPtr<IZorCompatibleParams> settings;
    after->GetSettings(settings);
    EXPECT_EQ(ZorComparable::Compare(settings.Get(), SymbolsBag({u"AA"}).Get()), 0);

    Command(ZorUiExpCmdUndo);
    const auto undone = SpecialNode();
    ASSERT_TRUE(undone);
    undone->GetSettings(settings);
    EXPECT_EQ(ZorComparable::Compare(settings.Get(), SymbolsBag({u"^GSPC"}).Get()), 0);
    EXPECT_EQ(IdOf(CZorPtr<IZorUiExpTreeNode>::Query(undone).Get()), idBefore);
}

// On the Source Code tab of a dates node, the edit's box must start at pixel 5, 24 of the panel
// and reach the panel's right and bottom client edges. The snapshot confirms this on screen: x 4
// is still background, x 5 is not. More than 20 dark pixels in the top band show that text is
// drawn.
TEST_F(SpecialExplorerTest, SourceCodeEditFillsThePanelFromDialogUnits3And15)
{
    OpenWith(kQmdeSpecialKindHistoricalDates);
    ClickTab(1);
    const auto edit = PanelControl<IZorUiEditControl>(kFirstTabPanel + 1, CQmdeSpecialSourceCallback::kEditId);
    ASSERT_TRUE(edit);
    CZorPtr<IZorUiRectangle> box;
    edit->GetRectangle(box);
    const pui::HWND panel = PanelHwnd(1);
    ASSERT_TRUE(panel);
    pui::RECT client;
    ASSERT_TRUE(pui::GetClientRect(panel, &client));
    EXPECT_EQ(box->GetLeft(), 5);
    EXPECT_EQ(box->GetTop(), 24);
    EXPECT_EQ(box->GetRight(), client.right);
    EXPECT_EQ(box->GetBottom(), client.bottom);
    EXPECT_EQ(ShownSource(), DefaultDatesText());

    const uitest::Snapshot shot(panel);
    const std::uint32_t background = shot.Pixel(2, 20);
    EXPECT_NE(shot.Pixel(5, 30), background) << "the edit's box starts at x 5";
    EXPECT_NE(shot.Pixel(20, 24), background) << "the edit's box starts at y 24";
    EXPECT_EQ(shot.Pixel(4, 30), background);
    EXPECT_NE(shot.Pixel(client.right - 1, 40), background) << "the box reaches the panel's right edge";
    EXPECT_GT(shot.CountDark({7, 26, client.right - 20, 60}), 20) << "the first lines show text";
}

} // namespace
