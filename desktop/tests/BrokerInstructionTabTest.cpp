/*
 * UI tests for the property pages of broker and manual instruction nodes, run in the window that
 * TabTest provides. Each test creates a node's property, opens one of its tab panels or its single
 * panel, and reads or types into edit controls by id. Apply is then called through Applied, which
 * returns a replacement node or null when nothing changed. The checks cover tab layout, number
 * formatting, how invalid entries are corrected, which fields a replacement keeps, pixel snapshots
 * of the drawn controls, where the Done command is sent, and the menu resources.
 */
#include "core/common/Object/Comparable.h"
#include "desktop/Nodes/Broker/BrokerProperty.h"
#include "desktop/Nodes/Instruction/ManualInstructionProperty.h"
#include "desktop/Nodes/Tabs/TabArray.h"
#include "desktop/tests/CommandRecorder.h"
#include "desktop/tests/NodeRecords.h"
#include "desktop/tests/PropertiesTabs.h"
#include "desktop/tests/TabFixture.h"
#include "desktop/tests/TradingNodes.h"

#include "platform/ui/Controls.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "ui/Geometry/Rectangle.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"
#include "testing/ui/UiTesting.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"
#include "ui/Frame/Control/Tab/TabInterfaces.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace qmde_test;
namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

// Records the commands that reach it, as the main window would hear them.
class BrokerInstructionTabTest : public TabTest {
protected:
    // Adds each callback's resources to Instance() in the constructor, so they are registered
    // before any test opens a panel built from them.
    BrokerInstructionTabTest()
    {
        CQmdeBrokerInterfaceCallback::AddResources(Instance());
        CQmdeStdBrokerParamsCallback::AddResources(Instance());
        CQmdeNodeManualInstructionCallback::AddResources(Instance());
    }

    // The property of the node, its panel or its tab's panel opened.
    CZorPtr<IZorUiExpProperty> Property(IZorUiExpTreeNode* node)
    {
        // EXPECT_TRUE is used instead of ASSERT_TRUE because gtest's fatal assertions only compile
        // in functions returning void.
        CZorPtr<IZorUiExpProperty> property;
        node->CreateProperty(property);
        EXPECT_TRUE(property);
        return property;
    }
    CZorPtr<IZorUiPanelCallback> Tab(IZorUiExpProperty* property, uint64_t index)
    {
        CZorPtr<IZorArray> tabs;
        property->GetTabs(tabs);
        // Returns the tab's panel callback at the given index, taking it from the property's tab
        // array.
        return QmdeTabPanel<IZorUiPanelCallback>(tabs.Get(), index);
    }
    // OpenTab returns void, so here a panel that fails to open can stop the test.
    void OpenTab(IZorUiExpProperty* property, uint64_t index) { ASSERT_TRUE(OpenPanel(Tab(property, index).Get())); }
    void OpenSinglePanel(IZorUiExpProperty* property)
    {
        CZorPtr<IZorUiPanelCallback> panel;
        property->GetPanel(panel);
        ASSERT_TRUE(OpenPanel(panel.Get()));
    }

    // Apply's replacement, or null.
    static CZorPtr<IZorUiExpTreeNode> Applied(IZorUiExpProperty* property)
    {
        // Apply is expected to return true whether or not it replaced anything. A null replacement
        // means the node was left as it was.
        CZorPtr<IZorBase> replacement;
        EXPECT_TRUE(property->Apply(replacement));
        return CZorPtr<IZorUiExpTreeNode>::Query(replacement);
    }
};

// Shrinks a rectangle on every side. For example, {10,10,50,30} with margin 3 becomes
// {13,13,47,27}. Pixel counts then see an edit's text rather than its border.
pui::RECT Inside(pui::RECT r, int margin)
{
    return {r.left + margin, r.top + margin, r.right - margin, r.bottom - margin};
}

} // namespace

TEST_F(BrokerInstructionTabTest, BrokerPropertyShowsTwoTabsAndAlwaysOpensOnInterface)
{
    // The broker property has two tabs and no single panel.
    const auto property = Property(Broker().Get());
    CZorPtr<IZorUiPanelCallback> panel;
    property->GetPanel(panel);
    EXPECT_FALSE(panel);
    EXPECT_EQ(TabFaces(property.Get()), (std::vector<TabFace>{{u"Interface", 0}, {u"Costs", 0}}));
    EXPECT_EQ(Tab(property.Get(), 0)->GetTemplateId(), 151u);
    EXPECT_EQ(Tab(property.Get(), 1)->GetTemplateId(), 152u);
    // Selecting the second tab is ignored, so reopening the property always starts on the
    // Interface tab.
    property->SetSelectedTab(1);
    EXPECT_EQ(property->GetSelectedTab(), 0u);
}

