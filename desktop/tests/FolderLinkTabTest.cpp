/*
 * Opens folder and link property tabs in a real, shown window and checks what the user sees: edit
 * texts, static label texts, edit insets and order, and dark pixels in a screenshot. The fixture
 * constructor registers both node callbacks' resources, so panels can be built from their
 * templates. Open follows a key to its node, property and tab, then hands the tab to OpenPanel.
 * StaticTexts reads back the label controls of whatever panel is open. Each test first asserts
 * that window_ exists, then builds its tree with NodeTree.
 */
#include "desktop/Nodes/Folder/FolderNode.h"
#include "desktop/Nodes/Folder/FolderProperty.h"
#include "desktop/Nodes/Link/LinkNode.h"
#include "desktop/Nodes/Link/LinkProperty.h"
#include "desktop/tests/NodeTree.h"
#include "desktop/tests/TabFixture.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/Window.h"
#include "testing/Strings.h"
#include "testing/ui/UiTesting.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"
#include "ui/Geometry/Rectangle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qmde_test;
namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

// A node's tab opened as the properties pane opens it: a panel made from the
// tab's template in a shown window.
class FolderLinkTabTest : public TabTest {
protected:
    FolderLinkTabTest()
    {
        CQmdeNodeFolderCallback::AddResources(Instance());
        CQmdeNodeLinkCallback::AddResources(Instance());
    }

    void Open(IZorStnKey* key)
    {
        CZorPtr<IZorUiExpProperty> property;
        ZorUiExpNodeOf(key)->CreateProperty(property);
        ASSERT_TRUE(property);
        CZorPtr<IZorUiPanelCallback> tab;
        property->GetPanel(tab);
        ASSERT_TRUE(tab);
        ASSERT_TRUE(OpenPanel(tab.Get()));
    }

    // The texts of the panel's static controls, top to bottom.
    std::vector<std::u16string> StaticTexts()
    {
        std::vector<pui::HWND> children;
        // Collects every child handle through the callback, passing the vector's address as the
        // LPARAM. Returning TRUE keeps the enumeration going.
        pui::EnumChildWindows(
            CZorPtr<IZorUiWinFrame>::Query(panel_)->GetHwnd(),
            [](pui::HWND child, pui::LPARAM list) {
                reinterpret_cast<std::vector<pui::HWND>*>(list)->push_back(child);
                return pui::TRUE;
            },
            reinterpret_cast<pui::LPARAM>(&children));
        std::vector<std::u16string> texts;
        for (const pui::HWND child : children) {
            // The buffer holds exactly the text's length, and one extra is passed as the count, so
            // the terminating null lands in the string's own terminator slot.
            std::u16string text(static_cast<size_t>(pui::GetWindowTextLengthW(child)), u'\0');
            pui::GetWindowTextW(child, text.data(), static_cast<int>(text.size()) + 1);
            // Only controls whose id is -1 or 0xFFFF count as labels, so edits, which carry their
            // own ids, are left out.
            if (pui::GetDlgCtrlID(child) == -1 || pui::GetDlgCtrlID(child) == 0xFFFF)
                texts.push_back(text);
        }
        return texts;
    }

};

} // namespace

