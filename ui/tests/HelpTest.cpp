/*
 * Tests the help object by swapping the platform help viewer and page opener for hooks that log
 * every call into calls_ and pages_. Each test makes objects through CZorUiHelp::Create or
 * directly, calls ShowTopic or releases them, then compares the logged calls with expected lists.
 * Shown filters the viewer log down to display calls, because creating and releasing an object
 * also log initialise and uninitialise calls. The fixture constructor installs the hooks, so they
 * are in place before any help object exists.
 */
#include "platform/ui/Opener.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Window.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"
#include "ui/Help/Help.h"
#include "ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pui = zor::platform::ui;

namespace {

// One logged viewer call. The defaulted equality lets whole vectors of calls be compared with
// EXPECT_EQ.
struct ViewerCall {
    pui::HWND owner;
    pui::UINT command;
    std::u16string path;
    // Zero for display calls. For initialise calls it is the address where the viewer stores the
    // object's cookie, which the cookie test reads back.
    pui::DWORD_PTR data;
    bool operator==(const ViewerCall&) const = default;
};

class HelpTest : public UiSessionTest {
protected:
    HelpTest()
    {
        // The path is copied into an owned string because the view only refers to the caller's
        // text.
        pui::SetHelpHook([this](pui::HWND owner, pui::UINT command, std::u16string_view path, pui::DWORD_PTR data) {
            calls_.push_back(ViewerCall{owner, command, std::u16string(path), data});
        });
        pui::SetOpenerHook([this](std::u16string_view page) { pages_.emplace_back(page); });
    }

    // A null file or windowType leaves that field unset. The default window type QmWindow is what
    // the expected paths append after '>'.
    static ZorUiHelpParams Params(const char16_t* file, const char16_t* windowType = u"QmWindow")
    {
        ZorUiHelpParams params;
        if (file)
            params.helpFile = XZorString::Of(file);
        if (windowType)
            params.windowType = XZorString::Of(windowType);
        return params;
    }

    // The display calls only.
    std::vector<ViewerCall> Shown() const
    {
        // Keeps the order of the log, so expected lists follow the order of the ShowTopic calls.
        std::vector<ViewerCall> shown;
        for (const ViewerCall& call : calls_)
            if (call.command == pui::HH_DISPLAY_TOPIC)
                shown.push_back(call);
        return shown;
    }