TEST_F(BrokerInstructionTabTest, BrokerTabsShowTheValuesWithoutTrailingZeros)
{
    ASSERT_TRUE(window_);
    struct Row {
        double maximumCost;
        double base;
        double perShare;
        const char16_t* maximumText;
        const char16_t* baseText;
        const char16_t* perShareText;
    };
    // Values are shown without trailing zeros: 4 shows "4", 12.5 shows "12.5", and 0 shows "0".
    for (const Row& row : {Row{0.1, 4, 0.001, u"0.1", u"4", u"0.001"}, Row{2, 12.5, 0, u"2", u"12.5", u"0"}}) {
        SCOPED_TRACE(row.maximumCost);
        const auto property = Property(Broker(row.maximumCost, StdParams(row.base, row.perShare)).Get());
        OpenTab(property.Get(), 0);
        EXPECT_EQ(EditText(kQmdeBrokerMaximumCostEdit), row.maximumText);
        OpenTab(property.Get(), 1);
        EXPECT_EQ(EditText(kQmdeBrokerBaseCostEdit), row.baseText);
        EXPECT_EQ(EditText(kQmdeBrokerPerShareCostEdit), row.perShareText);
    }
}

TEST_F(BrokerInstructionTabTest, InterfaceTabChecksManualEntryAndDrawsTheMaximumCost)
{
    ASSERT_TRUE(window_);
    const auto property = Property(Broker(0.1).Get());
    OpenTab(property.Get(), 0);
    const pui::HWND radio = ControlHandle(kQmdeBrokerManualRadio);
    ASSERT_TRUE(radio);
    // BM_GETCHECK returning 1 means the manual-entry radio is checked.
    EXPECT_EQ(pui::SendMessageW(radio, pui::BM_GETCHECK, 0, 0), 1);

    // Edit 1003 stands at dialog units 76,90 size 46 x 14 (base units 7, 13).
    const pui::RECT edit = ControlRect(kQmdeBrokerMaximumCostEdit);
    // Dialog units become pixels as x·7/4 and y·13/8. For example, 76·7/4 = 133, 90·13/8 = 146.25
    // → 146, 46·7/4 = 80.5 → 81, and 14·13/8 = 22.75 → 23.
    EXPECT_EQ(edit.left, 133);
    EXPECT_EQ(edit.top, 146);
    EXPECT_EQ(edit.right - edit.left, 81);
    EXPECT_EQ(edit.bottom - edit.top, 23);
    const uitest::Snapshot checked(PanelHandle());
    checked.Save("BrokerInterfaceTab");
    // More than five dark pixels inside the edit means the maximum cost text was drawn.
    EXPECT_GT(checked.CountDark(Inside(edit, 3)), 5);

    // The indicator (left of the caption) changes when the test unchecks it.
    const pui::RECT radioBox = ControlRect(kQmdeBrokerManualRadio);
    // A square as tall as the radio control, at its left edge, where the check indicator is drawn.
    const pui::RECT indicator{radioBox.left, radioBox.top, radioBox.left + radioBox.bottom - radioBox.top,
                              radioBox.bottom};
    pui::SendMessageW(radio, pui::BM_SETCHECK, pui::BST_UNCHECKED, 0);
    // Lets the repaint run before the second snapshot is taken.
    uitest::RunUntilIdle();
    const uitest::Snapshot unchecked(PanelHandle());
    int differing = 0;
    for (int y = indicator.top; y < indicator.bottom; ++y)
        for (int x = indicator.left; x < indicator.right; ++x)
            differing += checked.Pixel(x, y) != unchecked.Pixel(x, y) ? 1 : 0;
    EXPECT_GT(differing, 0);
}