TEST_F(FolderLinkTabTest, TheLinkTabShowsTheAddressAndTheComposedTextAcrossThePanel)
{
    ASSERT_TRUE(window_);
    NodeTree tree;
    // Project P holds folder F, which holds S1 and S2. The link targets F, so its address is
    // "$/P/F" and its text is both sources joined in tree order.
    const auto project = tree.Kind(u"P", 0x77);
    const auto folder = tree.Folder(u"F", kQmdeFolderKindSource, project.Get());
    tree.Source(u"S1", u"a = 1;\r\n", folder.Get());
    tree.Source(u"S2", u"b = 2;\r\n", folder.Get());
    const auto link = tree.Add(ZorNew<CQmdeNodeLink>(nullptr, folder.Get()), project.Get());
    const auto empty = tree.Add(ZorNew<CQmdeNodeLink>(nullptr, nullptr), project.Get());

    Open(link.Get());
    EXPECT_EQ(EditText(kQmdeLinkAddressEdit), u"$/P/F");
    EXPECT_EQ(EditText(kQmdeLinkTextEdit), u"a = 1;\r\nb = 2;\r\n");
    EXPECT_EQ(StaticTexts(), (std::vector<std::u16string>{u"Address of the Source:", u"Source text:"}));
    // Both edits sit 2 pixels in from the panel's edges, and the address edit ends above the text
    // edit.
    const Insets address = InsetsOf(kQmdeLinkAddressEdit);
    const Insets text = InsetsOf(kQmdeLinkTextEdit);
    EXPECT_EQ(address.left, 2);
    EXPECT_EQ(address.right, 2);
    EXPECT_EQ(text.right, 2);
    EXPECT_EQ(text.bottom, 2);
    const pui::RECT addressBox = ControlRect(kQmdeLinkAddressEdit);
    EXPECT_LT(addressBox.bottom, ControlRect(kQmdeLinkTextEdit).top);

    // The address's text pixels lie inside edit 1002's box; an empty link's
    // box has none.
    const pui::RECT inside{addressBox.left + 3, addressBox.top + 3, addressBox.right - 3, addressBox.bottom - 3};
    const uitest::Snapshot shown(WindowHandle());
    shown.Save("LinkTab");
    EXPECT_GT(shown.CountDark(inside), 10);
    // The empty link's tab reuses the same rectangle and must show an empty address with no dark
    // pixels in it.
    Open(empty.Get());
    EXPECT_EQ(EditText(kQmdeLinkAddressEdit), u"");
    const uitest::Snapshot blank(WindowHandle());
    EXPECT_EQ(blank.CountDark(inside), 0);
}

TEST_F(FolderLinkTabTest, ALinkThatCannotBeComposedShowsTheErrorLineOrNothing)
{
    ASSERT_TRUE(window_);
    NodeTree tree;
    const auto project = tree.Kind(u"P", 0x77);
    const auto folder = tree.Folder(u"F", kQmdeFolderKindSource, project.Get());
    tree.Source(u"S1", u"a", folder.Get());
    // This link sits inside the folder it targets, so composing it would include itself.
    const auto inside = tree.Add(ZorNew<CQmdeNodeLink>(nullptr, folder.Get()), folder.Get());
    const auto deleted = tree.Source(u"Gone", u"g", project.Get());
    // This link's target is deleted below, so its address shows the target as deleted and its text
    // is empty.
    const auto toDeleted = tree.Add(ZorNew<CQmdeNodeLink>(nullptr, deleted.Get()), project.Get());
    tree.Detach(deleted.Get());

    struct Case {
        IZorStnKey* link;
        std::u16string address;
        std::u16string text;
    };
    for (const Case& c : {Case{inside.Get(), u"$/P/F", u"// *** ERROR: reference onto itself ***\r\n"},
                          Case{toDeleted.Get(), u"(deleted) Gone", u""}}) {
        Open(c.link);
        EXPECT_EQ(EditText(kQmdeLinkAddressEdit), c.address);
        EXPECT_EQ(EditText(kQmdeLinkTextEdit), c.text);
    }
}

TEST_F(FolderLinkTabTest, TheFolderTabExplainsWhatItsKindMayHold)
{
    ASSERT_TRUE(window_);
    NodeTree tree;
    const auto sources = tree.Folder(u"S", kQmdeFolderKindSource);
    const auto models = tree.Folder(u"M", kQmdeFolderKindModels);
    // Each kind's tab explains in its static labels what that kind of folder may hold.
    Open(sources.Get());
    EXPECT_EQ(StaticTexts(), (std::vector<std::u16string>{u"Source code folder", u"This folder can contain:",
                                                          u"- source code nodes,",
                                                          u"- links to source code nodes and source code folders,",
                                                          u"- other source code folders."}));
    Open(models.Get());
    EXPECT_EQ(StaticTexts(), (std::vector<std::u16string>{u"Models folder", u"This folder can contain:", u"- models",
                                                          u"- other models folders"}));
}