    std::vector<ViewerCall> calls_;
    std::vector<std::u16string> pages_;
};

// A topic is joined to the file with '::/', followed by '>' and the window type. A null topic
// shows the file alone, and an object with no window type drops the '>' part. The opener gets the
// file path without its extension, used as a folder, plus the topic or index.htm.
TEST_F(HelpTest, TopicsGoToTheViewerAsFileTopicAndWindowTypeAndOpenAsLocalPages)
{
    CZorPtr<IZorUiHelp> help;
    // Create answers false when it succeeds, so ASSERT_FALSE guards the success path in every
    // test.
    ASSERT_FALSE(CZorUiHelp::Create(Params(u"/opt/velmora/Velmora.chm"), help));
    ASSERT_TRUE(help);
    help->ShowTopic(u"home.htm");
    help->ShowTopic(nullptr);
    CZorPtr<IZorUiHelp> untyped;
    ASSERT_FALSE(CZorUiHelp::Create(Params(u"/opt/velmora/Velmora.chm", nullptr), untyped));
    untyped->ShowTopic(u"a/b.htm");

    // With no owner set, the viewer is owned by the desktop window.
    const pui::HWND desktop = pui::GetDesktopWindow();
    const std::vector<ViewerCall> expected = {
        {desktop, pui::HH_DISPLAY_TOPIC, u"/opt/velmora/Velmora.chm::/home.htm>QmWindow", 0},
        {desktop, pui::HH_DISPLAY_TOPIC, u"/opt/velmora/Velmora.chm>QmWindow", 0},
        {desktop, pui::HH_DISPLAY_TOPIC, u"/opt/velmora/Velmora.chm::/a/b.htm", 0},
    };
    EXPECT_EQ(Shown(), expected);
    EXPECT_EQ(pages_, (std::vector<std::u16string>{u"/opt/velmora/Velmora/home.htm", u"/opt/velmora/Velmora/index.htm",
                                                   u"/opt/velmora/Velmora/a/b.htm"}));
}

TEST_F(HelpTest, TheOwnersWindowOwnsTheViewer)
{
    auto callback = ZorNew<CRecordingCallback>();
    CZorPtr<IZorUiWindow> window = NewWindow(callback.Get());
    ASSERT_TRUE(window);
    ZorUiHelpParams params = Params(u"/h/Velmora.chm");
    params.owner = window;
    CZorPtr<IZorUiHelp> help;
    ASSERT_FALSE(CZorUiHelp::Create(params, help));
    help->ShowTopic(u"x.htm");
    ASSERT_EQ(Shown().size(), 1u);
    // The viewer's owner is the handle of the window given as params.owner.
    EXPECT_EQ(Shown()[0].owner, Handle(window));
    help.Reset();
    window->Destroy();
}

// Creating an object sends one initialise call with a null owner and an empty path. Releasing it
// sends an uninitialise call carrying the cookie the viewer wrote for that object. Releasing
// second and then first gives cookies[1] and then cookies[0].
TEST_F(HelpTest, EachObjectInitialisesTheViewerOnceAndUninitialisesItWithItsCookie)
{
    CZorPtr<IZorUiHelp> first;
    CZorPtr<IZorUiHelp> second;
    ASSERT_FALSE(CZorUiHelp::Create(Params(u"/h/one.chm"), first));
    ASSERT_FALSE(CZorUiHelp::Create(Params(u"/h/two.chm"), second));
    ASSERT_EQ(calls_.size(), 2u);
    std::vector<pui::DWORD_PTR> cookies;
    for (const ViewerCall& call : calls_) {
        EXPECT_EQ(call.command, pui::HH_INITIALIZE);
        EXPECT_EQ(call.owner, nullptr);
        EXPECT_EQ(call.path, u"");
        // The objects are alive: their cookies can be read where the viewer put them.
        cookies.push_back(*reinterpret_cast<const pui::DWORD_PTR*>(call.data));
    }
    // The two objects must get different cookies, or the order check below could not tell them
    // apart.
    EXPECT_NE(cookies[0], cookies[1]);
    first->ShowTopic(u"a.htm");
    // Clearing the log here leaves only the uninitialise calls for the comparison.
    calls_.clear();
    second.Reset();
    first.Reset();
    const std::vector<ViewerCall> expected = {{nullptr, pui::HH_UNINITIALIZE, u"", cookies[1]},
                                              {nullptr, pui::HH_UNINITIALIZE, u"", cookies[0]}};
    EXPECT_EQ(calls_, expected);
}

// Create with a null or empty file still answers false, which means success, and releases what
// help held, leaving it null. An object constructed directly without a file traces once and still
// calls the viewer with an empty file part; the opener gets nothing.
TEST_F(HelpTest, WithoutAHelpFileCreationSucceedsWithNoObjectAndAnObjectShowsNothing)
{
    CZorPtr<IZorUiHelp> help;
    ASSERT_FALSE(CZorUiHelp::Create(Params(u"/h/Velmora.chm"), help));
    ASSERT_TRUE(help);
    EXPECT_FALSE(CZorUiHelp::Create(Params(nullptr), help));
    EXPECT_FALSE(help) << "what the out-parameter held is released";
    EXPECT_FALSE(CZorUiHelp::Create(Params(u""), help));
    EXPECT_FALSE(help);

    // One made without a path: traced, and the viewer finds no file to show.
    auto orphan = ZorNew<CZorUiHelp>(Params(nullptr));
    // The capture starts after construction, so only ShowTopic's trace is counted.
    ZorTraceCapture traces;
    orphan->ShowTopic(u"home.htm");
    EXPECT_EQ(traces.Count(), 1u);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].path, u"::/home.htm>QmWindow");
    EXPECT_TRUE(pages_.empty());
}

} // namespace
