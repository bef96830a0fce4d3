/*
 * Tests the project node's description tab. OpenTab asks the node for a new property, expects a
 * single tab and no panel of the property's own, and opens that tab's panel; Edit and Commit then
 * work on the panel's edit control and the property's Apply. Apply gives a replacement node only
 * when the text differs from the stored description, and that replacement keeps the node's label
 * and id. ReservedWordOf reads a word from a node's written record by measuring the fields before
 * it, which shows a stored word being written back until the description changes. Other tests
 * check the edit's insets, the node's images and that the description is visibly drawn.
 */
#include "desktop/Nodes/Project/DescriptionTab.h"
#include "desktop/Nodes/Project/ProjectNode.h"
#include "desktop/tests/NodeRecords.h"
#include "desktop/tests/TabFixture.h"

#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "platform/ui/Window.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"
#include "ui/Frame/Control/Tab/TabInterfaces.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace qmde_test;
using zor_binstd_test::ByteVector;
using zor_binstd_test::Bytes;
namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

// The description tab's resources are added before any tab opens.
class ProjectTabTest : public TabTest {
protected:
    ProjectTabTest() { CQmdeProjectDescriptionCallback::AddResources(Instance()); }
    // The panel is closed before the property is dropped, the reverse of the order in which
    // OpenTab makes them.
    ~ProjectTabTest() override
    {
        ClosePanel();
        property_.Reset();
    }

    // Opens the node's one tab as the pane does and answers its title.
    std::u16string OpenTab(IZorUiExpTreeNode* node)
    {
        // Each call starts from a new property, so nothing typed into an earlier panel carries
        // over.
        ClosePanel();
        property_.Reset();
        node->CreateProperty(property_);
        CZorPtr<IZorUiPanelCallback> panel;
        property_->GetPanel(panel);
        // The project node's property has no panel of its own, only its tab's.
        EXPECT_FALSE(panel);
        CZorPtr<IZorArray> tabs;
        property_->GetTabs(tabs);
        EXPECT_TRUE(tabs && tabs->GetCount() == 1);
        // On any other tab count the title is empty and no panel opens.
        if (!tabs || tabs->GetCount() != 1)
            return {};
        CZorPtr<IZorBase> first;
        tabs->Get(first, 0);
        const auto item = CZorPtr<IZorUiTabItem>::Query(first);
        CZorPtr<IZorString> title;
        item->GetTitle(title);
        item->GetPanelCallback(panel);
        OpenPanel(panel.Get());
        return ZorTestText(title);
    }
    CZorPtr<IZorUiEditControl> Edit() const { return Control<IZorUiEditControl>(CQmdeProjectDescriptionCallback::kEditId); }
    std::u16string EditText() const
    {
        CZorPtr<IZorString> text;
        Edit()->GetText(text);
        return ZorTestText(text);
    }
    // Apply must report success in every case tested; only the replacement it fills tells whether
    // anything changed.
    CZorPtr<IZorBase> Commit()
    {
        CZorPtr<IZorBase> replacement;
        EXPECT_TRUE(property_->Apply(replacement));
        return replacement;
    }

    CZorPtr<IZorUiExpProperty> property_;
};

// The reserved word of a project record written by the node.
uint64_t ReservedWordOf(IZorBase* node)
{
    const ByteVector record = RecordOf(node);
    const ByteVector label = RecordOf(XZorString::Of(u"P").Get());
    const ByteVector id = RecordOf(IdBlock({1, 2, 3, 4, 5, 6, 7, 8}).Get());
    // Class id, label, node id, two null keys, then the word.
    const size_t at = 8 + label.size() + id.size() + 16;
    uint64_t word = 0;
    // Little-endian: byte i is shifted by 8*i, so bytes 05 00 00 00 00 00 00 00 give 5; record.at
    // throws if the record is too short.
    for (size_t i = 0; i < 8; ++i)
        word |= uint64_t(record.at(at + i)) << (8 * i);
    return word;
}

} // namespace

TEST_F(ProjectTabTest, AStoredReservedWordIsWrittenBackUntilTheDescriptionIsEdited)
{
    // A project record built by hand in that field order: the reserved word 5, the description
    // "old", then a null record.
    const ByteVector stored = [] {
        ByteVector bytes = Bytes().U64(CQmdeNodeProject::kClassId).bytes;
        for (const ByteVector& e : {RecordOf(XZorString::Of(u"P").Get()), RecordOf(IdBlock({1, 2, 3, 4, 5, 6, 7, 8}).Get()),
                                    Bytes().Null().Null().U64(5).bytes, RecordOf(XZorString::Of(u"old").Get()),
                                    RecordOf(nullptr)})
            bytes.insert(bytes.end(), e.begin(), e.end());
        return bytes;
    }();
    CZorPtr<IZorUiExpTreeNode> node;
    ASSERT_FALSE(ReadNode(stored, NodeRegistry<CQmdeNodeProject>().Get(), node));
    ASSERT_TRUE(node);
    // The node read from that record writes the word 5 back unchanged.
    EXPECT_EQ(ReservedWordOf(node.Get()), 5u);

    EXPECT_EQ(OpenTab(node.Get()), u"Project Description");
    EXPECT_EQ(EditText(), u"old");
    // Committing without an edit gives no replacement, so the stored node, word included, stays.
    EXPECT_FALSE(Commit());
    Edit()->SetText(u"new");
    const auto replacement = Commit();
    ASSERT_TRUE(replacement);
    // The edited replacement is written with the word 0.
    EXPECT_EQ(ReservedWordOf(replacement.Get()), 0u);
    CZorPtr<IZorString> text;
    CZorPtr<IZorUiExpTreeNode>::Query(replacement)->GetText(text);
    EXPECT_EQ(ZorTestText(text), u"P");
    CZorPtr<IQmdeNodeProject>::Query(replacement)->GetDescription(text);
    EXPECT_EQ(ZorTestText(text), u"new");
    EXPECT_EQ(IdOf(CZorPtr<IZorUiExpTreeNode>::Query(replacement).Get()), IdOf(node.Get()));
}

