/*
 * Tests the test-values dialog against COwner, a double that hands it discrete and real value
 * maps, discrete counts and an optional compile error, and records what the dialog hands back. Run
 * installs a modal-dialog hook; the test's script gets the dialog window and queues clicks, typing
 * and key presses that run when the dialog is idle, and the last step must close the dialog. Rows
 * are found by variable name at the time each step runs. The tests cover how typed values are kept
 * within a variable's range, the 1-based display, real parsing, the list against the error text,
 * closing without OK, and the assign-to-optimal button.
 */
#include "desktop/Application/Application.h"
#include "desktop/Dialogs/TestValues/UtVariablesDialog.h"
#include "desktop/tests/ModelTabsDouble.h"
#include "desktop/tests/TabFixture.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "network/EconomicSeries/EconomicDriver.h"
#include "core/common/ReturnCode/SiteId.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListView.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "testing/Strings.h"
#include "testing/ui/UiTesting.h"
#include "ui/Frame/Control/Text/TextControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace qmde_test;
namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

using Dialog = CQmdeUtVariablesDialog;

// A tab holding test values: what it hands the dialog and what it gets back.
class COwner final : public CZorBaseImpl<CZorObject, IQmdeModelUtVariables> {
public:
    // The maps handed to the dialog, later replaced by whatever the dialog hands back.
    CZorPtr<IZorObjectMap> discrete;
    CZorPtr<IZorObjectMap> real;
    CZorPtr<IZorObjectMap> counts;
    // Returned by GetTestValues; when set, the dialog shows the error text in place of the list.
    CZorPtr<IZorRc> error;
    // Counts SetTestValues calls, so tests can tell that OK handed values back and that cancel did
    // not.
    int handedBack = 0;

    [[nodiscard]] CZorPtr<IZorRc> GetTestValues(CZorPtr<IZorObjectMap>& d, CZorPtr<IZorObjectMap>& r) override
    {
        d = discrete;
        r = real;
        return error;
    }
    // Query gives null for an object that is not an object map, so a missing map stays null here.
    void SetTestValues(IZorBase* d, IZorBase* r) override
    {
        ++handedBack;
        discrete = CZorPtr<IZorObjectMap>::Query(d);
        real = CZorPtr<IZorObjectMap>::Query(r);
    }
    // With null counts the dialog has no upper bound for discrete values.
    void GetDiscreteCounts(CZorPtr<IZorObjectMap>& out) override { out = counts; }
};

class TestValuesDialogTest : public TabTest {
protected:
    // The application that makes the tree image list holds a price-series
    // driver, whose process-wide lock must not count as leaked.
    static void SetUpTestSuite() { (void)QmfeCreateTimeSeriesDriver(); }
    // Registers the dialog's resources with the instance for each test.
    TestValuesDialogTest() { Dialog::AddResources(Instance()); }
    // Clears the hook again, so no script outlives its fixture.
    ~TestValuesDialogTest() override { pui::SetModalDialogHook(nullptr); }

    // Runs the dialog; script gets its window and queues the user's steps,
    // the last of which must close it.
    bool Run(Dialog* dialog, uint16_t templateId, std::function<void(pui::HWND)> script)
    {
        // The hook calls the script with the dialog window once the modal dialog is up.
        pui::SetModalDialogHook([script = std::move(script)](pui::HWND window) { script(window); });
        ZorUiDialogRecord record;
        record.owner = window_;
        // The dialog itself is the callback that handles the modal run.
        record.callback.Assign(static_cast<IZorUiDialogCallback*>(dialog));
        record.templateId = templateId;
        // True when the dialog closes with OK; cancel and the close box give false.
        const bool ok = ZorUiRunModalDialog(record);
        pui::SetModalDialogHook(nullptr);
        return ok;
    }

    static pui::HWND List(pui::HWND dialog) { return pui::GetDlgItem(dialog, static_cast<int>(Dialog::kListId)); }
    // LVM_GETITEMRECT reads which part of the row to measure from rect.left, so the part goes
    // there before the message is sent.
    static pui::RECT RowRect(pui::HWND list, uint64_t row, int part)
    {
        pui::RECT rect{};
        rect.left = part;
        pui::SendMessageW(list, pui::LVM_GETITEMRECT, row, reinterpret_cast<pui::LPARAM>(&rect));
        return rect;
    }
    // Clicks the row's value twice (select, then edit), types and ends
    // the edit with Enter.
    static void QueueEdit(pui::HWND dialog, std::function<uint64_t()> row, std::u16string text)
    {
        // The row function runs at click time, so the row is looked up only once the earlier steps
        // are done; the click lands 6 pixels into the value label, halfway down.
        const auto click = [dialog, row] {
            const pui::HWND list = List(dialog);
            const pui::RECT label = RowRect(list, row(), pui::LVIR_LABEL);
            uitest::Click(list, pui::POINT{label.left + 6, (label.top + label.bottom) / 2});
        };
        uitest::WhenIdle(click);
        uitest::WhenIdle(click);
        // Text is typed into the dialog, where the edit opened by the second click has focus.
        uitest::WhenIdle([dialog, text] { uitest::TypeText(dialog, text); });
        uitest::WhenIdle([dialog] { uitest::PressKey(dialog, pui::VK_RETURN); });
    }

