/*
 * Tests the model's source-code tab. The fixture builds a node tree with a project and a model
 * under it, and each test hangs sources, folders or links below the model. Open then creates the
 * tab for the model's key and shows it in a panel, and Shown reads back the text that the tab's
 * edit control holds. Other tests check that the edit keeps its insets as the panel grows, and how
 * the general flag reads before and after the panel closes.
 */
#include "desktop/Nodes/Link/LinkNode.h"
#include "desktop/Nodes/Model/Tabs/SourceCodeTab.h"
#include "desktop/tests/ModelTabsDouble.h"
#include "desktop/tests/NodeTree.h"
#include "desktop/tests/TabFixture.h"

#include "testing/Strings.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"

#include <gtest/gtest.h>

#include <string>

using namespace qmde_test;
namespace uitest = zor::platform::ui::testing;

namespace {

class ModelTabsSourceCodeTest : public TabTest {
protected:
    // The tab's resources are registered on the fixture's instance before any test opens a panel.
    ModelTabsSourceCodeTest() { CQmdeModelGeneralCallback::AddResources(Instance()); }
    ~ModelTabsSourceCodeTest() override
    {
        // The panel is closed while the tab it was opened with is still held, and only then is the
        // tab released.
        ClosePanel();
        tab_.Reset();
    }

    // A project with a model, whose key the tab is given.
    void Open()
    {
        tab_ = ZorNew<CQmdeModelGeneralCallback>(model_.Get());
        OpenPanel(tab_.Get());
    }
    CZorPtr<IZorUiEditControl> Edit() const { return Control<IZorUiEditControl>(CQmdeModelGeneralCallback::kEditId); }
    // Needs Open to have run, because Edit looks the control up in the open panel; the text comes
    // back as a UTF-16 string for comparison.
    std::u16string Shown() const
    {
        CZorPtr<IZorString> text;
        Edit()->GetText(text);
        return ZorTestText(text);
    }

    NodeTree tree_;
    // tree_ is declared before project_ and model_, so it exists when their initializers add nodes
    // to it; model_ in turn needs project_ as its parent.
    CZorPtr<IZorStnKey> project_ = tree_.Kind(u"Project", 0xa13a9bc55388f437);
    CZorPtr<IZorStnKey> model_ = tree_.Add(ZorNew<CModelTabsDouble>(), project_.Get());
    CZorPtr<CQmdeModelGeneralCallback> tab_;
};

} // namespace

TEST_F(ModelTabsSourceCodeTest, SourcesRunTogetherWithoutSeparator)
{
    // The source directly under the model and the one inside a folder are joined in tree order
    // with nothing between them, giving "a = 1;" followed by "b = 2;\r\n".
    tree_.Source(u"A", u"a = 1;", model_.Get());
    const auto folder = tree_.Folder(u"F", 0x41ae4fbd, model_.Get());
    tree_.Source(u"B", u"b = 2;\r\n", folder.Get());
    Open();
    EXPECT_EQ(Shown(), u"a = 1;b = 2;\r\n");
    EXPECT_TRUE(tab_->GetGeneralFlag());
}

TEST_F(ModelTabsSourceCodeTest, ALinkToAnAncestorShowsOnlyTheErrorLine)
{
    tree_.Source(u"A", u"a = 1;", model_.Get());
    // The link targets the project, an ancestor of the model, so the tab shows one error line in
    // place of all text, including the source added before the link.
    tree_.Add(ZorNew<CQmdeNodeLink>(nullptr, project_.Get()), model_.Get());
    Open();
    EXPECT_EQ(Shown(), u"// *** ERROR: reference onto itself ***\r\n");
}

TEST_F(ModelTabsSourceCodeTest, AModelWithoutChildrenShowsNothing)
{
    Open();
    ASSERT_TRUE(Edit());
    EXPECT_EQ(Shown(), u"");
}

TEST_F(ModelTabsSourceCodeTest, TheEditStaysTwoPixelsInsideAsThePanelGrows)
{
    Open();
    ASSERT_TRUE(Edit());
    const Insets before = InsetsOf(CQmdeModelGeneralCallback::kEditId);
    EXPECT_EQ(before.left, 2);
    EXPECT_EQ(before.right, 2);
    EXPECT_EQ(before.bottom, 2);
    CZorPtr<IZorUiRectangle> rectangle;
    panel_->GetRectangle(rectangle);
    // Widens the panel by 90 pixels and lengthens it by 60; the edit's insets must still match the
    // ones measured before.
    panel_->Move(CZorUiRectangle::New(rectangle->GetLeft(), rectangle->GetTop(), rectangle->GetRight() + 90,
                                      rectangle->GetBottom() + 60)
                     .Get());
    uitest::RunUntilIdle();
    EXPECT_EQ(InsetsOf(CQmdeModelGeneralCallback::kEditId), before) << "the edit grows with the panel";
}

TEST_F(ModelTabsSourceCodeTest, AfterDetachTheGeneralFlagHasNoModel)
{
    Open();
    ClosePanel();
    // Once the panel is closed the tab no longer reports the flag it reported while open.
    EXPECT_FALSE(tab_->GetGeneralFlag());
}
