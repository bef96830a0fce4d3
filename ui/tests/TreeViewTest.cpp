/*
 * Tests the tree view control against the shared tree fixture. Rows are placed by parent and
 * previous row and read back with Visible, HitTest and GetItemRect. Collapsing deletes the
 * children, so expanding again asks the callback to insert them again. Selection changes can be
 * refused, and deleting the selected row clears the selection. Label edits and key presses reach
 * the callback, and image and overlay indices come from an image list, with a display request sent
 * the way the tree sends it.
 */
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resource.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Window.h"
#include "testing/TraceCapture.h"
#include "testing/ui/UiTesting.h"
#include "ui/Frame/Control/TreeView/TreeViewControl.h"
#include "ui/Geometry/Point.h"
#include "ui/Geometry/Rectangle.h"
#include "ui/Image/ImageList.h"
#include "ui/tests/TreeFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

using TreeViewTest = TreeFixture;

TEST_F(TreeViewTest, InsertionPlacesRowsByParentAndPrevious)
{
    ASSERT_TRUE(tree_);
    auto a = Item(u"a", true), b = Item(u"b"), c = Item(u"c"), child = Item(u"child"), second = Item(u"second");
    // b goes in first, so the next insertion with no parent and no previous row has to place a
    // ahead of it.
    ASSERT_TRUE(tree_->InsertItem(b.Get(), nullptr, nullptr));
    // Neither parent nor previous: the root's first row.
    ASSERT_TRUE(tree_->InsertItem(a.Get(), nullptr, nullptr));
    // Only a previous: right after it, under its parent.
    ASSERT_TRUE(tree_->InsertItem(c.Get(), nullptr, a.Get()));
    EXPECT_EQ(Visible(), (std::vector<std::string>{"a", "c", "b"}));

    // With a parent and no previous row, child becomes a's first child; second, given child as
    // previous, lands under a after child.
    ASSERT_TRUE(tree_->InsertItem(child.Get(), a.Get(), nullptr));
    ASSERT_TRUE(tree_->InsertItem(second.Get(), nullptr, child.Get()));
    tree_->Expand(a.Get(), true);
    EXPECT_TRUE(tree_->IsExpanded(a.Get()));
    EXPECT_EQ(Visible(), (std::vector<std::string>{"a", "child", "second", "c", "b"}));

    // The centre of c's text hits c, so HitTest and GetItemRect agree on where c is drawn.
    CZorPtr<IZorUiTreeViewItem> hit;
    const pui::POINT centre = RowCentre(c.Get());
    tree_->HitTest(CZorUiPoint::New(centre.x, centre.y).Get(), hit);
    EXPECT_EQ(TreeItemName(hit.Get()), "c");

    // A second insertion of one item is traced; the map keeps the newer row.
    ZorTraceCapture traces;
    // Reinserting b adds a new row at the top and points b at it, so a lookup of b finds the new
    // row.
    ASSERT_TRUE(tree_->InsertItem(b.Get(), nullptr, nullptr));
    EXPECT_GT(traces.Count(), 0u);
    EXPECT_EQ(Visible().front(), "b");

    // Unknown and null items have no row.
    auto stranger = Item(u"stranger");
    EXPECT_FALSE(tree_->IsExpanded(stranger.Get()));
    CZorPtr<IZorUiRectangle> none;
    tree_->GetItemRect(stranger.Get(), true, none);
    EXPECT_FALSE(none);
    // A null item is refused before anything is added.
    EXPECT_FALSE(tree_->InsertItem(nullptr, nullptr, nullptr));
}

TEST_F(TreeViewTest, InsertionIntoAGoneWindowHoldsNoReference)
{
    ASSERT_TRUE(tree_);
    auto item = Item(u"x");
    // The tree window is destroyed behind the control's back, so any later insertion has no tree
    // to go into.
    pui::DestroyWindow(TreeWindow());
    const ZorTraceCapture traces;  // the gone window is traced
    EXPECT_FALSE(tree_->InsertItem(item.Get(), nullptr, nullptr));
    // AddRef then Release returns the count the item had before; 1 means only the test's pointer
    // holds it, so the failed insertion kept no reference.
    item->AddRef();
    EXPECT_EQ(item->Release(), 1);
}