TEST_F(ProjectTabTest, OnlyAChangedDescriptionMakesAReplacement)
{
    struct Row {
        const char* what;
        const char16_t* description; // null: none
        const char16_t* edited;      // null: left as shown
        bool replaced;
    };
    const Row rows[] = {
        {"unchanged", u"one\r\ntwo", nullptr, false},
        {"line breaks only", u"one\r\ntwo", u"one\r\n\r\ntwo", true},
        {"no description, empty tab", nullptr, nullptr, false},
        {"no description, typed", nullptr, u"x", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto node = ZorNew<CQmdeNodeProject>(nullptr, XZorString::Of(u"P").Get(),
                                                   XZorString::OfOrNull(row.description).Get());
        OpenTab(node.Get());
        ASSERT_TRUE(Edit());
        // A node without a description shows an empty edit.
        EXPECT_EQ(EditText(), row.description ? row.description : u"");
        if (row.edited)
            Edit()->SetText(row.edited);
        // An edit left in a panel that closed commits nothing; the tab that
        // knows no edit is traced.
        ClosePanel();
        {
            const ZorTraceCapture traces;
            EXPECT_FALSE(Commit());
            // Exactly one trace: the one for the tab that knows no edit.
            EXPECT_EQ(traces.Count(), 1u);
        }
        // A fresh tab on the same node, where the edit does reach the commit.
        OpenTab(node.Get());
        if (row.edited)
            Edit()->SetText(row.edited);
        const auto replacement = Commit();
        EXPECT_EQ(bool(replacement), row.replaced);
        if (replacement) {
            CZorPtr<IZorString> text;
            CZorPtr<IQmdeNodeProject>::Query(replacement)->GetDescription(text);
            // Only rows with an edit text reach here, so row.edited is never null in this
            // comparison.
            EXPECT_EQ(ZorTestText(text), row.edited);
        }
    }
}

TEST_F(ProjectTabTest, TheEditFillsThePanelAndTheImageFollowsExpansion)
{
    const auto node = ZorNew<CQmdeNodeProject>(nullptr, XZorString::Of(u"P").Get(), nullptr);
    OpenTab(node.Get());
    // The edit fills the panel less 2 pixels on each side.
    EXPECT_EQ(InsetsOf(CQmdeProjectDescriptionCallback::kEditId), (Insets{2, 2, 2, 2}));

    // Argument 2 gives the expanded image, 1 the collapsed one.
    EXPECT_EQ(node->GetImage(2), CQmdeNodeProject::kExpandedImage);
    EXPECT_EQ(node->GetImage(1), CQmdeNodeProject::kCollapsedImage);
}

TEST_F(ProjectTabTest, TheDescriptionIsShownOnTheTab)
{
    const std::u16string description = u"Momentum over\r\ntwelve months";
    const auto node = ZorNew<CQmdeNodeProject>(nullptr, XZorString::Of(u"P").Get(), XZorString::Of(description).Get());
    OpenTab(node.Get());
    const auto panel = CZorPtr<IZorUiWinFrame>::Query(panel_);
    ASSERT_TRUE(panel);
    // The window text is read through the platform calls, apart from the edit interface, to check
    // what the control really holds.
    const pui::HWND edit = pui::GetDlgItem(panel->GetHwnd(), static_cast<int>(CQmdeProjectDescriptionCallback::kEditId));
    ASSERT_TRUE(edit);
    EXPECT_TRUE(pui::IsWindowVisible(edit));
    // 64 units are enough for the 28-unit description and its terminator.
    char16_t text[64] = {};
    pui::GetWindowTextW(edit, text, 64);
    EXPECT_EQ(std::u16string(text), description);

    // The user sees the text: the edit's first lines are drawn dark on light.
    CZorPtr<IZorUiRectangle> area;
    Edit()->GetRectangle(area);
    const uitest::Snapshot shown(panel->GetHwnd());
    shown.Save("ProjectDescriptionTab");
    // A band inset 3 pixels inside the edit and running 40 pixels down from its top covers the
    // first lines; more than 20 dark pixels there means text was drawn.
    const pui::RECT lines{static_cast<int>(area->GetLeft()) + 3, static_cast<int>(area->GetTop()) + 3,
                          static_cast<int>(area->GetRight()) - 3, static_cast<int>(area->GetTop()) + 40};
    EXPECT_GT(shown.CountDark(lines), 20);
}