TEST_F(BrokerInstructionTabTest, EditedMaximumCostCommitsAReplacementBroker)
{
    ASSERT_TRUE(window_);
    struct Row {
        const char16_t* typed;
        bool replaced;
        double committed;
    };
    // "0.05" commits 0.05. Letters, empty text, zero and "nan" each commit 0.1. Leaving the edit
    // untouched, or typing "0.2500", which equals the stored 0.25, produces no replacement.
    for (const Row& row : {Row{u"0.05", true, 0.05}, Row{u"abc", true, 0.1}, Row{u"", true, 0.1},
                           Row{u"0", true, 0.1}, Row{u"nan", true, 0.1}, Row{nullptr, false, 0.0},
                           Row{u"0.2500", false, 0.0}}) {
        SCOPED_TRACE(row.typed ? std::string(row.typed, row.typed + std::char_traits<char16_t>::length(row.typed))
                               : std::string("(untouched)"));
        ZorTraceCapture traces;
        const auto broker = Broker(0.25);
        const auto property = Property(broker.Get());
        OpenTab(property.Get(), 0);
        if (row.typed)
            SetEditText(kQmdeBrokerMaximumCostEdit, row.typed);
        const auto replacement = Applied(property.Get());
        ASSERT_EQ(static_cast<bool>(replacement), row.replaced);
        if (!replacement)
            continue;
        // A replacement keeps the node's id and label. Its parameters keep both costs and both
        // tables of the original.
        EXPECT_EQ(IdOf(replacement.Get()), IdOf(broker.Get()));
        EXPECT_EQ(LabelOf(replacement.Get()), u"Broker");
        const auto replaced = CZorPtr<IQmdeNodeBroker>::Query(replacement);
        EXPECT_EQ(replaced->GetMaximumCost(), row.committed);
        const auto before = StdParamsOf(broker.Get()), after = StdParamsOf(replaced.Get());
        ASSERT_TRUE(after);
        EXPECT_EQ(after->GetBaseCost(), before->GetBaseCost());
        EXPECT_EQ(after->GetPerShareCost(), before->GetPerShareCost());
        CZorPtr<IZorArray> a, b;
        after->GetFirstTable(a);
        before->GetFirstTable(b);
        EXPECT_TRUE(SameValue(a.Get(), b.Get()));
        after->GetSecondTable(a);
        before->GetSecondTable(b);
        EXPECT_TRUE(SameValue(a.Get(), b.Get()));
        // The property holds the new node: committing what it holds again
        // changes nothing.
        if (row.committed == 0.05) {
            // Apply now compares against the committed node, so a second Apply finds no change.
            EXPECT_FALSE(Applied(property.Get()));
        }
    }
}