TEST_F(TreeViewTest, UserCollapseRemovesChildrenAndExpandingAsksAgain)
{
    ASSERT_TRUE(tree_);
    auto parent = Item(u"p", true);
    int insertions = 0;
    // Children are inserted lazily: each expansion of p adds a fresh k1, and insertions counts how
    // often it was asked.
    callback_->onExpanding = [&](IZorBase* param, bool expand) {
        if (!expand || TreeItemName(param) != "p")
            return;
        ++insertions;
        ASSERT_TRUE(tree_->InsertItem(Item(u"k1").Get(), parent.Get(), nullptr));
    };
    ASSERT_TRUE(tree_->InsertItem(parent.Get(), nullptr, nullptr));
    tree_->Expand(parent.Get(), true);
    ASSERT_EQ(Visible(), (std::vector<std::string>{"p", "k1"}));

    tree_->SelectItem(parent.Get());
    callback_->events.clear();
    pui::SetFocus(TreeWindow());
    // The left arrow on the selected, expanded p collapses it from the keyboard, and collapsing
    // deletes the child rows rather than hiding them.
    uitest::PressKey(TreeWindow(), pui::VK_LEFT);
    uitest::RunUntilIdle();
    EXPECT_EQ(callback_->events, (std::vector<std::string>{"delete k1"}));
    EXPECT_EQ(Visible(), (std::vector<std::string>{"p"}));

    tree_->Expand(parent.Get(), true);
    // 2 means the second expansion asked the callback again instead of restoring the first k1.
    EXPECT_EQ(insertions, 2);
    EXPECT_EQ(Visible(), (std::vector<std::string>{"p", "k1"}));
}

TEST_F(TreeViewTest, SelectionCanBeRefusedAndFollowsTheLastDeletion)
{
    ASSERT_TRUE(tree_);
    auto a = Item(u"a"), b = Item(u"b");
    ASSERT_TRUE(tree_->InsertItem(b.Get(), nullptr, nullptr));
    ASSERT_TRUE(tree_->InsertItem(a.Get(), nullptr, nullptr));
    tree_->SelectItem(a.Get());
    CZorPtr<IZorUiTreeViewItem> selected;
    tree_->GetSelectedItem(selected);
    EXPECT_EQ(TreeItemName(selected.Get()), "a");

    callback_->allowSelection = false;
    // The click asks CanChangeSelection, which now answers false, so a stays selected.
    uitest::Click(TreeWindow(), RowCentre(b.Get()));
    uitest::RunUntilIdle();
    tree_->GetSelectedItem(selected);
    EXPECT_EQ(TreeItemName(selected.Get()), "a");

    callback_->allowSelection = true;
    // b is not selected, so deleting it moves no selection; deleting a, the selected row, first
    // reports the selection moving from a to nothing and only then the deletion.
    tree_->DeleteItem(b.Get());
    callback_->events.clear();
    tree_->DeleteItem(a.Get());
    EXPECT_EQ(callback_->events, (std::vector<std::string>{"select a>-", "delete a"}));
    tree_->GetSelectedItem(selected);
    EXPECT_FALSE(selected);
}

TEST_F(TreeViewTest, LabelEditAndKeysReachTheCallback)
{
    ASSERT_TRUE(tree_);
    auto a = Item(u"a");
    ASSERT_TRUE(tree_->InsertItem(a.Get(), nullptr, nullptr));
    tree_->SelectItem(a.Get());

    tree_->EditLabel(a.Get());
    // Typing and Enter go to the tree window, which forwards them to the open edit box and commits
    // "New".
    uitest::TypeText(TreeWindow(), u"New");
    uitest::PressKey(TreeWindow(), pui::VK_RETURN);
    uitest::RunUntilIdle();
    ASSERT_TRUE(callback_->editEnded);
    EXPECT_EQ(callback_->editedText, std::optional<std::u16string>(u"New"));

    callback_->editEnded = false;
    tree_->EditLabel(a.Get());
    // Escape cancels the edit: OnEndLabelEdit still runs, but with null text.
    uitest::PressKey(TreeWindow(), pui::VK_ESCAPE);
    uitest::RunUntilIdle();
    ASSERT_TRUE(callback_->editEnded);
    EXPECT_EQ(callback_->editedText, std::nullopt);

    pui::SetFocus(TreeWindow());
    // A key with no tree action of its own is passed to OnKeyDown unchanged.
    uitest::PressKey(TreeWindow(), 113);
    uitest::RunUntilIdle();
    EXPECT_EQ(callback_->keys, (std::vector<int>{113}));
}