    // The row of the variable, found by its name.
    static uint64_t RowOf(Dialog* dialog, std::u16string_view name)
    {
        // A linear search of the name column; a missing name adds a test failure and gives row 0.
        for (uint64_t k = 0; k < dialog->GetRowCount(); ++k)
            if (Text(dialog, k, Dialog::kNameColumn) == name)
                return k;
        ADD_FAILURE() << "no row";
        return 0;
    }
    static std::u16string Text(Dialog* dialog, uint64_t row, uint64_t column)
    {
        CZorPtr<IZorUiListViewItem> item;
        dialog->GetRow(row, item);
        CZorPtr<IZorString> text;
        // An out-of-range row gives no item, and then the text stays null.
        if (item)
            item->GetText(column, text);
        return ZorTestText(text);
    }

    CZorPtr<COwner> owner_ = ZorNew<COwner>();
};

} // namespace

TEST_F(TestValuesDialogTest, EditedValuesAreHandedBackHeldToTheVariablesValues)
{
    struct Row {
        std::u16string name;
        int64_t stored;
        std::u16string typed;
        int64_t kept;
    };
    // Indexes are stored 0-based and shown 1-based, and each count is 5, so typed values keep
    // indexes 0 to 4: "3" keeps 2, "0" and "-5" keep 0, "99" keeps 4, "abc" leaves 3, and an empty
    // entry is not edited.
    const std::vector<Row> rows = {
        {u"Three", 0, u"3", 2},   {u"Zero", 1, u"0", 0},     {u"Negative", 1, u"-5", 0},
        {u"Past", 1, u"99", 4},   {u"Text", 3, u"abc", 3},   {u"Untouched", 2, u"", 2},
    };
    std::vector<std::pair<std::u16string, int64_t>> stored;
    std::vector<std::pair<std::u16string, int64_t>> counts;
    for (const Row& row : rows) {
        stored.emplace_back(row.name, row.stored);
        counts.emplace_back(row.name, 5);
    }
    owner_->discrete = IndexMap(stored);
    owner_->real = RealMap({{u"RealText", 1.5}, {u"RealNumber", 1.5}});
    owner_->counts = IndexMap(counts);
    // The rows' images come from the application's tree image list.
    CZorPtr<IZorUiExpApplication> application;
    // Creating the application makes the tree image list the dialog takes its row images from.
    CQmdeApplication::Create(application);
    CZorPtr<IZorBase> images;
    application->GetImageList(images);
    ASSERT_TRUE(images);
    const auto dialog = ZorNew<Dialog>(owner_->AsBase());
    CZorPtr<IZorUiListViewItem> first;
    dialog->GetRow(0, first);
    EXPECT_EQ(first->GetImage(0), Dialog::kDiscreteIcon);
    // Discrete rows come first, so row rows.size() is the first real row.
    dialog->GetRow(rows.size(), first);
    EXPECT_EQ(first->GetImage(0), Dialog::kRealIcon);
    // Shown 1-based, discrete rows first.
    EXPECT_EQ(Text(dialog.Get(), RowOf(dialog.Get(), u"Three"), Dialog::kValueColumn), u"1");
    EXPECT_EQ(Text(dialog.Get(), RowOf(dialog.Get(), u"Text"), Dialog::kValueColumn), u"4");
    EXPECT_EQ(Text(dialog.Get(), rows.size(), Dialog::kValueColumn), u"1.5");

    const bool ok = Run(dialog.Get(), Dialog::kTemplateId, [&](pui::HWND window) {
        for (const Row& row : rows) {
            if (!row.typed.empty())
                QueueEdit(window, [&, name = row.name] { return RowOf(dialog.Get(), name); }, row.typed);
        }
        // Typed text that is not a number makes a real value 0.
        QueueEdit(window, [&] { return RowOf(dialog.Get(), u"RealText"); }, u"abc");
        QueueEdit(window, [&] { return RowOf(dialog.Get(), u"RealNumber"); }, u"2.25");
        uitest::WhenIdle([window] {
            // The list's first row is drawn with its text.
            const pui::HWND list = List(window);
            // More than 10 dark pixels inside the first row's label shows that its text was drawn.
            const uitest::Snapshot shot(list);
            EXPECT_GT(shot.CountDark(RowRect(list, 0, pui::LVIR_LABEL)), 10);
            // Its image stands left of the text.
            const pui::RECT row = RowRect(list, 0, pui::LVIR_BOUNDS);
            const pui::RECT label = RowRect(list, 0, pui::LVIR_LABEL);
            // Dark pixels between the row's left edge and its label show the image is drawn there.
            EXPECT_GT(shot.CountDark(pui::RECT{row.left, row.top, label.left, row.bottom}, 200), 3);
            uitest::Snapshot(window).Save("TestValuesDialog");
        });
        // OK is the last queued step and closes the dialog.
        QueueButtonClick(window, pui::IDOK);
    });
    EXPECT_TRUE(ok);
    ASSERT_EQ(owner_->handedBack, 1);
    for (const Row& row : rows)
        EXPECT_EQ(Entry(owner_->discrete.Get(), row.name), static_cast<double>(row.kept)) << row.kept;
    EXPECT_EQ(Entry(owner_->real.Get(), u"RealText"), 0.0);
    EXPECT_EQ(Entry(owner_->real.Get(), u"RealNumber"), 2.25);
    // Once the application is released, the tree image list no longer exists.
    application.Reset();
    EXPECT_FALSE(CQmdeApplication::GetTreeImageList());
}