TEST_F(BrokerInstructionTabTest, EditedCostsCommitNewParametersWithTheNodesTablesOrTheDefaults)
{
    ASSERT_TRUE(window_);
    const auto odd = CQmdeStdBrokerParams::Table({{5.0, 6.0}});
    struct Row {
        const char* what;
        CZorPtr<IQmdeBrokerParams> params;
        const char16_t* base;
        double committedBase;
        CZorPtr<IZorArray> firstAfter;
    };
    // Parameters as loaded from a record with null tables.
    const auto loaded = ZorNew<CQmdeStdBrokerParams>(CQmdeStdBrokerParams::ForLoading{});
    // Letters in the base cost commit 0. A loaded node with null tables gains the default first
    // table and a non-null second table when its costs are committed.
    const Row rows[] = {
        {"letters", StdParams(4, 0.001, odd.Get()), u"abc", 0.0, odd},
        {"number", StdParams(4, 0.001, odd.Get()), u"7.5", 7.5, odd},
        {"null tables", CZorPtr<IQmdeBrokerParams>(loaded.Get()), u"3", 3.0, CQmdeStdBrokerParams::DefaultFirstTable()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto broker = Broker(0.1, row.params);
        const auto property = Property(broker.Get());
        OpenTab(property.Get(), 1);
        SetEditText(kQmdeBrokerBaseCostEdit, row.base);
        const auto replacement = CZorPtr<IQmdeNodeBroker>::Query(Applied(property.Get()));
        ASSERT_TRUE(replacement);
        // Editing the Costs tab leaves the maximum cost at its original 0.1.
        EXPECT_EQ(replacement->GetMaximumCost(), 0.1);
        const auto after = StdParamsOf(replacement.Get());
        EXPECT_EQ(after->GetBaseCost(), row.committedBase);
        CZorPtr<IZorArray> first, second;
        after->GetFirstTable(first);
        after->GetSecondTable(second);
        EXPECT_TRUE(SameValue(first.Get(), row.firstAfter.Get()));
        EXPECT_TRUE(second);
    }
}

TEST_F(BrokerInstructionTabTest, InstructionTabShowsTheInstructionAndDrawsItsFields)
{
    ASSERT_TRUE(window_);
    struct Row {
        int32_t side;
        const char16_t* action;
        double proceeds;
        const char16_t* proceedsText;
    };
    // Side 1 shows "Buy", side 2 "Sell", and any other side "?". Proceeds are shown to two
    // decimals, so 99.999 becomes "100.00".
    for (const Row& row : {Row{1, u"Buy", -1234.5, u"-1234.50"}, Row{2, u"Sell", 99.999, u"100.00"},
                           Row{7, u"?", 0.0, u"0.00"}}) {
        SCOPED_TRACE(row.side);
        ZorTraceCapture traces;
        const auto property = Property(InstructionNode(Instruction(u"IBM", row.side, 120, row.proceeds)).Get());
        CZorPtr<IZorArray> tabs;
        property->GetTabs(tabs);
        // An instruction property has a single panel and no tabs.
        EXPECT_FALSE(tabs);
        OpenSinglePanel(property.Get());
        EXPECT_EQ(EditText(kQmdeInstructionActionEdit), row.action);
        EXPECT_EQ(EditText(kQmdeInstructionAmountEdit), u"120");
        EXPECT_EQ(EditText(kQmdeInstructionSymbolEdit), u"IBM");
        EXPECT_EQ(EditText(kQmdeInstructionProceedsEdit), row.proceedsText);
    }
    // The snapshot holds the last row's panel, which is still open. Each of the four edits and the
    // Done button must show drawn content.
    const uitest::Snapshot shown(PanelHandle());
    shown.Save("InstructionTab");
    for (const uint64_t id : {kQmdeInstructionActionEdit, kQmdeInstructionAmountEdit, kQmdeInstructionSymbolEdit,
                              kQmdeInstructionProceedsEdit, kQmdeCmdInstructionDone}) {
        EXPECT_GT(shown.CountDark(Inside(ControlRect(id), 3)), 5) << id;
    }
}

TEST_F(BrokerInstructionTabTest, EditedAmountAndProceedsCommitAReplacementInstruction)
{
    ASSERT_TRUE(window_);
    struct Row {
        const char16_t* amount;
        const char16_t* proceeds;
        bool replaced;
        uint64_t shares;
        double committed;
        const char16_t* label;
    };
    // Amounts that are negative or not numbers commit 0 shares. Typed proceeds are kept to the
    // cent: 12.3456 → 12.35, -12.3456 → -12.35, -0.005 → -0.01. Proceeds given as letters, or no
    // edits at all, leave the node unreplaced.
    for (const Row& row : {Row{u"-5", nullptr, true, 0, -1234.5, u"IBM + 0"},
                           Row{u"abc", nullptr, true, 0, -1234.5, u"IBM + 0"},
                           Row{u"80", nullptr, true, 80, -1234.5, u"IBM + 80"},
                           Row{nullptr, u"12.3456", true, 120, 12.35, u"IBM + 120"},
                           Row{nullptr, u"-12.3456", true, 120, -12.35, u"IBM + 120"},
                           Row{nullptr, u"-0.005", true, 120, -0.01, u"IBM + 120"},
                           Row{nullptr, u"abc", false, 0, 0, nullptr}, Row{nullptr, nullptr, false, 0, 0, nullptr}}) {
        SCOPED_TRACE(row.shares);
        const auto node = InstructionNode(Instruction(u"IBM", 1, 120));
        const auto property = Property(node.Get());
        OpenSinglePanel(property.Get());
        if (row.amount)
            SetEditText(kQmdeInstructionAmountEdit, row.amount);
        if (row.proceeds)
            SetEditText(kQmdeInstructionProceedsEdit, row.proceeds);
        const auto replacement = Applied(property.Get());
        ASSERT_EQ(static_cast<bool>(replacement), row.replaced);
        if (!replacement)
            continue;
        EXPECT_EQ(IdOf(replacement.Get()), IdOf(node.Get()));
        // The label follows the new share count, with "+" because side 1 is kept.
        EXPECT_EQ(LabelOf(replacement.Get()), row.label);
        CZorPtr<IQmrtPortInstruction> edited, old;
        CZorPtr<IQmdeNodeManualInstruction>::Query(replacement)->GetInstruction(edited);
        node->GetInstruction(old);
        EXPECT_EQ(edited->GetShares(), row.shares);
        EXPECT_EQ(edited->GetProceeds(), row.committed);
        // Side and date carry over from the old instruction unchanged.
        EXPECT_EQ(edited->GetSide(), old->GetSide());
        CZorPtr<IZorDate> a, b;
        edited->GetDate(a);
        old->GetDate(b);
        EXPECT_TRUE(SameValue(a.Get(), b.Get()));
    }
}

// The tab shows the proceeds to the cent; merely looking at an instruction
// with finer proceeds must not replace it (an undo step), while a typed
// figure is still kept to the cent.
TEST_F(BrokerInstructionTabTest, FinerProceedsChangeOnlyWhenTheEditIsTypedInto)
{
    ASSERT_TRUE(window_);
    struct Row {
        const char* what;
        const char16_t* typed; // null: left as shown
        bool replaced;
        double stored;
    };
    for (const Row& row : {Row{"left as shown", nullptr, false, -1234.5678}, Row{"typed", u"12.3456", true, 12.35}}) {
        SCOPED_TRACE(row.what);
        const auto node = InstructionNode(Instruction(u"IBM", 1, 120, -1234.5678));
        const auto property = Property(node.Get());
        OpenSinglePanel(property.Get());
        // The stored -1234.5678 is shown rounded to "-1234.57".
        EXPECT_EQ(EditText(kQmdeInstructionProceedsEdit), u"-1234.57");
        if (row.typed)
            SetEditText(kQmdeInstructionProceedsEdit, row.typed);
        const auto replacement = Applied(property.Get());
        ASSERT_EQ(static_cast<bool>(replacement), row.replaced);
        CZorPtr<IQmrtPortInstruction> held;
        if (replacement)
            CZorPtr<IQmdeNodeManualInstruction>::Query(replacement)->GetInstruction(held);
        else
            node->GetInstruction(held);
        // Left as shown, the node keeps its full stored proceeds rather than the rounded figure.
        EXPECT_EQ(held->GetProceeds(), row.stored);
    }
}

TEST_F(BrokerInstructionTabTest, DoneButtonSendsItsCommandToThePanelsParent)
{
    ASSERT_TRUE(window_);
    // A separate 480 × 400 parent window whose callback records every command it receives, so the
    // Done command can be seen arriving at the parent.
    const auto recorder = ZorNew<CCommandRecorder>();
    ZorUiWindowRecord record;
    record.callback = recorder;
    record.width = 480;
    record.height = 400;
    CZorPtr<IZorUiWindow> parent;
    ZorUiCreateWindow(record, parent);
    ASSERT_TRUE(parent);
    parent->Hide(false);
    const auto property = Property(InstructionNode(Instruction(u"IBM", 1, 120)).Get());
    CZorPtr<IZorUiPanelCallback> tab;
    property->GetPanel(tab);
    ZorUiPanelRecord panelRecord;
    panelRecord.parent = parent;
    panelRecord.callback = tab;
    panelRecord.controlId = kPanelId;
    panelRecord.position = CZorUiPoint::New(0, 0);
    CZorPtr<IZorUiPanelControl> panel;
    // The instruction panel is placed at the parent's origin with kPanelId.
    XZorUiPanelControl::Create(panelRecord, panel);
    ASSERT_TRUE(panel);
    uitest::RunUntilIdle();

    CZorPtr<IZorUiFrame> button;
    panel->GetControl(kQmdeCmdInstructionDone, button);
    const pui::HWND hwnd = CZorPtr<IZorUiWinFrame>::Query(button)->GetHwnd();
    // A click at (10, 8) falls inside the Done button. Exactly one command,
    // kQmdeCmdInstructionDone, must then reach the parent.
    uitest::Click(hwnd, {10, 8});
    uitest::RunUntilIdle();
    EXPECT_EQ(recorder->commands, (std::vector<uint64_t>{kQmdeCmdInstructionDone}));
    // Other commands are not the tab's.
    EXPECT_FALSE(tab->OnCommand(kQmdeCmdDeleteNode));
    // The panel is destroyed before its parent, then the message queue is drained.
    panel->Destroy();
    parent->Destroy();
    uitest::RunUntilIdle();
}

TEST_F(BrokerInstructionTabTest, ContextMenusNameTheApplicationsCommands)
{
    // Adds the nodes' own resources, which hold the menus looked up below.
    CQmdeNodeBroker::AddResources(Instance());
    CQmdeNodeManualInstruction::AddResources(Instance());
    struct Row {
        uint64_t menu;
        std::vector<std::pair<std::u16string, pui::UINT>> items;
    };
    // Each menu has one top-level item whose entries are compared as text and id pairs. A
    // separator appears as empty text with id 0.
    for (const Row& row : {Row{210, {{u"Claculate &Instructions", 50014}}},
                           Row{208, {{u"&Done", 1010}, {u"", 0}, {u"Delete", 40012}}}}) {
        SCOPED_TRACE(row.menu);
        const auto menu =
            pui::FindResourceOf<pui::MenuResource>(Instance(), pui::ResourceKind::Menu, static_cast<uint32_t>(row.menu));
        ASSERT_TRUE(menu);
        ASSERT_EQ(menu->items.size(), 1u);
        std::vector<std::pair<std::u16string, pui::UINT>> items;
        for (const pui::MenuTemplateItem& item : menu->items[0].items)
            items.emplace_back(item.text, item.id);
        EXPECT_EQ(items, row.items);
    }
}
