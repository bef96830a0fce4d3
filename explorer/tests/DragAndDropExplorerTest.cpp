// Drags of nodes in the explorer's tree, driven by real mouse input through
// the window layer over the fake application.
#include "explorer/MainWindow/CommandIds.h"
#include "platform/ui/TestHooks.h"
#include "testing/explorer/MainWindowFixture.h"
#include "ui/Frame/Window/TrackPopupMenu.h"

#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

using Labels = std::vector<std::u16string>;

// Project1(first, second(inner), third(t1)) with the top row expanded.
class DragAndDropExplorerTest : public ExplorerMainWindowTest {
protected:
    // Options passed in are kept except children and onNewProject, which this fixture always sets;
    // onNewProject adds inner under second and t1 under third when the project is made.
    void OpenProject(FakeApplicationOptions options = {})
    {
        options.children = {u"first", u"second", u"third"};
        options.onNewProject = [](IZorStnStorage* storage, IZorStnKey* top) {
            const auto children = FakeChildKeys(top);
            FakeAppendChild(storage, children[1].Get(), u"inner");
            FakeAppendChild(storage, children[2].Get(), u"t1");
        };
        ExplorerMainWindowTest::OpenProject(std::move(options));
        // Top's row is expanded so that rows for its three children exist and can be reached by
        // mouse position.
        app_->control->ExpandNode(Top().Get(), true);
        // Lets the window layer finish the expand before any row is measured.
        uitest::RunUntilIdle();
        const auto children = FakeChildKeys(Top().Get());
        ASSERT_EQ(children.size(), 3u);
        first_ = children[0];
        second_ = children[1];
        third_ = children[2];
    }

    // Presses on the row of from, moves far enough to start a drag, then to
    // the point, runs during and releases there.
    void DragTo(IZorStnKey* from, pui::POINT to, uitest::Button button, const std::function<void()>& during = {})
    {
        // The 12-pixel sideways step starts the drag; each RunUntilIdle lets the tree handle one
        // move before the next.
        const pui::POINT start = RowCentre(from);
        uitest::PressMouse(TreeHwnd(), start, button);
        uitest::MoveMouse(TreeHwnd(), {start.x + 12, start.y});
        uitest::RunUntilIdle();
        uitest::MoveMouse(TreeHwnd(), to);
        uitest::RunUntilIdle();
        // during runs while the button is still held, so it sees the drag feedback.
        if (during)
            during();
        uitest::ReleaseMouse(TreeHwnd(), to, button);
        uitest::RunUntilIdle();
    }
    // The right drag's menu answers the item with the text (none: closes
    // it); every menu shown is kept.
    void AnswerDropMenu(std::u16string text)
    {
        // Answering 0 chooses nothing, which closes the menu without a drop.
        pui::SetMenuHook([this, text](pui::HMENU, const std::vector<pui::MenuItemView>& items) -> pui::UINT {
            menus_.push_back(items);
            for (const pui::MenuItemView& item : items)
                if (item.text == text)
                    return item.id;
            return 0;
        });
    }
    // Whether most of the row's text part shows the drop-highlight colour.
    bool Highlighted(IZorStnKey* key)
    {
        const QColor highlight = QApplication::palette().color(QPalette::Highlight);
        // Packed with pui::RGB so it can be compared with the snapshot's pixel values.
        const std::uint32_t colour = pui::RGB(highlight.red(), highlight.green(), highlight.blue());
        const pui::RECT text = RowRect(key);
        const uitest::Snapshot shot(TreeHwnd());
        int count = 0;
        for (int y = text.top; y < text.bottom; ++y)
            for (int x = text.left; x < text.right; ++x)
                count += shot.Pixel(x, y) == colour ? 1 : 0;
        // A strict majority: for a 40 by 10 text rectangle, more than 200 of the 400 pixels must
        // match.
        return 2 * count > (text.bottom - text.top) * (text.right - text.left);
    }
    static std::u16string LabelOf(IZorStnKey* key)
    {
        const auto node = FakeNodeOf(key);
        return node ? node->Label() : u"<none>";
    }

    CZorPtr<IZorStnKey> first_, second_, third_;
    std::vector<std::vector<pui::MenuItemView>> menus_;
};

TEST_F(DragAndDropExplorerTest, LeftDragOntoAFolderMovesTheSubtreeToItsEndAndUndoPutsItBack)
{
    OpenProject();
    // Recorded so the move can be shown to create no keys.
    const uint64_t keys = app_->storage->GetKeyCount();
    // Third must not show the highlight before the drag, or the check made during the drag would
    // prove nothing.
    ASSERT_FALSE(Highlighted(third_.Get()));
    bool highlightedDuring = false;
    DragTo(second_.Get(), RowCentre(third_.Get()), uitest::Button::Left,
           [&] {
               highlightedDuring = Highlighted(third_.Get());
               uitest::Snapshot(TreeHwnd()).Save("drag-onto-folder");
           });
    EXPECT_TRUE(highlightedDuring) << "the folder row shows the drop highlight";
    EXPECT_FALSE(Highlighted(third_.Get()));

    // Dropping on the row centre makes second the last child of third, after t1, and inner moves
    // with it.
    EXPECT_EQ(FakeChildLabels(Top().Get()), (Labels{u"first", u"third"}));
    EXPECT_EQ(FakeChildLabels(third_.Get()), (Labels{u"t1", u"second"}));
    EXPECT_EQ(FakeChildLabels(second_.Get()), Labels{u"inner"});
    EXPECT_EQ(app_->storage->GetKeyCount(), keys);

    // One undo restores the whole move.
    Command(ZorUiExpCmdUndo);
    EXPECT_EQ(FakeChildLabels(Top().Get()), (Labels{u"first", u"second", u"third"}));
    EXPECT_EQ(FakeChildLabels(third_.Get()), Labels{u"t1"});
    EXPECT_EQ(FakeChildLabels(second_.Get()), Labels{u"inner"});
}

