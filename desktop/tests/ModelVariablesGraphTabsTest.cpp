/*
 * Tests the model node's variables, graph, self-test and performance tabs and the property that
 * groups six tabs. Each runs against a scripted fake runtime whose variables, linearity, graph
 * lines and compile failures a test sets before it builds a tab. ModelVariablesGraphTabsTest adds
 * a model double to a node tree and opens single tabs in a panel. ModelPropertyTest and
 * ModelPropertyApplyTest build a property for a model in a project, leaf through its tabs and
 * commit with Apply, which hands out a replacement node only when something changed. Table-driven
 * tests cover the free functions for column widths and graph defaults, and InkLines reads a
 * screenshot to find where lines of text are drawn.
 */
#include "desktop/Application/Application.h"
#include "desktop/Dialogs/Symbol/SymbolDialog.h"
#include "desktop/Dialogs/TestValues/UtVariablesDialog.h"
#include "desktop/Nodes/Model/ModelNode.h"
#include "desktop/Nodes/Model/Property/ModelProperty.h"
#include "desktop/Nodes/Model/Tabs/GraphTab.h"
#include "desktop/Nodes/Model/Tabs/ModelTabResources.h"
#include "desktop/Nodes/Model/Tabs/PerformanceTab.h"
#include "desktop/Nodes/Model/Tabs/SelfTestTab.h"
#include "desktop/Nodes/Model/Tabs/VariablesTab.h"
#include "desktop/Nodes/Tabs/TabArray.h"
#include "desktop/tests/ModelProject.h"
#include "desktop/tests/ModelTabsDouble.h"
#include "desktop/tests/NodeTree.h"
#include "desktop/tests/PropertiesTabs.h"
#include "desktop/tests/TabFixture.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/ReturnCode/SiteId.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Compiler/LinearInput/AccLocation.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Styles.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Window.h"
#include "testing/Strings.h"
#include "testing/runtime/FakeModel.h"
#include "testing/TraceCapture.h"
#include "ui/Frame/Control/Button/ButtonControl.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"
#include "ui/Frame/Control/ListView/ListViewInterfaces.h"
#include "ui/Frame/Control/Text/TextControl.h"
#include "ui/Frame/Control/Tab/TabInterfaces.h"
#include "ui/Image/ImageListInterfaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace qmde_test;
namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

// The whole text the graph area must show when the model defines no graph lines, compared
// character for character, line breaks included.
constexpr const char16_t* kNoGraphs =
    u"\r\n*** No Graphs defined. ***\r\n\r\nTo draw a graph, please define symbols\r\n\r\n\tGraph1( Symbol ),\r\n"
    u"\tGraph2( Symbol ),\r\n\t...\r\n\r\nfor example:\r\n\r\nGraph1( Symbol ) =\r\n{\r\n\tGraph.LineTo\r\n\t(\r\n"
    u"\t\tValue: PriceChangeRate( Symbol )\r\n\t);\r\n};\r\n";

// Pixels from an edit's left edge within which its first character starts;
// the frame, in which no text is looked for; the part of the width that
// the text is looked for in, clear of a scroll bar.
constexpr int kTextInset = 8;
constexpr int kFrame = 2;
// With 4, text is looked for only in the left three quarters of the width.
constexpr int kTextPartOfWidth = 4;

// The bands of ink that an edit shows inside its frame, top to bottom, with
// the leftmost ink of each: one per line of text.
struct InkLine {
    // top is the first pixel row of the band; left is the smallest x with ink found in any row of
    // it.
    int top = 0;
    int left = 0;
};

std::vector<InkLine> InkLines(pui::HWND window)
{
    const uitest::Snapshot shot(window);
    // For example, a shot 200 pixels wide gives right = 150.
    const int right = shot.Width() * (kTextPartOfWidth - 1) / kTextPartOfWidth;
    std::vector<InkLine> lines;
    bool inLine = false;
    // Scans each row between the top and bottom frames; within a row the inner loop stops at the
    // first dark pixel from the left.
    for (int y = kFrame; y < shot.Height() - kFrame; ++y) {
        int left = -1;
        for (int x = kFrame; x < right && left < 0; ++x)
            if (shot.CountDark(pui::RECT{x, y, x + 1, y + 1}) > 0)
                left = x;
        // An inked row after an empty one starts a new band, further inked rows can only lower its
        // left, and an empty row ends it: rows 10 to 14 inked, 15 empty and 16 to 20 inked give
        // two lines.
        if (left >= 0 && !inLine)
            lines.push_back({y, left});
        else if (left >= 0)
            lines.back().left = std::min(lines.back().left, left);
        inLine = left >= 0;
    }
    return lines;
}

