// The project callback's view state (the title, the expanded and selected
// nodes carried through the project settings, the layout bag) and its
// opening of the new-project template.
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/System/MessageBox.h"
#include "core/common/Values/CompatibleParams/CompatibleParams.h"
#include "desktop/Examples/Examples.h"
#include "desktop/MainTree/Callback/CommandIds.h"
#include "desktop/MainTree/Callback/ProjectCallback.h"
#include "desktop/MainTree/ProjectSettings/ProjectSettingsInterface.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/Nodes/Project/ProjectNode.h"
#include "desktop/tests/NodeTree.h"
#include "testing/explorer/ProjectControlStub.h"
#include "explorer/Project/ProjectInterfaces.h"
#include "testing/LeakCheck.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"
#include "ui/Frame/Window/Window.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace qmde_test;

namespace {

// Records what the callback does to the tree; the expanded set and the
// selection are what the tree would answer.
class CViewControl final : public CProjectControlStub {
public:
    // The ids the tree reports as expanded; OnSaving learns expansion only by asking
    // IsNodeExpanded, so this set decides which keys get stored.
    std::set<uint64_t> expanded;
    // Handed back by GetSelectedKey; left null, it means nothing is selected.
    CZorPtr<IZorStnKey> selectedKey;
    // Each id passed to ExpandNode, in call order, so tests can check the order in which OnOpened
    // replays the stored keys.
    std::vector<uint64_t> expandCalls;
    std::vector<uint64_t> selectCalls;
    std::u16string title;
    std::vector<std::u16string> opened;
    // Returned by every OpenPath call; it stays null, which reads as success, until a test sets a
    // failing return code.
    CZorPtr<IZorRc> openResult;

    // The callback is expected only to expand; a collapse request fails the running test.
    void ExpandNode(IZorStnKey* key, bool expand) override
    {
        EXPECT_TRUE(expand);
        expandCalls.push_back(key->GetId());
    }
    bool IsNodeExpanded(IZorStnKey* key) override { return expanded.count(key->GetId()) != 0; }
    // A selected object that is not a storage key is recorded as 0 rather than dropped, so a wrong
    // selection still shows in selectCalls.
    void SelectNode(IZorBase* key) override
    {
        const auto stored = CZorPtr<IZorStnKey>::Query(key);
        selectCalls.push_back(stored ? stored->GetId() : 0);
    }
    [[nodiscard]] CZorPtr<IZorRc> OpenPath(const char16_t* path) override
    {
        opened.emplace_back(path);
        return openResult;
    }
    void SetTitle(IZorString* text) override { title = XZorString::View(text); }
    void GetSelectedKey(CZorPtr<IZorStnKey>& out) override { out = selectedKey; }
};

// Project1 / A / B, and C beside A.
class ViewStateTest : public ZorLeakCheckTest {
protected:
    // Storage root setup and SetObject return a code that is null on success, hence EXPECT_FALSE.
    // The project node sits on the project root key, and the keys under the project top form the
    // tree that expansion and selection refer to.
    ViewStateTest()
    {
        EXPECT_FALSE(XQmdeStorageRoot::Init(tree_.Storage()));
        project_ = tree_.Add(ZorNew<CQmdeNodeProject>(nullptr, XZorString::Of(u"Project1").Get(), nullptr));
        EXPECT_FALSE(XQmdeStorageRoot::GetProjectRootKey(tree_.Storage())->SetObject(project_.Get()));
        top_ = XQmdeStorageRoot::GetProjectTop(tree_.Storage());
        a_ = tree_.Folder(u"A", 0x41ae4fbd, top_.Get());
        b_ = tree_.Source(u"B", u"x = 1;", a_.Get());
        c_ = tree_.Source(u"C", u"y = 1;", top_.Get());
    }

    // A null control is passed through as it is, which lets the new-project test check a callback
    // that has nothing to open files through.
    CZorPtr<CQmdeProjectCallback> Callback(CViewControl* control, IZorStnStorage* storage)
    {
        return ZorNew<CQmdeProjectCallback>(static_cast<IZorUiExpProjectControl*>(control), nullptr, storage, nullptr);
    }
    // Reads the settings of the fixture tree, where OnSaving stores the open items that OnOpened
    // reads back.
    CZorPtr<IQmdeProjectSettings> Settings() { return XQmdeStorageRoot::GetProjectSettings(tree_.Storage()); }

