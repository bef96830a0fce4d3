/*
 * Drives a real tree view control whose rows carry only storage keys. It checks that the control
 * takes each row's text, image and expand button from the node stored under the row's key, and
 * that expanding a row builds its child rows by walking the stored first-child and next links. The
 * fixture creates the window, a control over a two-image strip, and a storage of four linked keys.
 * The test inserts the two top rows and clicks the folder's button. It then checks the visible
 * labels, the recorded expansions and, from a snapshot, each row's drawn label and image colour.
 * CKeyTreeCallback keeps one CKeyRow per key id, so the rows the test looks up are the same
 * objects it inserted.
 */
#include "desktop/Nodes/TreeViewNode/TreeViewNode.h"
#include "desktop/tests/ShownWindow.h"
#include "desktop/tests/TestNodes.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/System/ProcessReferences.h"
#include "platform/ui/Resource.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Window.h"
#include "project/storage/Storage/Storage.h"
#include "testing/LeakCheck.h"
#include "testing/Strings.h"
#include "testing/ui/UiLockMade.h"
#include "testing/ui/UiTesting.h"
#include "ui/Frame/Control/TreeView/TreeViewControl.h"
#include "ui/Frame/Window/Window.h"
#include "ui/Geometry/Rectangle.h"
#include "ui/Image/ImageList.h"
#include "ui/Session/WinSession.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace qmde_test;
namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

// The control id under which the window routes the tree's callbacks to CKeyTreeCallback.
constexpr uint64_t kTreeId = 41;
// The bitmap resource id of the image strip. Images registers the strip only when that id is not
// yet found, so later fixtures reuse the first strip.
constexpr uint64_t kStripId = 29741;
// The solid colours of the two strip halves; the test reads them back from the snapshot to tell
// which image a row drew.
constexpr pui::COLORREF kLeafColour = pui::RGB(0, 160, 0);
constexpr pui::COLORREF kExColour = pui::RGB(0, 0, 200);
// The width and height of each image in pixels; the strip is twice as wide.
constexpr int kImageSize = 16;


// A row of the tree: it carries a storage key and shows nothing itself; the
// tree learns text, image and button only from the node under the key.
class CKeyRow final : public CZorBaseImpl<CZorObject, IZorUiTreeViewItem> {
public:
    explicit CKeyRow(IZorStnKey* key) : key_(key) {}
    uint64_t GetImage(uint64_t) override { return 0; }
    uint64_t GetOverlayImage(uint64_t) override { return 0; }
    bool HasChildren() override { return false; }
    void GetText(CZorPtr<IZorString>& out) override { out.Reset(); }
    void GetSecondText(CZorPtr<IZorString>& out) override { out.Reset(); }
    // KeyOf reads this after a downcast; the row keeps a reference to its key until Forget drops
    // the row.
    IZorStnKey* Key() const { return key_.Get(); }

private:
    ~CKeyRow() override = default;
    CZorPtr<IZorStnKey> key_;
};

// Answers the node under a row's key, and builds a row's child rows through
// the stored links when it expands.
class CKeyTreeCallback final : public CZorBaseImpl<CZorObject, IZorUiTreeViewCallback> {
public:
    // Set by the fixture once the control exists; CanExpand inserts child rows through it, so it
    // must be set before any row expands.
    IZorUiTreeViewControl* tree = nullptr;
    // Key ids in the order that rows with a node were opened; a collapse is not recorded.
    std::vector<uint64_t> expandedKeys;

    // Returns the single row for this key id and makes it on first request, so the row the test
    // passes to TextRect is the object that was inserted.
    CZorPtr<CKeyRow> RowOf(IZorStnKey* key)
    {
        CZorPtr<CKeyRow>& row = rows_[key->GetId()];
        if (!row)
            row = ZorNew<CKeyRow>(key);
        return row;
    }
    // Recovers the key from the parameter the control passes back, or null when it is no tree view
    // item; the static_cast relies on every item inserted here being a CKeyRow.
    static IZorStnKey* KeyOf(IZorBase* param)
    {
        const auto row = CZorPtr<IZorUiTreeViewItem>::Query(param);
        return row ? static_cast<CKeyRow*>(row.Get())->Key() : nullptr;
    }

    void GetItem(uint64_t, IZorBase* param, CZorPtr<IZorUiTreeViewItem>& out) override
    {
        // The control draws the node under the row's key, queried as a tree view item, instead of
        // the blank row itself.
        out.QueryFrom(ZorUiExpNodeOf(KeyOf(param)));
    }
    bool CanExpand(uint64_t, IZorBase* param, bool expand) override
    {
        IZorStnKey* key = KeyOf(param);
        const auto node = ZorUiExpNodeOf(key);
        // Collapsing, or a row whose key holds no node, is allowed with no further work.
        if (!expand || !node)
            return true;
        expandedKeys.push_back(key->GetId());
        CZorPtr<IZorStnKey> child;
        node->GetFirstChildKey(child);
        CZorPtr<CKeyRow> previous;
        while (child) {
            const auto row = RowOf(child.Get());
            // Each child goes under the expanded row after the previous sibling (null for the
            // first), so the rows keep the stored order: Alpha, then Beta.
            EXPECT_TRUE(tree->InsertItem(row.Get(), RowOf(key).Get(), previous.Get()));
            previous = row;
            CZorPtr<IZorStnKey> next;
            ZorUiExpNodeOf(child.Get())->GetNextKey(next);
            child = next;
        }
        return true;
    }