class ModelVariablesGraphTabsTest : public TabTest {
protected:
    // Default member initializers run before the body, so model_ already exists when it is added
    // to the tree here.
    ModelVariablesGraphTabsTest()
    {
        QmdeAddModelPropertyResources(Instance());
        key_ = tree_.Add(model_);
    }
    ~ModelVariablesGraphTabsTest() override
    {
        // The symbol-dialog test installs a hook that captures its locals by reference, so the
        // hook is cleared first, before the panel closes.
        pui::SetModalDialogHook(nullptr);
        ClosePanel();
        key_.Reset();
    }

    // The fake runtime's model, which the tabs compile through; each test fills it in before it
    // creates a tab.
    CQmrtFakeModel& Script() { return fake_.Model(); }
    bool Enabled(uint64_t id) const
    {
        const auto frame = Control<IZorUiWinFrame>(id);
        // Enabled means the control exists and its style lacks WS_DISABLED, so a control that is
        // not there counts as disabled.
        return frame && (pui::GetWindowLongPtrW(frame->GetHwnd(), pui::GWL_STYLE) & pui::WS_DISABLED) == 0;
    }
    CZorPtr<IZorRc> CircularReference()
    {
        // The failure both compile-error tests feed the fake; the tabs render it as the two lines
        // those tests expect after the heading.
        return ZorRcNew(ZOR_SITE("ModelVariablesGraphTabsTest.cpp:Error"), 0x20001);
    }

    QmrtFakeModelEntry fake_;
    NodeTree tree_;
    CZorPtr<IZorStnKey> key_;
    CZorPtr<CModelTabsDouble> model_ = ZorNew<CModelTabsDouble>();
};

} // namespace

TEST_F(ModelVariablesGraphTabsTest, VariablesListNamesInModelOrderWithoutValues)
{
    // Variables are added as b, a, x, and the rows must keep that order rather than sort by name.
    Script().AddGenericVariable(u"b", 3);
    Script().AddGenericVariable(u"a", 4);
    Script().AddRealVariable(u"x", 0.0, 1.0);
    Script().SetLinear(false);
    const auto tab = ZorNew<CQmdeModelVariablesCallback>(key_.Get());
    EXPECT_EQ(tab->GetTemplateId(), CQmdeModelVariablesCallback::kTemplateId);
    ASSERT_EQ(tab->GetRowCount(), 3u);
    EXPECT_EQ(ListRowText(tab.Get(), 0, CQmdeUtVariablesDialog::kNameColumn), u"b");
    EXPECT_EQ(ListRowText(tab.Get(), 1, CQmdeUtVariablesDialog::kNameColumn), u"a");
    EXPECT_EQ(ListRowText(tab.Get(), 2, CQmdeUtVariablesDialog::kNameColumn), u"x");
    // Before any value is set, the value column shows "(none)".
    EXPECT_EQ(ListRowText(tab.Get(), 0, CQmdeUtVariablesDialog::kValueColumn), u"(none)");

    OpenPanel(tab.Get());
    EXPECT_EQ(ControlText(CQmdeModelVariablesCallback::kLinearity), u"model is non-linear");
    const auto list = Control<IZorUiListViewControl>(CQmdeModelVariablesCallback::kList);
    ASSERT_TRUE(list);
    CZorPtr<IZorArray> columns;
    list->GetColumns(columns);
    ASSERT_TRUE(columns);
    // Although the tab reports a value column, the shown list has a single column.
    ASSERT_EQ(columns->GetCount(), 1u);
    // The list is stretched to 2 pixels inside the panel.
    const Insets listInsets = InsetsOf(CQmdeModelVariablesCallback::kList);
    EXPECT_EQ(listInsets.left, 2);
    EXPECT_EQ(listInsets.right, 2);
    EXPECT_EQ(listInsets.bottom, 2);

    CHelpRecorder help;
    EXPECT_TRUE(tab->GetHelpTopic(&help));
    EXPECT_EQ(help.topics, std::vector<std::u16string>{u"Node.Model.Variables.htm"});
}

