/*
 * Checks panel creation against a small test template. It covers registration under the control id
 * in the parent, and placement from an optional position and size in the parent's client
 * coordinates. It also covers the fallback when no template exists. Each test creates panels
 * through the fixture's MakePanel under one shared parent window.
 */
#include "platform/ui/Dialog.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "testing/TraceCapture.h"
#include "ui/Geometry/Rectangle.h"
#include "ui/tests/PanelFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace pui = zor::platform::ui;

namespace {

constexpr uint16_t kPanelTemplate = 7821;

// Two-control template, an edit 201 and a label 202, sized 120 by 60. The placement test compares
// against what this template alone yields.
void AddPanelTemplate()
{
    ASSERT_TRUE(AddTestDialog(kPanelTemplate, pui::WS_CHILD,
                              {
                                  {u"EDIT", u"", 201, 5, 5, 80, 12, pui::WS_VISIBLE | pui::WS_TABSTOP, 0},
                                  {u"STATIC", u"Label", 202, 5, 20, 60, 10, pui::WS_VISIBLE, 0},
                              },
                              120, 60));
}

// Edges in left, top, right, bottom order, so a rectangle compares as one vector.
std::vector<int64_t> Edges(IZorUiRectangle* r)
{
    return {r->GetLeft(), r->GetTop(), r->GetRight(), r->GetBottom()};
}

TEST_F(PanelTest, APanelWithAControlIdIsRegisteredUnderItAndCarriesIt)
{
    AddPanelTemplate();
    auto panel = MakePanel(kPanelTemplate, 102);
    ASSERT_TRUE(panel);
    const pui::HWND window = HandleOf(panel);
    ASSERT_NE(window, nullptr);
    // Creating one panel asks for the template exactly once.
    EXPECT_EQ(callback_->templateQuestions, 1);
    CZorPtr<IZorUiFrame> registered;
    parent_->GetControl(102, registered);
    EXPECT_EQ(CZorPtr<IZorUiPanelControl>::Query(registered).Get(), panel.Get());
    EXPECT_EQ(pui::GetDlgCtrlID(window), 102);
    EXPECT_EQ(pui::GetAncestor(window, pui::GA_PARENT), Handle(parent_));
    EXPECT_TRUE(pui::IsWindowVisible(window));
    EXPECT_EQ(CZorPtr<IZorClassId>::Query(panel)->GetClassId(), CZorUiPanelControl::kClassId);

    // Id 0 leaves the panel unregistered, so looking up 0 in the parent finds nothing.
    auto unregistered = MakePanel(kPanelTemplate, 0);
    CZorPtr<IZorUiFrame> none;
    parent_->GetControl(0, none);
    EXPECT_FALSE(none);
}

TEST_F(PanelTest, PlacementFollowsPositionAndSizeInTheParentsClientCoordinates)
{
    AddPanelTemplate();
    struct Row {
        const char* name;
        std::optional<std::pair<int64_t, int64_t>> position;
        std::optional<std::pair<int64_t, int64_t>> size;
    };
    ShowParent();
    // Where the template alone puts the panel, and how large it makes it.
    auto plain = MakePanel(kPanelTemplate, 0);
    CZorPtr<IZorUiRectangle> templateRect;
    plain->GetRectangle(templateRect);
    plain->Destroy();
    // The template's size and position are read once, then reused as the expected fallbacks.
    const int64_t w = templateRect->GetWidth();
    const int64_t h = templateRect->GetHeight();
    const int64_t x = templateRect->GetLeft();
    const int64_t y = templateRect->GetTop();

    struct Case {
        Row row;
        std::vector<int64_t> expected;
    };
    // Position alone keeps the template size, and size alone keeps the template position. For
    // example, position (10, 20) with size (150, 80) gives right 160 and bottom 100.
    const std::vector<Case> cases = {
        {{"both", std::pair{10, 20}, std::pair{150, 80}}, {10, 20, 160, 100}},
        {{"position", std::pair{30, 40}, std::nullopt}, {30, 40, 30 + w, 40 + h}},
        {{"size", std::nullopt, std::pair{90, 70}}, {x, y, x + 90, y + 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.name);
        auto panel = MakePanel(kPanelTemplate, 0,
                               c.row.position ? CZorUiPoint::New(c.row.position->first, c.row.position->second)
                                              : CZorPtr<IZorUiPoint>(),
                               c.row.size ? CZorUiPoint::New(c.row.size->first, c.row.size->second)
                                          : CZorPtr<IZorUiPoint>());
        CZorPtr<IZorUiRectangle> rect;
        panel->GetRectangle(rect);
        ASSERT_TRUE(rect);
        EXPECT_EQ(Edges(rect.Get()), c.expected);
        // The same rectangle measured on the screen.
        pui::RECT onScreen;
        pui::GetWindowRect(HandleOf(panel), &onScreen);
        CZorPtr<IZorUiPoint> origin;
        // Converts the expected client origin to screen coordinates. Width and height are compared
        // directly, since they are the same in both spaces.
        parent_->ClientToScreen(CZorUiPoint::New(c.expected[0], c.expected[1]).Get(), origin);
        EXPECT_EQ((std::vector<int64_t>{onScreen.left, onScreen.top, onScreen.right - onScreen.left,
                                        onScreen.bottom - onScreen.top}),
                  (std::vector<int64_t>{origin->GetX(), origin->GetY(), c.expected[2] - c.expected[0],
                                        c.expected[3] - c.expected[1]}));
        panel->Destroy();
    }
}

TEST_F(PanelTest, AMissingTemplateLeavesAPanelWithoutWindowAndMenusAreTraced)
{
    ZorTraceCapture traces;
    // Template id 0 has no template behind it, so the panel object exists without a window and at
    // least one trace is written.
    auto panel = MakePanel(0, 103);
    ASSERT_TRUE(panel) << "the caller always gets the object";
    EXPECT_EQ(HandleOf(panel), nullptr);
    EXPECT_GE(traces.Count(), 1u);
    CZorPtr<IZorUiRectangle> rect;
    // The rectangle is not examined; the call only runs on a panel with no window.
    panel->GetRectangle(rect);

    AddPanelTemplate();
    auto real = MakePanel(kPanelTemplate, 0);
    traces.Clear();
    // Setting menu 0 writes exactly one trace and leaves the panel's window without a menu.
    real->SetMenu(0);
    EXPECT_EQ(traces.Count(), 1u);
    EXPECT_EQ(pui::GetMenu(HandleOf(real)), nullptr);
}

} // namespace
