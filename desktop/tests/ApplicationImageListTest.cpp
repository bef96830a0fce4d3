#include "desktop/Application/Application.h"
#include "desktop/Application/ApplicationBitmaps.h"
#include "desktop/tests/ApplicationDoubles.h"
#include "desktop/tests/ShownWindow.h"

#include "platform/ui/Gdi.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Resource.h"
#include "testing/LeakCheck.h"
#include "testing/ui/UiTesting.h"
#include "ui/Frame/Window/Window.h"
#include "ui/Image/ImageListInterfaces.h"
#include "ui/Session/WinSession.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace qmde_test;
namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

// 8 marks, 32 node images and 32 further images at 16 pixels; at 32 pixels
// the node strip holds only the 17 images it names.
constexpr int kSmallImages = 8 + 32 + 32;
constexpr int kLargeImages = 8 + 17 + 32;

// A UI session, as the image list loads its strips from the session's
// module, and a shown window to draw on.
class ApplicationImageListTest : public ZorLeakChecked<SeriesLockMade>, protected ShownWindow {
protected:
    ApplicationImageListTest() : ShownWindow(ZorUiDefaultPosition, ZorUiDefaultPosition, 200, 120)
    {
        uitest::RunUntilIdle();
    }
    ~ApplicationImageListTest() override
    {
        app_.Reset();
        CloseWindow();
        uitest::RunUntilIdle();
    }

    pui::HWND WindowHandle() const
    {
        const auto frame = CZorPtr<IZorUiWinFrame>::Query(window_);
        return frame ? frame->GetHwnd() : nullptr;
    }

    CZorPtr<IZorUiWinImageList> Images()
    {
        CZorPtr<IZorBase> list;
        app_->GetImageList(list);
        return CZorPtr<IZorUiWinImageList>::Query(list);
    }

    CZorPtr<IZorUiExpApplication> app_ = [] {
        CZorPtr<IZorUiExpApplication> application;
        CQmdeApplication::Create(application);
        return application;
    }();
};

TEST_F(ApplicationImageListTest, OneListForTheProcessBuiltByTheFirstRequest)
{
    EXPECT_FALSE(CQmdeApplication::GetTreeImageList());
    const CZorPtr<IZorUiWinImageList> list = Images();
    ASSERT_TRUE(list);
    EXPECT_EQ(pui::ImageList_GetImageCount(list->GetHandle()), kSmallImages);
    EXPECT_EQ(CZorPtr<IZorUiWinImageList>::Query(CQmdeApplication::GetTreeImageList()).Get(), list.Get());
    EXPECT_EQ(Images().Get(), list.Get());
    EXPECT_EQ(CZorPtr<IZorUiWinImageList>::Query(CQmdeApplication::GetTreeImageList()).Get(), list.Get());

    app_.Reset();
    EXPECT_FALSE(CQmdeApplication::GetTreeImageList()) << "the application's end empties the slot";
}

TEST_F(ApplicationImageListTest, NamesMarksNodesAndRowsInStripOrder)
{
    const CZorPtr<IZorUiWinImageList> list = Images();
    ASSERT_TRUE(list);
    const struct {
        uint64_t id;
        int64_t overlay;
    } overlays[] = {
        {0x25003f6737432f43, 1}, {0xf5728a0ac58c3698, 2}, {0xb011ce8491cc8613, 3}, {0x1667fb2869423672, 4},
    };
    for (const auto& o : overlays)
        EXPECT_EQ(list->GetOverlayNumber(o.id), o.overlay) << std::hex << o.id;

    // The node strip starts at image 8, the third strip at 40.
    const struct {
        uint64_t id;
        int64_t index;
    } images[] = {
        {0xd3897bc641e2d67e, 9},  {0xbc6118f792a63d84, 10}, // project
        {0x34fa2fef1bb86b22, 17}, {0x4043600de078d7b7, 18}, // model
        {0x763143f8fb6b4d15, 23}, {0x02b361beb603583c, 24}, // broker
        {1, 40},                                            // the last strip's first image
        {0x59c859335ab3cc39, 41},                           // source
        {0xb48bc48f88f3054d, 47}, {0x5ba171dca1be91ea, 48}, // variable rows
        {0xe5f774a49d7c8bd2, 49},                           // special source: the third strip's tenth
    };
    for (const auto& i : images)
        EXPECT_EQ(list->GetImageIndex(i.id), i.index) << std::hex << i.id;
}