// The list shows the application's image list, which the tree shows too:
// closing the tab must leave it whole.
TEST_F(ModelVariablesGraphTabsTest, VariablesListLeavesTheTreeImagesWhenTheTabCloses)
{
    Script().AddGenericVariable(u"a", 4);
    CZorPtr<IZorUiExpApplication> application;
    CQmdeApplication::Create(application);
    ASSERT_TRUE(application);
    CZorPtr<IZorBase> shared;
    application->GetImageList(shared);
    const auto images = CZorPtr<IZorUiWinImageList>::Query(shared);
    ASSERT_TRUE(images);
    const pui::HIMAGELIST handle = images->GetHandle();
    const int count = pui::ImageList_GetImageCount(handle);
    ASSERT_GT(count, 0);

    OpenPanel(ZorNew<CQmdeModelVariablesCallback>(key_.Get()).Get());
    const auto list = Control<IZorUiWinFrame>(CQmdeModelVariablesCallback::kList);
    ASSERT_TRUE(list);
    // LVS_SHAREIMAGELISTS tells the list view not to destroy its image lists when it is destroyed,
    // and this image list is shared with the tree.
    constexpr pui::DWORD kStyles = pui::LVS_REPORT | pui::LVS_SINGLESEL | pui::LVS_OWNERDATA | pui::LVS_SHAREIMAGELISTS;
    EXPECT_EQ(static_cast<pui::DWORD>(pui::GetWindowLongPtrW(list->GetHwnd(), pui::GWL_STYLE)) & kStyles, kStyles);
    ClosePanel();

    // An unchanged count and a successful draw after the panel closes show that the shared image
    // list survived.
    EXPECT_EQ(pui::ImageList_GetImageCount(handle), count);
    const pui::HDC dc = pui::GetDC(WindowHandle());
    EXPECT_TRUE(pui::ImageList_Draw(handle, static_cast<int>(images->GetImageIndex(CQmdeNodeModel::kCollapsedImage)),
                                    dc, 0, 0, pui::ILD_TRANSPARENT));
    pui::ReleaseDC(WindowHandle(), dc);
}

TEST(VariableColumnsTest, HalfTheListEachOrFixedWidthsBeforeTheListIsLaidOut)
{
    struct Row {
        int64_t list;
        int64_t name;
        int64_t value;
    };
    // Lists narrower than 100 get fixed widths of 155 and 150; from 100 on, both columns get the
    // same width, five below half the list: 100 gives 45 and 331 gives 160.
    for (const Row& row : {Row{0, 155, 150}, Row{99, 155, 150}, Row{100, 45, 45}, Row{331, 160, 160}}) {
        const QmdeVariableColumnWidths widths = QmdeVariableColumnsFor(row.list);
        EXPECT_EQ(widths.name, row.name) << row.list;
        EXPECT_EQ(widths.value, row.value) << row.list;
    }
}

TEST_F(ModelVariablesGraphTabsTest, VariablesShowTheCompileErrorInItsOwnTemplate)
{
    Script().SetLinear(true);
    // Linearity is set, yet the failed compile makes IsLinear false and leaves no rows.
    fake_.FailCompile(CircularReference());
    const auto tab = ZorNew<CQmdeModelVariablesCallback>(key_.Get());
    EXPECT_EQ(tab->GetTemplateId(), CQmdeModelVariablesCallback::kErrorTemplateId);
    EXPECT_FALSE(tab->IsLinear());
    EXPECT_EQ(tab->GetRowCount(), 0u);
    OpenPanel(tab.Get());
    EXPECT_EQ(ControlText(CQmdeModelVariablesCallback::kErrorEdit),
              u"*** Error compiling the model: ***\r\n\r\nSource structure error.\r\nCircular reference.");
    // Shown as written: the heading on the box's first line, from its left
    // edge, and the caption and the message on lines of their own below it.
    const auto edit = Control<IZorUiWinFrame>(CQmdeModelVariablesCallback::kErrorEdit);
    ASSERT_TRUE(edit);
    const auto style = static_cast<pui::DWORD>(pui::GetWindowLongPtrW(edit->GetHwnd(), pui::GWL_STYLE));
    constexpr pui::DWORD kShownMessage = pui::WS_VISIBLE | pui::ES_MULTILINE | pui::ES_READONLY;
    EXPECT_EQ(style & kShownMessage, kShownMessage);
    // The error text forms exactly three bands of ink; the blank line in the text draws no ink and
    // so opens no band.
    const std::vector<InkLine> lines = InkLines(edit->GetHwnd());
    ASSERT_EQ(lines.size(), 3u) << "the heading, the caption and the message, each on its own line";
    pui::RECT box{};
    pui::GetClientRect(edit->GetHwnd(), &box);
    EXPECT_LT(lines[0].top, box.bottom / 4) << "the text starts at the box's top";
    EXPECT_LT(lines[0].left, kTextInset) << "the heading's first character is cut off";
    // The error template has no linearity text.
    EXPECT_FALSE(Control<IZorUiFrame>(CQmdeModelVariablesCallback::kLinearity));
    CHelpRecorder help;
    EXPECT_TRUE(tab->GetHelpTopic(&help));
    EXPECT_EQ(help.topics.size(), 1u);
}