// Without counts a typed value has no upper bound: "-3" keeps 0 and "40" keeps index 39, while an
// empty real map is still handed back.
TEST_F(TestValuesDialogTest, WithoutKnownCountsADiscreteValueIsOnlyKeptFromBelowOne)
{
    owner_->discrete = IndexMap({{u"Low", 2}, {u"High", 2}});
    owner_->real = RealMap({});
    const auto dialog = ZorNew<Dialog>(owner_->AsBase());
    EXPECT_TRUE(Run(dialog.Get(), Dialog::kTemplateId, [&](pui::HWND window) {
        QueueEdit(window, [&] { return RowOf(dialog.Get(), u"Low"); }, u"-3");
        QueueEdit(window, [&] { return RowOf(dialog.Get(), u"High"); }, u"40");
        QueueButtonClick(window, pui::IDOK);
    }));
    EXPECT_EQ(Entry(owner_->discrete.Get(), u"Low"), 0.0);
    EXPECT_EQ(Entry(owner_->discrete.Get(), u"High"), 39.0);
    ASSERT_TRUE(owner_->real);
    EXPECT_EQ(owner_->real->GetCount(), 0u);
}

// A real map, even an empty one, shows the list with its discrete row; with no real map the dialog
// has no rows and hides the list. The error text is hidden in both cases.
TEST_F(TestValuesDialogTest, TheListShowsOnlyWithARealMap)
{
    struct Row {
        const char* what;
        bool realMap;
        bool listShown;
    };
    for (const Row row : {Row{"empty real map", true, true}, Row{"no real map", false, false}}) {
        SCOPED_TRACE(row.what);
        owner_->discrete = IndexMap({{u"G", 1}});
        owner_->real = row.realMap ? RealMap({}) : nullptr;
        const auto dialog = ZorNew<Dialog>(owner_->AsBase());
        EXPECT_EQ(dialog->GetRowCount(), row.listShown ? 1u : 0u);
        // Starts at the opposite of the expected value, so the check fails if the script never
        // ran.
        bool shown = !row.listShown;
        bool errorShown = true;
        Run(dialog.Get(), Dialog::kTemplateId, [&](pui::HWND window) {
            shown = pui::IsWindowVisible(List(window)) != 0;
            errorShown = pui::IsWindowVisible(pui::GetDlgItem(window, Dialog::kErrorEditId)) != 0;
            QueueButtonClick(window, pui::IDOK);
        });
        EXPECT_EQ(shown, row.listShown);
        EXPECT_FALSE(errorShown);
    }
}