    NodeTree tree_;
    CZorPtr<IZorBase> project_;
    CZorPtr<IZorStnKey> top_, a_, b_, c_;
};

// Saving asks the tree about each key, so the stored array follows the tree walk: A is expanded
// before B, whatever order the set holds them in. The title becomes the saved path followed by the
// application suffix.
TEST_F(ViewStateTest, SavedExpansionAndSelectionComeBackOnOpen)
{
    const auto saving = ZorNew<CViewControl>();
    // Expanded out of tree order, to show the walk's order is what is stored.
    saving->expanded = {b_->GetId(), a_->GetId()};
    saving->selectedKey = c_;
    Callback(saving.Get(), tree_.Storage())->OnSaving(XZorString::Of(u"/home/u/p.qmp").Get());
    EXPECT_EQ(saving->title, u"/home/u/p.qmp - Velmora");

    // A fresh control shows that OnOpened works from the stored settings alone, not from state
    // kept in the saving control.
    const auto opening = ZorNew<CViewControl>();
    Callback(opening.Get(), tree_.Storage())->OnOpened();
    EXPECT_EQ(opening->expandCalls, (std::vector<uint64_t>{a_->GetId(), b_->GetId()}));
    EXPECT_EQ(opening->selectCalls, (std::vector<uint64_t>{c_->GetId()}));
}

// Before any save the settings hold no open-items array, so OnOpened falls back to expanding only
// the project top and selects nothing. A save with nothing expanded stores an empty array instead,
// and reopening then expands nothing, so a missing array and an empty one must stay distinct. A
// null path leaves only the application name as the title.
TEST_F(ViewStateTest, EmptyArrayExpandsNothingAndMissingArrayExpandsTheProject)
{
    const auto opening = ZorNew<CViewControl>();
    const auto callback = Callback(opening.Get(), tree_.Storage());
    callback->OnOpened();
    EXPECT_EQ(opening->expandCalls, (std::vector<uint64_t>{top_->GetId()}));
    EXPECT_TRUE(opening->selectCalls.empty());

    const auto saving = ZorNew<CViewControl>();
    Callback(saving.Get(), tree_.Storage())->OnSaving(nullptr);
    EXPECT_EQ(saving->title, u"Velmora");
    CZorPtr<IZorArray> stored;
    Settings()->GetOpenItems(stored);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->GetCount(), 0u);

    opening->expandCalls.clear();
    callback->OnOpened();
    EXPECT_TRUE(opening->expandCalls.empty());
}

// An element that is not a storage key is skipped with one trace, and the replay goes on, so B
// after the string is still expanded.
TEST_F(ViewStateTest, OpenSkipsAnElementThatIsNoKey)
{
    XZorArray::Builder b;
    XZorArray::New(b);
    XZorArray::Append(b, XZorString::Of(u"not a key").Get());
    XZorArray::Append(b, b_.Get());
    CZorPtr<IZorArray> items;
    XZorArray::Freeze(b, items);
    Settings()->SetOpenItems(items.Get());

    const auto opening = ZorNew<CViewControl>();
    const ZorTraceCapture traces; // the element that is no key is traced
    Callback(opening.Get(), tree_.Storage())->OnOpened();
    EXPECT_EQ(opening->expandCalls, (std::vector<uint64_t>{b_->GetId()}));
    EXPECT_EQ(traces.Count(), 1u);
}

// No layout bag is held until one is stored; reading it back returns the very object that was
// stored, compared by pointer.
TEST_F(ViewStateTest, LayoutBagIsCarriedUnchanged)
{
    const auto control = ZorNew<CViewControl>();
    const auto callback = Callback(control.Get(), tree_.Storage());
    CZorPtr<IZorCompatibleParams> read;
    callback->GetLayoutSetting(read);
    EXPECT_FALSE(read);

    const auto bag = ZorNew<CZorCompatibleParams>(CZorCompatibleParams::Maps{});
    callback->StoreLayoutSetting(bag.Get());
    callback->GetLayoutSetting(read);
    EXPECT_EQ(read.Get(), static_cast<IZorCompatibleParams*>(bag.Get()));
}

// The bare tree's storage was never given a storage root, so saving through it traces but still
// sets the title, and the fixture's own settings stay without an open-items array.
TEST_F(ViewStateTest, SavingWithoutSettingsStillSetsTheTitle)
{
    NodeTree bare;
    const auto control = ZorNew<CViewControl>();
    control->expanded = {a_->GetId()};
    const ZorTraceCapture traces; // the storage without a tree is traced
    Callback(control.Get(), bare.Storage())->OnSaving(XZorString::Of(u"/p.qmp").Get());
    EXPECT_EQ(control->title, u"/p.qmp - Velmora");
    EXPECT_NE(traces.Count(), 0u);
    CZorPtr<IZorArray> stored;
    Settings()->GetOpenItems(stored);
    EXPECT_FALSE(stored);
}

// The command opens the _New.zex template in the ZXmpls folder under the test folder. A null open
// result counts as success and shows no message box; a failing one shows one box with the given
// caption, yet OnCommand still returns true. The handler and the folder are reset so that later
// tests see neither.
TEST_F(ViewStateTest, NewProjectCommandOpensTheTemplateAndReportsAFailure)
{
    XQmdeExamples::SetTestFolder(XZorString::Of(u"/opt/v/").Get());
    std::vector<std::u16string> captions;
    ZorUiMessageBoxHandler previous = ZorUiSetMessageBoxHandler([&](const ZorUiMessageBoxParams& params) {
        captions.emplace_back(XZorString::View(params.caption));
        return ZorUiMbAnswerOk;
    });
    const auto control = ZorNew<CViewControl>();
    const auto callback = Callback(control.Get(), tree_.Storage());
    EXPECT_TRUE(callback->OnCommand(kQmdeCmdNewProject, nullptr));
    EXPECT_TRUE(captions.empty());
    control->openResult = ZorRcNew(0x1, ZorErrFileNotFound, 2, u"/opt/v/ZXmpls/_New.zex");
    EXPECT_TRUE(callback->OnCommand(kQmdeCmdNewProject, nullptr));
    EXPECT_EQ(control->opened, (std::vector<std::u16string>(2, u"/opt/v/ZXmpls/_New.zex")));
    EXPECT_EQ(captions, (std::vector<std::u16string>{u"Failed to Open an Example"}));
    ZorUiSetMessageBoxHandler(std::move(previous));
    XQmdeExamples::SetTestFolder(nullptr);

    // Without a project control there is nothing to open it through.
    EXPECT_FALSE(Callback(nullptr, tree_.Storage())->OnCommand(kQmdeCmdNewProject, nullptr));
}

} // namespace