TEST_F(ModelVariablesGraphTabsTest, GraphDefaultsFromTheVariables)
{
    struct DiscreteRow {
        double mean;
        uint64_t count;
        int64_t index;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The mean is cut down to an index and clamped to the values: 7.9 and 1e300 with 5 values give
    // 4, 2.7 gives 2, -0.5 and NaN give 0, and a count of 0 gives 0.
    for (const DiscreteRow& row : {DiscreteRow{7.9, 5, 4}, DiscreteRow{-0.5, 5, 0}, DiscreteRow{2.7, 5, 2},
                                   DiscreteRow{nan, 5, 0}, DiscreteRow{1e300, 5, 4}, DiscreteRow{3.0, 0, 0}})
        EXPECT_EQ(QmdeDefaultDiscreteIndex(row.mean, row.count), row.index) << row.mean;
    struct RealRow {
        bool hasMin;
        double min;
        bool hasMax;
        double max;
        double value;
    };
    // A minimum alone gives min + 0.5, a maximum alone gives max - 0.5, both give their midpoint,
    // and neither gives 0.
    for (const RealRow& row : {RealRow{true, 2.0, false, 0.0, 2.5}, RealRow{false, 0.0, true, 2.0, 1.5},
                               RealRow{true, 1.0, true, 3.0, 2.0}, RealRow{false, 0.0, false, 0.0, 0.0}})
        EXPECT_EQ(QmdeDefaultRealValue(row.hasMin, row.min, row.hasMax, row.max), row.value);
}

TEST_F(ModelVariablesGraphTabsTest, GraphWithoutDefinitionsShowsTheHelpTextAndDisablesItsButtons)
{
    // An empty array is made by creating a builder and freezing it; the frozen array stands for a
    // model with no graph lines.
    XZorArray::Builder none;
    XZorArray::New(none);
    CZorPtr<IZorArray> lines;
    XZorArray::Freeze(none, lines);
    Script().SetGraphLines(lines);
    const auto tab = ZorNew<CQmdeModelGraphCallback>(key_.Get());
    OpenPanel(tab.Get());
    // With no graph lines no graph control is created, and the help text shows in its place.
    EXPECT_FALSE(tab->GraphControl());
    EXPECT_EQ(ControlText(CQmdeModelGraphCallback::kGraphArea), kNoGraphs);
    // A model without a stored symbol is evaluated for the index.
    EXPECT_EQ(ControlText(CQmdeModelGraphCallback::kSymbolEdit), u"^GSPC");
    EXPECT_FALSE(Enabled(CQmdeModelGraphCallback::kZoomIn));
    EXPECT_FALSE(Enabled(CQmdeModelGraphCallback::kZoomOut));
    EXPECT_FALSE(Enabled(CQmdeModelGraphCallback::kVariablesButton));
    EXPECT_TRUE(Enabled(CQmdeModelGraphCallback::kSymbolButton));
    // Zoom commands are not handled while their buttons are disabled.
    EXPECT_FALSE(tab->OnCommand(CQmdeModelGraphCallback::kZoomIn));
    EXPECT_FALSE(tab->OnCommand(CQmdeModelGraphCallback::kZoomOut));
}

TEST_F(ModelVariablesGraphTabsTest, GraphShowsTheCompileError)
{
    fake_.FailCompile(CircularReference());
    const auto tab = ZorNew<CQmdeModelGraphCallback>(key_.Get());
    OpenPanel(tab.Get());
    EXPECT_EQ(ControlText(CQmdeModelGraphCallback::kGraphArea),
              u"*** Error compiling the graph sources: ***\r\n\r\nSource structure error.\r\nCircular reference.");
}

// A formula error of several parts shows each on a line of its own.
TEST_F(ModelVariablesGraphTabsTest, BothTabsShowAFormulaErrorsLineNumberOnALineOfItsOwn)
{
    // Of the location's numbers, 21 is the one both tabs print as the line number.
    const auto at = ZorNew<CZorAccLocation>(XZorString::Of(u"1").Get(), 4, 21, 4);
    fake_.FailCompile(ZorAccRcAt(ZOR_SITE("ModelVariablesGraphTabsTest.cpp:Line"), ZorAccErrorCode::kUnknownName,
                                 at.Get(), u"y"));
    struct Row {
        const char* tab;
        CZorPtr<IZorUiPanelCallback> callback;
        uint64_t edit;
        const char16_t* heading;
    };
    // Both callbacks are built before either panel opens, so both compile against the same failing
    // fake.
    const Row rows[] = {
        {"variables", ZorNew<CQmdeModelVariablesCallback>(key_.Get()), CQmdeModelVariablesCallback::kErrorEdit,
         u"*** Error compiling the model: ***"},
        {"graph", ZorNew<CQmdeModelGraphCallback>(key_.Get()), CQmdeModelGraphCallback::kGraphArea,
         u"*** Error compiling the graph sources: ***"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tab);
        OpenPanel(row.callback.Get());
        EXPECT_EQ(ControlText(row.edit), std::u16string(row.heading) +
                                             u"\r\n\r\nCompilation Error 3001.\r\nUnknown name (y).\r\nLine number: 21.");
        // Each panel is closed so that the next row's OpenPanel starts afresh.
        ClosePanel();
    }
}

TEST_F(ModelVariablesGraphTabsTest, SymbolDialogShowsTheSymbolAndStoresWhatWasTyped)
{
    // A model without graph procedures: no lines, so every build shows the message.
    Script().SetGraphLines(XZorArray::NewEmpty());
    const auto tab = ZorNew<CQmdeModelGraphCallback>(key_.Get());
    OpenPanel(tab.Get());
    struct Row {
        const char16_t* typed;
        int key;
        const char16_t* stored;
    };
    // The rows run in turn on one tab: Escape keeps "^GSPC" whatever was typed, Return stores "
    // msft " with its spaces, and then Return with an empty edit stores the empty string.
    for (const Row& row : {Row{u"  msft ", pui::VK_ESCAPE, u"^GSPC"}, Row{u"  msft ", pui::VK_RETURN, u"  msft "},
                           Row{u"", pui::VK_RETURN, u""}}) {
        CZorPtr<IZorString> before;
        tab->GetSymbol(before);
        std::u16string shown;
        // The hook runs while the modal dialog is up; it records what the edit shows, types the
        // row's text, and presses the key only once the dialog's message loop is idle.
        pui::SetModalDialogHook([&](pui::HWND dialog) {
            const pui::HWND edit = pui::GetDlgItem(dialog, CQmdeUtSymbolDialog::kSymbolEdit);
            // The length excludes the terminator, so the buffer passed is one longer to leave room
            // for the terminator that GetWindowTextW writes.
            shown.resize(pui::GetWindowTextLengthW(edit));
            pui::GetWindowTextW(edit, shown.data(), static_cast<int>(shown.size()) + 1);
            pui::SetWindowTextW(edit, row.typed);
            uitest::WhenIdle([dialog, &row] { uitest::PressKey(dialog, row.key); });
        });
        // The message control is taken before the command, so the test can tell afterwards whether
        // the graph was rebuilt.
        const auto message = tab->MessageControl();
        panel_->SendCommand(CQmdeModelGraphCallback::kSymbolButton, 0);
        EXPECT_EQ(shown, ZorTestText(before));
        CZorPtr<IZorString> symbol;
        tab->GetSymbol(symbol);
        EXPECT_EQ(ZorTestText(symbol), row.stored);
        EXPECT_EQ(ControlText(CQmdeModelGraphCallback::kSymbolEdit), row.stored);
        // Cancel does not rebuild; OK does, whatever the symbol meets.
        EXPECT_EQ(tab->MessageControl() == message, row.key == pui::VK_ESCAPE);
    }
}

TEST_F(ModelVariablesGraphTabsTest, GraphTestValuesFollowTheModelsVariables)
{
    // a has 5 values with mean 7.9, so its default index is 4; b's mean of 1.0 gives 1; x with a
    // minimum of 2.0 defaults to 2.5.
    Script().AddGenericVariable(u"a", 5, 7.9);
    Script().AddGenericVariable(u"b", 5, 1.0);
    Script().AddRealVariable(u"x", 2.0);
    const auto tab = ZorNew<CQmdeModelGraphCallback>(key_.Get());
    // b = 3 is kept, "gone" names no variable and is dropped, and x = 9.0 replaces x's default.
    tab->SetTestValues(IndexMap({{u"b", 3}, {u"gone", 1}}).Get(), RealMap({{u"x", 9.0}}).Get());
    tab->UpdateTestValues();
    CZorPtr<IZorObjectMap> discrete;
    CZorPtr<IZorObjectMap> real;
    EXPECT_FALSE(tab->GetTestValues(discrete, real));
    EXPECT_EQ(Entry(discrete.Get(), u"a"), 4.0);
    EXPECT_EQ(Entry(discrete.Get(), u"b"), 3.0);
    EXPECT_FALSE(Entry(discrete.Get(), u"gone"));
    EXPECT_EQ(Entry(real.Get(), u"x"), 9.0);
    // An index outside the variable's values counts as absent.
    tab->SetTestValues(IndexMap({{u"a", 5}, {u"b", -1}}).Get(), nullptr);
    tab->UpdateTestValues();
    EXPECT_FALSE(tab->GetTestValues(discrete, real));
    EXPECT_EQ(Entry(discrete.Get(), u"a"), 4.0);
    EXPECT_EQ(Entry(discrete.Get(), u"b"), 1.0);
    EXPECT_EQ(Entry(real.Get(), u"x"), 2.5);
}

namespace {

class ModelPropertyTest : public TabTest {
protected:
    QmrtFakeModelEntry fake_;
    ModelProject project_;
    // A reference into project_, which is declared first and so is built before this member is
    // bound.
    const CZorPtr<IZorStnKey>& key_ = project_.model;
    const CZorPtr<IQmdeNodeModel> model_ = project_.Model();
};

} // namespace

TEST_F(ModelPropertyTest, SixTabsInOrderAndNothingChangedMeansNoNode)
{
    const auto property = ZorNew<CQmdeNodeModelProperty>(key_.Get());
    // Each tab's title is paired with the value the property stores for it; both are checked in
    // order.
    EXPECT_EQ(TabFaces(property.Get()), (std::vector<TabFace>{{u"Performance", 0},
                                                              {u"Variables", 0x5ba171dca1be91ea},
                                                              {u"Self Test", 0},
                                                              {u"Source Code", 3},
                                                              {u"Graph", 4},
                                                              {u"Settings", 5}}));
    CZorPtr<IZorBase> replacement;
    // Apply succeeds and hands out no replacement when nothing was changed.
    EXPECT_TRUE(property->Apply(replacement));
    EXPECT_FALSE(replacement);
}

TEST_F(ModelPropertyTest, SelectedTabTravelsAsTheTabsId)
{
    const auto property = ZorNew<CQmdeNodeModelProperty>(key_.Get());
    struct Row {
        uint64_t selected;
        uint64_t stored;
        uint64_t reopened;
    };
    // Position 1 stores the Variables tab's id and reopens at 1; Self Test stores 0, which reopens
    // at position 0 because Performance also has 0; Graph stores and reopens at 4; position 0
    // stores 0.
    for (const Row& row : {Row{1, 0x5ba171dca1be91ea, 1}, Row{2, 0, 0}, Row{4, 4, 4}, Row{0, 0, 0}}) {
        property->SetSelectedTab(row.selected);
        EXPECT_EQ(model_->GetSelectedTab(), row.stored);
        EXPECT_EQ(ZorNew<CQmdeNodeModelProperty>(key_.Get())->GetSelectedTab(), row.reopened);
    }
    // An index past the tabs changes nothing; an id no tab has reopens the first.
    {
        // Counts only the traces made while this scope lives.
        const ZorTraceCapture traces; // the index past the tabs is traced
        property->SetSelectedTab(9);
        EXPECT_EQ(traces.Count(), 1u);
    }
    EXPECT_EQ(model_->GetSelectedTab(), 0u);
    // An id that no tab carries reads back as position 0.
    model_->SetSelectedTab(77);
    EXPECT_EQ(property->GetSelectedTab(), 0u);
}

TEST_F(ModelPropertyTest, ApplyWithoutAModelNodeFails)
{
    CZorPtr<IZorStnKey> empty;
    // A fresh key with no model node under it.
    EXPECT_FALSE(project_.tree.Storage()->NewKey(empty));
    const ZorTraceCapture traces; // the key without a model is traced wherever a tab looks for one
    const auto property = ZorNew<CQmdeNodeModelProperty>(empty.Get());
    CZorPtr<IZorBase> replacement;
    EXPECT_FALSE(property->Apply(replacement));
    EXPECT_FALSE(replacement);
    EXPECT_NE(traces.Count(), 0u);
}

namespace {

// The property of a model in a project, its tabs compiling through the
// scripted runtime: one discrete and one real variable.
class ModelPropertyApplyTest : public TabTest {
protected:
    // The fake model gets a discrete a with 4 values and a real x, and no graph lines, so the
    // graph tab shows its message.
    ModelPropertyApplyTest()
    {
        QmdeAddModelTabResources(Instance());
        QmdeAddModelPropertyResources(Instance());
        fake_.Model().AddGenericVariable(u"a", 4, 1.0);
        fake_.Model().AddRealVariable(u"x", 0.0, 1.0);
        fake_.Model().SetGraphLines(XZorArray::NewEmpty());
    }
    ~ModelPropertyApplyTest() override
    {
        // The panels kept by LeafThrough are destroyed before the fixture's own panel.
        CloseLeafedPanels();
        ClosePanel();
    }

    CZorPtr<CQmdeNodeModelProperty> NewProperty() const
    {
        return ZorNew<CQmdeNodeModelProperty>(project_.model.Get());
    }
    template <class I>
    static CZorPtr<I> Tab(CQmdeNodeModelProperty* property, uint64_t position)
    {
        CZorPtr<IZorArray> tabs;
        property->GetTabs(tabs);
        // QmdeTabPanel returns the tab at the given position of the property's array as interface
        // I.
        return QmdeTabPanel<I>(tabs.Get(), position);
    }
    // Shows every tab once, as a user leafing through them does. As in the
    // pane, a tab left behind keeps its panel until the edits are committed.
    void LeafThrough(CQmdeNodeModelProperty* property)
    {
        // Six positions, one for each of the property's six tabs.
        for (uint64_t position = 0; position < 6; ++position) {
            OpenPanel(Tab<IZorUiPanelCallback>(property, position).Get());
            // Moving panel_ out keeps each panel alive until the commit, and the Reset leaves
            // panel_ empty, so OpenPanel makes a new panel for the next tab.
            leafed_.push_back(std::move(panel_));
            panel_.Reset();
        }
    }
    void CloseLeafedPanels()
    {
        for (const CZorPtr<IZorUiPanelControl>& panel : leafed_)
            panel->Destroy();
        leafed_.clear();
        zor::platform::ui::testing::RunUntilIdle();
    }
    // The replacement Apply hands out, put in the model's place as the
    // explorer does; null when there is none.
    CZorPtr<IQmdeNodeModel> Commit(CQmdeNodeModelProperty* property)
    {
        CZorPtr<IZorBase> replacement;
        // Apply runs first, while the leafed panels still hold the edits, and only then are the
        // panels destroyed.
        EXPECT_TRUE(property->Apply(replacement));
        CloseLeafedPanels();
        if (replacement)
            project_.Replace(project_.model.Get(), replacement.Get());
        // Putting the replacement into the project makes later calls to project_.Model() return
        // the new node; Query gives null when there is no replacement.
        return CZorPtr<IQmdeNodeModel>::Query(replacement);
    }
    // The node holds what its tabs show after a first look.
    void Settle()
    {
        const auto property = NewProperty();
        LeafThrough(property.Get());
        // An assertion in a void helper returns only from the helper, so a test calling Settle
        // carries on after such a failure.
        ASSERT_TRUE(Commit(property.Get()));
    }

    // Positions follow the tab order that ModelPropertyTest checks.
    static constexpr uint64_t kPerformance = 0;
    static constexpr uint64_t kSelfTest = 2;
    static constexpr uint64_t kGraph = 4;

    QmrtFakeModelEntry fake_;
    ModelProject project_;
    std::vector<CZorPtr<IZorUiPanelControl>> leafed_;
};

} // namespace

TEST_F(ModelPropertyApplyTest, LeafingThroughTheTabsAgainChangesNothing)
{
    // The first look gives the new node its graph symbol and self-test values.
    const auto first = NewProperty();
    LeafThrough(first.Get());
    const auto settled = Commit(first.Get());
    ASSERT_TRUE(settled);
    CZorPtr<IZorString> symbol;
    settled->GetGraphSymbol(symbol);
    EXPECT_EQ(ZorTestText(symbol), u"^GSPC");
    CZorPtr<IZorObjectMap> discrete;
    CZorPtr<IZorObjectMap> real;
    settled->GetSelfTestValues(discrete, real);
    EXPECT_TRUE(Entry(discrete.Get(), u"a"));
    EXPECT_TRUE(Entry(real.Get(), u"x"));

    const auto second = NewProperty();
    LeafThrough(second.Get());
    // After the first commit the node already holds what the tabs show, so a second pass produces
    // no replacement.
    EXPECT_FALSE(Commit(second.Get()));
}

TEST_F(ModelPropertyApplyTest, OnlyTheCheckBoxChangedKeepsTheVeryResultsObject)
{
    // Results are stored before the first look, so the settled node carries a results object whose
    // identity can be checked later.
    project_.Store(project_.RunResults(0));
    Settle();
    CZorPtr<IQmrtAtomicResults> before;
    EXPECT_FALSE(project_.Model()->GetResults(before));
    ASSERT_TRUE(before);
    const auto property = NewProperty();
    OpenPanel(Tab<IZorUiPanelCallback>(property.Get(), kPerformance).Get());
    const auto check = Control<IZorUiButtonControl>(CQmdeModelPerformanceCallback::kShowIndexCheck);
    ASSERT_TRUE(check);
    check->SetChecked(ZorUiCheckUnchecked);
    const auto replacement = Commit(property.Get());
    ASSERT_TRUE(replacement);
    EXPECT_FALSE(replacement->GetShowIndexPerformance());
    CZorPtr<IQmrtAtomicResults> after;
    EXPECT_FALSE(replacement->GetResults(after));
    // The replacement holds the same results object, not an equal one.
    EXPECT_EQ(after.Get(), before.Get());
    EXPECT_EQ(replacement->GetSelfTestVolatility(), 0.2);
}

TEST_F(ModelPropertyApplyTest, AVolatilityThatDoesNotParseReadsAsZero)
{
    Settle();
    struct Row {
        const char16_t* typed;
        bool changed;
        double stored;
    };
    // In turn: each replacement becomes the node the next row edits.
    for (const Row& row : {Row{u"abc", true, 0.0}, Row{u"abc", false, 0.0}, Row{u"0.3", true, 0.3},
                           Row{u" 0.3", false, 0.3}}) {
        // The trace label narrows each UTF-16 unit to a char, which keeps these ASCII inputs
        // readable.
        SCOPED_TRACE(std::string(row.typed, row.typed + std::char_traits<char16_t>::length(row.typed)));
        const auto property = NewProperty();
        OpenPanel(Tab<IZorUiPanelCallback>(property.Get(), kSelfTest).Get());
        const auto edit = Control<IZorUiEditControl>(CQmdeModelTestCallback::kVolatilityEdit);
        ASSERT_TRUE(edit);
        edit->SetText(row.typed);
        const auto replacement = Commit(property.Get());
        EXPECT_EQ(static_cast<bool>(replacement), row.changed);
        EXPECT_EQ(project_.Model()->GetSelfTestVolatility(), row.stored);
    }
}

TEST_F(ModelPropertyApplyTest, SelfTestValuesCanBeClearedGraphValuesOnlyReplaced)
{
    Settle();
    auto property = NewProperty();
    // The graph tab is reached without opening its panel, and its values alone make the commit
    // produce a replacement.
    Tab<IQmdeModelGraph>(property.Get(), kGraph)
        ->SetTestValues(IndexMap({{u"a", 2}}).Get(), RealMap({{u"x", 0.5}}).Get());
    ASSERT_TRUE(Commit(property.Get()));

    property = NewProperty();
    // Null maps clear the self-test values, while on the graph tab they leave the a = 2, x = 0.5
    // stored by the commit above.
    Tab<IQmdeModelTest>(property.Get(), kSelfTest)->SetTestValues(nullptr, nullptr);
    Tab<IQmdeModelGraph>(property.Get(), kGraph)->SetTestValues(nullptr, nullptr);
    const auto replacement = Commit(property.Get());
    ASSERT_TRUE(replacement);
    CZorPtr<IZorObjectMap> discrete;
    CZorPtr<IZorObjectMap> real;
    replacement->GetSelfTestValues(discrete, real);
    EXPECT_FALSE(discrete);
    EXPECT_FALSE(real);
    replacement->GetGraphValues(discrete, real);
    EXPECT_EQ(Entry(discrete.Get(), u"a"), 2.0);
    EXPECT_EQ(Entry(real.Get(), u"x"), 0.5);
}

TEST_F(ModelPropertyApplyTest, TabsThatCannotCompileTheModelKeepTheStoredValues)
{
    Settle();
    CZorPtr<IZorObjectMap> storedDiscrete;
    CZorPtr<IZorObjectMap> storedReal;
    project_.Model()->GetSelfTestValues(storedDiscrete, storedReal);
    // The compile fails only after the node has settled, so the stored values come from a
    // successful compile.
    fake_.FailCompile(ZorRcNew(ZOR_SITE("ModelVariablesGraphTabsTest.cpp:Apply"), 0x20001));
    const auto property = NewProperty();
    const auto test = Tab<IQmdeModelTest>(property.Get(), kSelfTest);
    OpenPanel(Tab<IZorUiPanelCallback>(property.Get(), kSelfTest).Get());
    test->SetTestValues(nullptr, nullptr);
    auto* const graph = dynamic_cast<CQmdeModelGraphCallback*>(Tab<IQmdeModelGraph>(property.Get(), kGraph).Get());
    ASSERT_TRUE(graph);
    graph->UpdateTestValues();
    graph->SetTestValues(IndexMap({{u"a", 3}}).Get(), RealMap({{u"x", 0.75}}).Get());
    // With the model failing to compile, no replacement is made: the stored self-test maps stay
    // the very same objects, and the a = 3 set on the graph tab is not stored.
    EXPECT_FALSE(Commit(property.Get()));
    CZorPtr<IZorObjectMap> discrete;
    CZorPtr<IZorObjectMap> real;
    project_.Model()->GetSelfTestValues(discrete, real);
    EXPECT_EQ(discrete.Get(), storedDiscrete.Get());
    EXPECT_EQ(real.Get(), storedReal.Get());
    project_.Model()->GetGraphValues(discrete, real);
    EXPECT_FALSE(Entry(discrete.Get(), u"a"));
}