TEST_F(TestValuesDialogTest, ACompileErrorIsShownInPlaceOfTheList)
{
    // The owner reports this error from GetTestValues, so the dialog opens with the error in place
    // of the list.
    owner_->error = ZorRcNew(ZOR_SITE("UtVariablesDialogTest.cpp:Error"), 0x20001);
    owner_->real = RealMap({{u"R", 1.0}});
    const auto dialog = ZorNew<Dialog>(owner_->AsBase());
    std::u16string text;
    bool listShown = true;
    bool errorShown = false;
    EXPECT_TRUE(Run(dialog.Get(), Dialog::kTemplateId, [&](pui::HWND window) {
        const pui::HWND edit = pui::GetDlgItem(window, Dialog::kErrorEditId);
        // GetWindowTextW needs room for the terminating zero, so it is given one more than the
        // text length.
        text.resize(pui::GetWindowTextLengthW(edit));
        pui::GetWindowTextW(edit, text.data(), static_cast<int>(text.size()) + 1);
        listShown = pui::IsWindowVisible(List(window)) != 0;
        errorShown = pui::IsWindowVisible(edit) != 0;
        QueueButtonClick(window, pui::IDOK);
    }));
    EXPECT_EQ(text, u"*** Error compiling the model: ***\r\n\r\nSource structure error.\r\nCircular reference.");
    EXPECT_FALSE(listShown);
    EXPECT_TRUE(errorShown);
    // With a compile error, OK hands nothing back.
    EXPECT_EQ(owner_->handedBack, 0);
}

// Even after an edit, the cancel button and the close box both end the run with false and hand
// nothing back.
TEST_F(TestValuesDialogTest, CancelAndTheCloseBoxLeaveTheOwnerAlone)
{
    owner_->discrete = IndexMap({{u"G", 1}});
    owner_->real = RealMap({{u"R", 1.0}});
    for (const bool closeBox : {false, true}) {
        const auto dialog = ZorNew<Dialog>(owner_->AsBase());
        const bool ok = Run(dialog.Get(), Dialog::kTemplateId, [&](pui::HWND window) {
            QueueEdit(window, [] { return 0; }, u"4");
            if (closeBox)
                uitest::WhenIdle([window] { pui::SendMessageW(window, pui::WM_CLOSE, 0, 0); });
            else
                QueueButtonClick(window, pui::IDCANCEL);
        });
        EXPECT_FALSE(ok);
        EXPECT_EQ(owner_->handedBack, 0);
    }
}

// The self-test template has no assign button, and the graph template has one that is enabled only
// when optimal maps are given. Each press shows the optimal values again, even over an edit made
// in between.
TEST_F(TestValuesDialogTest, AssignToOptimalShowsTheOptimizationValuesAtEveryPress)
{
    owner_->discrete = IndexMap({{u"G", 1}});
    owner_->real = RealMap({{u"R", 1.0}});
    struct Row {
        const char* what;
        uint16_t templateId;
        bool optimal;
        bool present;
        bool enabled;
    };
    for (const Row row : {Row{"self test", Dialog::kTemplateId, true, false, false},
                          Row{"graph without optimum", Dialog::kGraphTemplateId, false, true, false},
                          Row{"graph", Dialog::kGraphTemplateId, true, true, true}}) {
        SCOPED_TRACE(row.what);
        const auto optimalDiscrete = row.optimal ? IndexMap({{u"G", 3}}) : nullptr;
        const auto optimalReal = row.optimal ? RealMap({{u"R", 0.5}}) : nullptr;
        const auto dialog = ZorNew<Dialog>(owner_->AsBase(), optimalDiscrete.Get(), optimalReal.Get());
        // Starts opposite to the expected values, so the checks fail if the script never ran.
        bool present = !row.present;
        bool enabled = !row.enabled;
        std::vector<std::u16string> shown;
        Run(dialog.Get(), row.templateId, [&](pui::HWND window) {
            const pui::HWND assign = pui::GetDlgItem(window, Dialog::kAssignId);
            present = assign != nullptr;
            enabled = assign && pui::IsWindowEnabled(assign);
            if (row.enabled) {
                QueueButtonClick(window, Dialog::kAssignId);
                QueueEdit(window, [&] { return RowOf(dialog.Get(), u"G"); }, u"2");
                uitest::WhenIdle([&] { shown.push_back(Text(dialog.Get(), RowOf(dialog.Get(), u"G"), Dialog::kValueColumn)); });
                QueueButtonClick(window, Dialog::kAssignId);
                uitest::WhenIdle([&] { shown.push_back(Text(dialog.Get(), RowOf(dialog.Get(), u"G"), Dialog::kValueColumn)); });
            }
            QueueButtonClick(window, pui::IDOK);
        });
        EXPECT_EQ(present, row.present);
        EXPECT_EQ(enabled, row.enabled);
        if (row.enabled) {
            // G shows "2" as typed, then "4" after the second press (optimal index 3, shown
            // 1-based); OK then hands back 3 and 0.5.
            EXPECT_EQ(shown, (std::vector<std::u16string>{u"2", u"4"}));
            EXPECT_EQ(Entry(owner_->discrete.Get(), u"G"), 3.0);
            EXPECT_EQ(Entry(owner_->real.Get(), u"R"), 0.5);
        }
    }
}