    // Drops the rows and the key references they hold before the fixture clears the storage.
    void Forget() { rows_.clear(); }

private:
    ~CKeyTreeCallback() override = default;
    std::map<uint64_t, CZorPtr<CKeyRow>> rows_;
};

// A window with a tree view over the tree images of the two test kinds, and
// a storage holding Folder (Ex: Alpha, Beta) and Leaf at the top level.
class NodeTreeViewTest : public ZorLeakChecked<UiLockMade>, protected ShownWindow {
protected:
    // If the window fails to open, the control and storage are never made, and the test's ASSERT
    // on tree_ stops it.
    NodeTreeViewTest() : ShownWindow(40, 40, 320, 260)
    {
        if (!window_)
            return;
        ZorUiTreeViewParams params;
        params.parent = window_;
        params.rectangle = CZorUiRectangle::New(0, 0, 300, 200);
        params.controlId = kTreeId;
        params.imageList = Images();
        params.hasButtons = true;
        params.linesAtRoot = true;
        XZorUiTreeViewControl::Create(params, tree_);
        callback_->tree = tree_.Get();
        // The callback gets the control first and is routed second, so CanExpand has a tree to
        // insert into from the first callback.
        window_->SetControlCallback(kTreeId, static_cast<IZorUiTreeViewCallback*>(callback_.Get()));

        ZorStnCreateStorage(storage_);
        folder_ = Store(static_cast<IZorUiExpTreeNode*>(ZorNew<CTestFolder>(nullptr, XZorString::Of(u"Folder").Get()).Get()));
        alpha_ = Store(static_cast<IZorUiExpTreeNode*>(ZorNew<CTestSource>(nullptr, XZorString::Of(u"Alpha").Get()).Get()));
        beta_ = Store(static_cast<IZorUiExpTreeNode*>(ZorNew<CTestSource>(nullptr, XZorString::Of(u"Beta").Get()).Get()));
        leaf_ = Store(static_cast<IZorUiExpTreeNode*>(ZorNew<CTestSource>(nullptr, XZorString::Of(u"Leaf").Get()).Get()));
        // Only forward links are set: Folder's first child is Alpha, Alpha's next is Beta, and
        // Folder's next is Leaf. Beta and Leaf end their lists because their next keys are never
        // set.
        ZorUiExpNodeOf(folder_.Get())->SetFirstChildKey(alpha_.Get());
        ZorUiExpNodeOf(alpha_.Get())->SetNextKey(beta_.Get());
        ZorUiExpNodeOf(folder_.Get())->SetNextKey(leaf_.Get());
    }
    // The control and window go first, then the callback's rows release their keys, and only then
    // is the storage cleared, which lets go of the links between the nodes.
    ~NodeTreeViewTest() override
    {
        tree_.Reset();
        CloseWindow();
        callback_->Forget();
        callback_.Reset();
        if (storage_)
            storage_->Clear();
        storage_.Reset();
    }

    CZorPtr<IZorStnKey> Store(IZorUiExpTreeNode* node)
    {
        CZorPtr<IZorStnKey> key;
        EXPECT_FALSE(storage_->NewKey(key));
        EXPECT_FALSE(key->SetObject(node));
        return key;
    }

    // Two images in one strip: the leaf kind's, then the Ex kind's.
    CZorPtr<IZorBase> Images()
    {
        const pui::HINSTANCE instance = pui::GetModuleHandleW(nullptr);
        if (!pui::FindResourceData(instance, pui::ResourceKind::Bitmap, kStripId)) {
            auto strip = std::make_shared<pui::BitmapResource>();
            strip->width = 2 * kImageSize;
            strip->height = kImageSize;
            // In every pixel row, x from 0 to 15 takes the leaf colour and x from 16 to 31 takes
            // the Ex colour.
            for (int y = 0; y < kImageSize; ++y)
                for (int x = 0; x < 2 * kImageSize; ++x)
                    strip->pixels.push_back(x < kImageSize ? kLeafColour : kExColour);
            pui::AddResource(instance, pui::ResourceKind::Bitmap, kStripId, strip);
        }
        ZorUiImageListParams params;
        params.imageWidth = kImageSize;
        params.imageHeight = kImageSize;
        CZorPtr<IZorUiImageListFactory> factory;
        CZorUiImageListFactory::Create(params, factory);
        CZorPtr<IZorUiImageList> images;
        // The strip is split into two mapped images, kLeafImage first and then kExImage; if any
        // step fails, images stays null and the EXPECT reports it.
        if (factory && factory->AddBitmap(kStripId, nullptr) && factory->MapImage(kLeafImage) &&
            factory->MapImage(kExImage))
            factory->CreateImageList(images);
        EXPECT_TRUE(images);
        return CZorPtr<IZorBase>::Query(images);
    }