TEST_F(ApplicationImageListTest, TwiceTheNormalScaleTakesTheLargeStrips)
{
    const struct {
        int spacing;
        int images;
    } cases[] = {
        {75, kSmallImages},  // scale 1
        {112, kSmallImages}, // scale 1.5: icon size 24, still the small strips
        {150, kLargeImages}, // scale 2: icon size 32
    };
    for (const auto& c : cases) {
        uitest::SetIconSpacing(c.spacing, c.spacing);
        app_.Reset(); // the list is made once per process; a new application starts afresh
        CQmdeApplication::Create(app_);
        const CZorPtr<IZorUiWinImageList> list = Images();
        ASSERT_TRUE(list);
        EXPECT_EQ(pui::ImageList_GetImageCount(list->GetHandle()), c.images) << c.spacing;
        EXPECT_EQ(list->GetImageIndex(0xe5f774a49d7c8bd2), (c.images == kSmallImages ? 40 : 25) + 9) << c.spacing;
        EXPECT_EQ(list->GetOverlayNumber(0x1667fb2869423672), 4) << c.spacing;
    }
}

// Each mark drawn over the model's icon: the mark's colour at its centre,
// the icon where the mark is transparent, the window where both are.
TEST_F(ApplicationImageListTest, TheFourMarksAreToldApartOverTheModelIcon)
{
    const CZorPtr<IZorUiWinImageList> list = Images();
    ASSERT_TRUE(list);
    const pui::HWND hwnd = WindowHandle();
    ASSERT_TRUE(hwnd);
    const int model = static_cast<int>(list->GetImageIndex(0x34fa2fef1bb86b22));
    constexpr pui::COLORREF kWhite = pui::RGB(255, 255, 255);
    constexpr pui::COLORREF kBlack = pui::RGB(0, 0, 0);
    constexpr int kStep = 20;

    const pui::HDC dc = pui::GetDC(hwnd);
    const pui::HBRUSH white = pui::CreateSolidBrush(kWhite);
    const pui::RECT area{0, 0, 5 * kStep, kStep};
    pui::FillRect(dc, &area, white);
    pui::DeleteObject(white);
    EXPECT_TRUE(pui::ImageList_Draw(list->GetHandle(), model, dc, 0, 0, pui::ILD_TRANSPARENT));
    const pui::COLORREF marks[] = {kQmdeMarkGrey, kQmdeMarkSand, kQmdeMarkRed, kQmdeMarkGreen};
    for (int overlay = 1; overlay <= 4; ++overlay)
        EXPECT_TRUE(pui::ImageList_Draw(list->GetHandle(), model, dc, overlay * kStep, 0,
                                        pui::ILD_TRANSPARENT | pui::INDEXTOOVERLAYMASK(overlay)));
    pui::ReleaseDC(hwnd, dc);

    const uitest::Snapshot shot(hwnd);
    shot.Save("ApplicationTreeMarks");
    // The model icon alone: its axis, and nothing at the marks' centre.
    EXPECT_EQ(shot.Pixel(1, 3), kBlack);
    EXPECT_EQ(shot.Pixel(4, 11), kWhite);
    for (int overlay = 1; overlay <= 4; ++overlay) {
        const int left = overlay * kStep;
        EXPECT_EQ(shot.Pixel(left + 4, 11), marks[overlay - 1]) << "mark " << overlay;
        EXPECT_EQ(shot.Pixel(left + 1, 3), kBlack) << "mark " << overlay << " hides the icon";
        EXPECT_EQ(shot.Pixel(left + 15, 15), kWhite) << "mark " << overlay << " is opaque";
    }
}

} // namespace
