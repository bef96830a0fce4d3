// The example paths and the controller of the window without a project.
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/System/MessageBox.h"
#include "desktop/Examples/Examples.h"
#include "desktop/MainTree/Callback/CommandIds.h"
#include "desktop/MainTree/Empty/EmptyCallback.h"
#include "explorer/MainWindow/CommandIds.h"
#include "platform/ui/Resource.h"
#include "testing/LeakCheck.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"
#include "ui/Frame/Window/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pui = zor::platform::ui;

namespace {

// Turns a number into its decimal digits as a UTF-16 string by widening each ASCII digit, so 40077
// becomes u"40077" for comparing menu lines.
std::u16string Number(uint64_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

class ExamplesTest : public ZorLeakCheckTest {
protected:
    // Each test points the examples module at a fixed folder, so every expected path starts with
    // "/opt/v/". The destructor sets the folder back to null so no later test sees it.
    ExamplesTest() { XQmdeExamples::SetTestFolder(XZorString::Of(u"/opt/v/").Get()); }
    ~ExamplesTest() override
    {
        XQmdeExamples::SetTestFolder(nullptr);
    }
};

// Checks the id-to-path rule as a table: ids with an example file map to a path under the folder's
// ZXmpls subfolder. The last two rows, id 0 among them, must give a null path.
TEST_F(ExamplesTest, PathRule)
{
    struct Row {
        uint64_t id;
        const char16_t* path; // null: no path
    };
    const Row rows[] = {
        {63001, u"/opt/v/ZXmpls/SelfTest_Generic.zex"},
        {63008, u"/opt/v/ZXmpls/Macd_Fixed.zex"},
        {0x9e838df6, u"/opt/v/ZXmpls/_New.zex"},
        {63003, nullptr},
        {0, nullptr},
    };
    for (const Row& row : rows) {
        CZorPtr<IZorString> path;
        // A new capture for each row, so the count below covers only this row's GetExamplePath
        // call.
        const ZorTraceCapture traces; // an id without a file is traced
        XQmdeExamples::GetExamplePath(row.id, path);
        if (row.path)
            EXPECT_EQ(ZorTestText(path), row.path) << row.id;
        else
            EXPECT_FALSE(path) << row.id;
        // Ties the trace count to the outcome: no trace when a path is returned, exactly one when
        // it is not.
        EXPECT_EQ(traces.Count(), row.path ? 0u : 1u) << row.id;
    }
}

// An empty pane whose open fails as a missing file does.
class CEmptyControl final : public CZorBaseImpl<CZorObject, IZorUiExpEmptyControl> {
public:
    // Every path OpenPath was given, in call order, so a test can check which file the callback
    // tried to open.
    std::vector<std::u16string> opened;
    [[nodiscard]] CZorPtr<IZorRc> OpenPath(const char16_t* path) override
    {
        opened.emplace_back(path);
        // Always fails with the not-found error and the path, which is what makes the callback
        // show its error box.
        return ZorRcNew(0x1, ZorErrFileNotFound, 2, path);
    }
    void GetWindow(CZorPtr<IZorUiWindow>& out) override { out = nullptr; }
    void SetTitle(IZorString*) override {}
};

// The callback reports the command as handled even though the open fails, and shows exactly one
// box naming the full template path.
TEST_F(ExamplesTest, NewProjectWithMissingTemplateShowsTheExampleBox)
{
    std::vector<std::u16string> boxes;
    // Records caption and text joined by "|" and answers OK, so no real box appears. The handler
    // it replaces is kept and put back further down.
    ZorUiMessageBoxHandler previous = ZorUiSetMessageBoxHandler([&](const ZorUiMessageBoxParams& params) {
        boxes.emplace_back(std::u16string(XZorString::View(params.caption)) + u"|" +
                           std::u16string(XZorString::View(params.text)));
        return ZorUiMbAnswerOk;
    });
    const auto control = ZorNew<CEmptyControl>();
    // The cast picks the IZorUiExpEmptyControl interface pointer that the callback constructor
    // takes.
    const auto callback = ZorNew<CQmdeEmptyCallback>(static_cast<IZorUiExpEmptyControl*>(control.Get()));
    EXPECT_TRUE(callback->OnCommand(kQmdeCmdNewProject));
    EXPECT_EQ(control->opened, (std::vector<std::u16string>{u"/opt/v/ZXmpls/_New.zex"}));
    // ASSERT rather than EXPECT, because boxes[0] is read on the next line.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], u"Failed to Open an Example|Failed to open an example file\r\n\r\n    /opt/v/ZXmpls/_New.zex"
                        u"\r\n\r\nPlease reinstall Velmora.");

    ZorUiSetMessageBoxHandler(std::move(previous));

    // A callback built without a control cannot run the command and returns false.
    const auto detached = ZorNew<CQmdeEmptyCallback>(nullptr);
    EXPECT_FALSE(detached->OnCommand(kQmdeCmdNewProject));
}

TEST_F(ExamplesTest, EmptyControllerMenuAndUnhandledCommands)
{
    const auto callback = ZorNew<CQmdeEmptyCallback>(static_cast<IZorUiExpEmptyControl*>(ZorNew<CEmptyControl>().Get()));
    EXPECT_EQ(callback->GetMenuId(), 202u);
    // Loads menu resource 202, the id GetMenuId just reported, from the running module, so the
    // check covers the menu the controller names.
    const auto menu = pui::FindResourceOf<pui::MenuResource>(pui::GetModuleHandleW(nullptr), pui::ResourceKind::Menu, 202);
    ASSERT_TRUE(menu);
    // Every item as its text and command, nested items after their pop-up.
    std::vector<std::u16string> items;
    // Held in a std::function so the lambda can call itself for nested levels. Each level adds two
    // spaces of indent.
    const std::function<void(const std::vector<pui::MenuTemplateItem>&, const std::u16string&)> walk =
        [&](const std::vector<pui::MenuTemplateItem>& level, const std::u16string& indent) {
            for (const auto& item : level) {
                // An item with neither text nor children prints as "-". A nonzero id is added
                // after a space, so the exit item prints as "E&xit 40005".
                items.push_back(indent + (item.text.empty() && item.items.empty() ? u"-" : item.text) +
                                (item.id ? u" " + Number(item.id) : u""));
                walk(item.items, indent + u"  ");
            }
        };
    walk(menu->items, u"");
    EXPECT_EQ(items, (std::vector<std::u16string>{
                         u"&File", u"  &Examples ... 49699", u"  New", u"    &New Project      Ctrl+N 40077",
                         u"    New Empty Project 40001", u"  &Open     Ctrl+O 40002", u"  -", u"  E&xit 40005",
                         u"&Help", u"  &Contents  40016", u"  -", u"  Forum ... 40089", u"  Contact Us ... 40090"}));
    // This controller handles none of these commands and returns false for each: the explorer's
    // new, open, save and exit, plus 40078.
    for (const uint64_t command : {uint64_t{ZorUiExpCmdNew}, uint64_t{ZorUiExpCmdOpen}, uint64_t{ZorUiExpCmdSave},
                                   uint64_t{ZorUiExpCmdExit}, uint64_t{40078}})
        EXPECT_FALSE(callback->OnCommand(command)) << command;
    // The state starts disabled, so the check shows that GetCommandState does not enable the
    // new-project command.
    ZorUiCommandState state;
    state.enabled = false;
    callback->GetCommandState(kQmdeCmdNewProject, state);
    EXPECT_FALSE(state.enabled);
}

} // namespace