TEST_F(TreeViewTest, ImageListAnswersImagesAndOverlaysAndRefreshAsksTheOverlayAgain)
{
    constexpr uint16_t kStrip = 7131;
    constexpr uint64_t kClosed = 11, kOpen = 12, kLink = 21, kImagedId = 32;
    // The bitmap resource is shared by the instance, so it is added only if no earlier test added
    // it; adding it twice would fail the assert.
    if (!pui::FindResourceData(instance_, pui::ResourceKind::Bitmap, kStrip)) {
        auto strip = std::make_shared<pui::BitmapResource>();
        strip->width = 12;
        strip->height = 4;
        // 12 by 4 pixels, 48 in all, which cuts into three 4 by 4 images.
        strip->pixels.assign(48, pui::RGB(0, 128, 0));
        ASSERT_TRUE(pui::AddResource(instance_, pui::ResourceKind::Bitmap, kStrip, strip));
    }
    ZorUiImageListParams imageParams;
    imageParams.imageWidth = 4;
    imageParams.imageHeight = 4;
    CZorPtr<IZorUiImageListFactory> factory;
    CZorUiImageListFactory::Create(imageParams, factory);
    ASSERT_TRUE(factory && factory->AddBitmap(kStrip, nullptr));
    // kClosed and kOpen are mapped in this order, so kOpen takes image index 1, and kLink becomes
    // the list's first overlay.
    ASSERT_TRUE(factory->MapImage(kClosed) && factory->MapImage(kOpen) && factory->AddOverlay(kLink));
    CZorPtr<IZorUiImageList> images;
    factory->CreateImageList(images);

    ZorUiTreeViewParams params;
    params.parent = window_;
    params.rectangle = CZorUiRectangle::New(0, 0, 200, 100);
    params.imageList = images;
    params.controlId = kImagedId;
    CZorPtr<IZorUiTreeViewControl> imaged;
    XZorUiTreeViewControl::Create(params, imaged);
    ASSERT_TRUE(imaged);
    window_->SetControlCallback(kImagedId, static_cast<IZorUiTreeViewCallback*>(callback_.Get()));
    const pui::HWND hwnd = CZorPtr<IZorUiWinFrame>::Query(imaged)->GetHwnd();

    auto item = Item(u"xy", true);
    item->image = kOpen;
    item->overlay = kLink;
    ASSERT_TRUE(imaged->InsertItem(item.Get(), nullptr, nullptr));
    const auto row = reinterpret_cast<pui::HTREEITEM>(pui::SendMessageW(hwnd, pui::TVM_GETNEXTITEM, pui::TVGN_ROOT, 0));
    const auto overlay = [&] {
        return pui::SendMessageW(hwnd, pui::TVM_GETITEMSTATE, reinterpret_cast<pui::WPARAM>(row), pui::TVIS_OVERLAYMASK);
    };
    // The tree's overlay state holds the overlay index in bits 8 to 11, so overlay 1 reads as 1 <<
    // 8.
    EXPECT_EQ(overlay(), 1 << 8) << "the first overlay of the list";
    item->overlay = 0;
    // RefreshItem asks the item for its overlay again, so clearing it here clears the row's state
    // bits as well.
    imaged->RefreshItem(item.Get());
    EXPECT_EQ(overlay(), 0);
    item->overlay = kLink;
    imaged->RefreshItem(item.Get());
    EXPECT_EQ(overlay(), 1 << 8);

    // A display request as the tree sends it, for an expanded, selected row
    // with room for one character.
    char16_t text[2] = {u'?', u'?'};
    pui::NMTVDISPINFOW request;
    request.hdr.hwndFrom = hwnd;
    request.hdr.idFrom = kImagedId;
    request.hdr.code = static_cast<pui::UINT>(pui::TVN_GETDISPINFOW);
    request.item.mask = pui::TVIF_IMAGE | pui::TVIF_SELECTEDIMAGE | pui::TVIF_CHILDREN | pui::TVIF_TEXT;
    request.item.state = pui::TVIS_EXPANDED | pui::TVIS_SELECTED;
    // The request carries the item itself as the row's parameter, and the window looks the item up
    // from it.
    request.item.lParam = reinterpret_cast<pui::LPARAM>(item->QueryInterface(IZorBase::kIid));
    request.item.pszText = text;
    // Room for one character plus the terminator, so "xy" must come back cut to "x".
    request.item.cchTextMax = 2;
    item->stateWords.clear();
    // Sent to the parent window as the tree would send it; the window forwards it to the tree
    // control by control id.
    pui::SendMessageW(Handle(window_), pui::WM_NOTIFY, kImagedId, reinterpret_cast<pui::LPARAM>(&request));
    // The item was asked once, and the state word passed on follows from the expanded, selected
    // state of the request.
    EXPECT_EQ(item->stateWords, std::vector<uint64_t>{0x20003});
    // Both slots ask the item, which returns kOpen for any state word, so both read as index 1.
    EXPECT_EQ(request.item.iImage, 1);
    EXPECT_EQ(request.item.iSelectedImage, 1);
    EXPECT_EQ(request.item.cChildren, 1);
    EXPECT_EQ(std::u16string(text), u"x");
}

} // namespace