TEST_F(DragAndDropExplorerTest, RightDragMenuOffersCopyAndLinkOnlyWhereTheRulesAllowThem)
{
    struct Case {
        bool place, link;
    };
    // Move is always offered; Copy's enabled state follows canPlace and Link's follows canLink,
    // and each case turns one of them off or both on.
    for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(std::to_string(c.place) + std::to_string(c.link));
        FakeApplicationOptions options;
        options.canPlace = [c](IZorStnKey*, uint64_t, IZorStnKey*) { return c.place; };
        options.canLink = [c](IZorStnKey*, uint64_t, IZorStnKey*) { return c.link; };
        // Each pass opens a fresh project, and Close at the end of the pass tears it down, so the
        // cases share no state.
        OpenProject(std::move(options));
        menus_.clear();
        // The empty text matches none of Move, Copy and Link, so the menu closes without a choice.
        AnswerDropMenu(u"");
        DragTo(first_.Get(), RowCentre(third_.Get()), uitest::Button::Right);
        ASSERT_EQ(menus_.size(), 1u);
        std::vector<std::pair<std::u16string, bool>> items;
        for (const pui::MenuItemView& item : menus_[0])
            items.emplace_back(item.text, item.enabled);
        EXPECT_EQ(items, (std::vector<std::pair<std::u16string, bool>>{
                             {u"&Move", true}, {u"&Copy", c.place}, {u"&Link", c.link}}));
        // Closing the menu drops nothing.
        EXPECT_EQ(FakeChildLabels(Top().Get()), (Labels{u"first", u"second", u"third"}));
        EXPECT_EQ(FakeChildLabels(third_.Get()), Labels{u"t1"});
        Close();
    }
}

TEST_F(DragAndDropExplorerTest, RightDragCopyInsertsACloneAtTheDropPlace)
{
    OpenProject();
    const uint64_t keys = app_->storage->GetKeyCount();
    AnswerDropMenu(u"&Copy");
    // Near the lower edge of first: after it.
    const pui::RECT firstRow = RowRect(first_.Get());
    // Two pixels above the bottom of first's row lies in its lower edge zone, so the clone goes
    // after first.
    DragTo(second_.Get(), {firstRow.left + 2, firstRow.bottom - 2}, uitest::Button::Right);

    const auto children = FakeChildKeys(Top().Get());
    ASSERT_EQ(children.size(), 4u);
    // The clone sits between first and the original second.
    EXPECT_EQ(FakeChildLabels(Top().Get()), (Labels{u"first", u"second", u"second", u"third"}));
    const IZorStnKey* copy = children[1].Get();
    EXPECT_NE(copy, second_.Get());
    EXPECT_EQ(children[2].Get(), second_.Get());
    const auto copyChildren = FakeChildKeys(children[1].Get());
    ASSERT_EQ(FakeChildLabels(children[1].Get()), Labels{u"inner"});
    // Inner's clone has a new key too: two keys are added, one for each cloned node.
    EXPECT_NE(copyChildren[0].Get(), FakeChildKeys(second_.Get())[0].Get());
    EXPECT_EQ(app_->storage->GetKeyCount(), keys + 2);

    Command(ZorUiExpCmdUndo);
    EXPECT_EQ(FakeChildLabels(Top().Get()), (Labels{u"first", u"second", u"third"}));
    EXPECT_EQ(app_->storage->GetKeyCount(), keys);
}

TEST_F(DragAndDropExplorerTest, RightDragLinkOntoAFolderAddsALinkNodeAsItsLastChild)
{
    OpenProject();
    AnswerDropMenu(u"&Link");
    DragTo(first_.Get(), RowCentre(third_.Get()), uitest::Button::Right);

    const auto children = FakeChildKeys(third_.Get());
    ASSERT_EQ(FakeChildLabels(third_.Get()), (Labels{u"t1", u"link"}));
    EXPECT_EQ(FakeNodeOf(children[1].Get())->HeldKey(), first_.Get());
    // Only the link node goes through the add notification; first itself is not added again.
    EXPECT_EQ(Log().addedNodes, std::vector<uint64_t>{children[1]->GetId()});
    EXPECT_EQ(FakeChildLabels(Top().Get()), (Labels{u"first", u"second", u"third"}));
}

} // namespace