    pui::HWND TreeWindow() const { return CZorPtr<IZorUiWinFrame>::Query(tree_)->GetHwnd(); }

    // Turns the control's rectangle for the row into a RECT, or an all-zero one when no rectangle
    // comes back.
    pui::RECT TextRect(IZorStnKey* key)
    {
        CZorPtr<IZorUiRectangle> rect;
        tree_->GetItemRect(callback_->RowOf(key).Get(), false, rect);
        EXPECT_TRUE(rect);
        if (!rect)
            return {0, 0, 0, 0};
        return {static_cast<int>(rect->GetLeft()), static_cast<int>(rect->GetTop()),
                static_cast<int>(rect->GetRight()), static_cast<int>(rect->GetBottom())};
    }

    // The labels of the visible rows, read from the nodes under their keys.
    std::vector<std::u16string> Visible()
    {
        CZorPtr<IZorArray> items;
        tree_->GetVisibleItems(items);
        std::vector<std::u16string> labels;
        for (uint64_t i = 0; items && i < items->GetCount(); ++i) {
            CZorPtr<IZorBase> row;
            items->Get(row, i);
            CZorPtr<IZorString> text;
            if (const auto node = ZorUiExpNodeOf(CKeyTreeCallback::KeyOf(row.Get())))
                node->GetText(text);
            labels.push_back(ZorTestText(text));
        }
        return labels;
    }

    CZorPtr<IZorUiTreeViewControl> tree_;
    CZorPtr<CKeyTreeCallback> callback_ = ZorNew<CKeyTreeCallback>();
    CZorPtr<IZorStnStorage> storage_;
    CZorPtr<IZorStnKey> folder_, alpha_, beta_, leaf_;
};

} // namespace

TEST_F(NodeTreeViewTest, RowsShowTheirNodesAndTheButtonExpandsThroughTheLinks)
{
    ASSERT_TRUE(tree_);
    ASSERT_TRUE(tree_->InsertItem(callback_->RowOf(folder_.Get()).Get(), nullptr, nullptr));
    ASSERT_TRUE(tree_->InsertItem(callback_->RowOf(leaf_.Get()).Get(), nullptr,
                                  callback_->RowOf(folder_.Get()).Get()));
    uitest::RunUntilIdle();
    // Before any expansion only the two inserted top rows show, because the folder's children have
    // no rows yet.
    EXPECT_EQ(Visible(), (std::vector<std::u16string>{u"Folder", u"Leaf"}));

    // Left of the image: the button's place.
    const int buttonOffset = kImageSize + 4 + 8;
    // buttonOffset is the 16-pixel image plus gaps of 4 and 8 pixels. For example, with the text
    // starting at x 40, the click lands at 40 - 28 = 12.
    const pui::RECT folderText = TextRect(folder_.Get());
    // A click in the button's place, at the vertical middle of the row, makes the control ask
    // CanExpand to open the folder.
    uitest::Click(TreeWindow(), {folderText.left - buttonOffset, (folderText.top + folderText.bottom) / 2});
    uitest::RunUntilIdle();
    EXPECT_EQ(callback_->expandedKeys, (std::vector<uint64_t>{folder_->GetId()}));
    EXPECT_EQ(Visible(), (std::vector<std::u16string>{u"Folder", u"Alpha", u"Beta", u"Leaf"}));

    // The snapshot is saved to a file and then read pixel by pixel.
    const uitest::Snapshot shot(TreeWindow());
    shot.Save("NodeTreeViewRows");
    struct Row {
        IZorStnKey* key;
        pui::COLORREF imageColour;
    };
    for (const Row& row : {Row{folder_.Get(), kExColour}, Row{alpha_.Get(), kLeafColour},
                           Row{beta_.Get(), kLeafColour}, Row{leaf_.Get(), kLeafColour}}) {
        SCOPED_TRACE(row.key->GetId());
        const pui::RECT text = TextRect(row.key);
        // More than 10 dark pixels inside the text rectangle count as a drawn label.
        EXPECT_GT(shot.CountDark(text), 10) << "the label is drawn";
        const int middle = (text.top + text.bottom) / 2;
        // Samples the middle of the image, which sits 4 pixels plus half the image width left of
        // the text. The folder must show the Ex colour and the three sources the leaf colour.
        EXPECT_EQ(shot.Pixel(text.left - 4 - kImageSize / 2, middle), row.imageColour) << "the node's image";
    }

    // The leaf has no button: a click in its place expands nothing.
    const pui::RECT leafText = TextRect(leaf_.Get());
    uitest::Click(TreeWindow(), {leafText.left - buttonOffset, (leafText.top + leafText.bottom) / 2});
    uitest::RunUntilIdle();
    // Still only the folder's expansion: CanExpand was never asked to open the leaf, which does
    // hold a node.
    EXPECT_EQ(callback_->expandedKeys.size(), 1u);
}
