// The view of a project through a save and a reopen in the program's own
// main window: which rows were expanded, which was selected, and the title.
#include "desktop/tests/DesktopMainWindow.h"
#include "platform/ui/TreeView.h"
#include "project/storage/Settings/ProgramSettings.h"

#include <gtest/gtest.h>


#include <string>
#include <vector>

namespace pui = zor::platform::ui;

namespace {

class ViewStateRoundTripTest : public qmde_test::DesktopMainWindowTest {
protected:
    ViewStateRoundTripTest() { EXPECT_TRUE(QmxxSetShowExamplesWizardAtStartup(false)); }

    // The shown rows in order, each as its label with "+" when expanded and
    // "*" when selected.
    std::vector<std::u16string> Rows() const
    {
        CZorPtr<IZorUiFrame> frame;
        Window()->GetControl(ZorUiExpTreeId, frame);
        const auto tree = CZorPtr<IZorUiWinFrame>::Query(frame);
        std::vector<std::u16string> rows;
        if (!tree)
            return rows;
        const pui::HWND hwnd = tree->GetHwnd();
        auto row = reinterpret_cast<pui::HTREEITEM>(pui::SendMessageW(hwnd, pui::TVM_GETNEXTITEM, pui::TVGN_ROOT, 0));
        while (row) {
            char16_t text[256] = {};
            pui::TVITEMW item;
            item.mask = pui::TVIF_TEXT | pui::TVIF_STATE;
            item.stateMask = pui::TVIS_EXPANDED | pui::TVIS_SELECTED;
            item.hItem = row;
            item.pszText = text;
            item.cchTextMax = 256;
            pui::SendMessageW(hwnd, pui::TVM_GETITEMW, 0, reinterpret_cast<pui::LPARAM>(&item));
            std::u16string shown(text);
            if (item.state & pui::TVIS_EXPANDED)
                shown += u"+";
            if (item.state & pui::TVIS_SELECTED)
                shown += u"*";
            rows.push_back(shown);
            row = reinterpret_cast<pui::HTREEITEM>(
                pui::SendMessageW(hwnd, pui::TVM_GETNEXTITEM, pui::TVGN_NEXTVISIBLE, reinterpret_cast<pui::LPARAM>(row)));
        }
        return rows;
    }
};

TEST_F(ViewStateRoundTripTest, ExpandedRowsAndTheSelectionComeBackWithTheFile)
{
    Start();
    Command(ZorUiExpCmdNew);
    // Finding it expands the project and the strategy on the way.
    ASSERT_TRUE(SelectRow(u"Model1"));
    const std::vector<std::u16string> saved = Rows();
    ASSERT_GE(saved.size(), 3u);
    EXPECT_EQ(std::vector<std::u16string>(saved.begin(), saved.begin() + 3),
              (std::vector<std::u16string>{u"Project1+", u"Strategy+", u"Model1*"}));

    fileDialogAnswer = Path("View.zeq");
    Command(ZorUiExpCmdSaveAs);
    EXPECT_EQ(Title(), Path("View.zeq") + u" - Velmora");

    Command(ZorUiExpCmdNew);
    ASSERT_NE(Rows(), saved);
    Command(ZorUiExpCmdOpen);
    EXPECT_EQ(Rows(), saved);
    EXPECT_EQ(Title(), Path("View.zeq") + u" - Velmora");
    EXPECT_EQ(fileDialogs, (std::vector<bool>{true, false}));
}

} // namespace
