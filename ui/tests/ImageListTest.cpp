/*
 * Tests the image list factory. Bitmap strips are registered as resources, loaded into a factory
 * with AddBitmap, named with MapImage or AddOverlay, and handed over by CreateImageList as a list
 * that maps ids to image indexes and overlay numbers. Each name takes the next image, counting
 * across all strips added since the last hand-over, and each hand-over starts the factory afresh.
 * The tests also check traces on misuse, the release of GDI objects against the count taken when
 * the fixture is built, and what masked lists draw.
 */
#include "platform/ui/Gdi.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Resource.h"
#include "platform/ui/TestHooks.h"
#include "testing/TraceCapture.h"
#include "testing/ui/UiTesting.h"
#include "ui/Image/ImageList.h"
#include "ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace {

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

// The side of each square image in pixels. A strip is kSide high and kSide times its image count
// wide.
constexpr int kSide = 4;
// Written into every image's top-left pixel. A masked list given no colour uses this pixel's
// colour as the mask.
constexpr pui::COLORREF kMagenta = pui::RGB(255, 0, 255);
constexpr pui::COLORREF kImageRed = pui::RGB(255, 0, 0);
constexpr pui::COLORREF kGreen = pui::RGB(0, 255, 0);
constexpr pui::COLORREF kBlue = pui::RGB(0, 0, 255);
constexpr pui::COLORREF kImageWhite = pui::RGB(255, 255, 255);

// Ids for the tests, all non-zero, because MapImage(0) is refused.
constexpr uint64_t kIdA = 0x1000000000000001;
constexpr uint64_t kIdB = 0x2000000000000002;
constexpr uint64_t kIdC = 0x3000000000000003;

class ImageListTest : public UiSessionTest {
protected:
    // A strip of square images of kSide pixels, one colour each, with a
    // magenta top-left pixel.
    uint16_t RegisterStrip(uint16_t id, const std::vector<pui::COLORREF>& colours)
    {
        // Pixels are stored row by row. For three colours the width is 12: on row 0, x = 4 gets
        // magenta and x = 5 gets colours[5 / 4], which is colours[1].
        auto strip = std::make_shared<pui::BitmapResource>();
        strip->width = kSide * static_cast<int>(colours.size());
        strip->height = kSide;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < strip->width; ++x)
                strip->pixels.push_back(x % kSide == 0 && y == 0 ? kMagenta : colours[static_cast<std::size_t>(x / kSide)]);
        // Registering under the fixture's instance_ lets AddBitmap find the strip by its id.
        EXPECT_TRUE(pui::AddResource(instance_, pui::ResourceKind::Bitmap, id, strip));
        return id;
    }

    // Both sides are kSide to match the strips. The result of Create is not checked, so the
    // factory comes back null if creation fails.
    static CZorPtr<IZorUiImageListFactory> NewFactory(bool masked = false)
    {
        ZorUiImageListParams params;
        params.imageWidth = kSide;
        params.imageHeight = kSide;
        params.masked = masked;
        CZorPtr<IZorUiImageListFactory> factory;
        CZorUiImageListFactory::Create(params, factory);
        return factory;
    }

    // Hands the factory's images over and queries the Win interface, which gives the handle and
    // the id lookups. The result is null if no list was made.
    static CZorPtr<IZorUiWinImageList> Finish(const CZorPtr<IZorUiImageListFactory>& factory)
    {
        CZorPtr<IZorUiImageList> list;
        factory->CreateImageList(list);
        return CZorPtr<IZorUiWinImageList>::Query(list);
    }

    // Taken as the fixture is built, before any test step, so tests can check that every GDI
    // object they made was given back.
    pui::GdiObjectCounts gdiAtStart_ = pui::CountGdiObjects();
};

// The first strip gives indexes 0 to 2 and the second gives 3 and 4. kIdA and kIdB take images 0
// and 1, and kIdC takes image 2 as overlay 1. From the second strip, overlay 4 takes image 3 as
// overlay 2, and 5 takes image 4. Overlays are numbered from 1 in the order they are added.
TEST_F(ImageListTest, IdsNameImagesAndOverlaysInStripOrder)
{
    const uint16_t first = RegisterStrip(7101, {kImageRed, kGreen, kBlue});
    const uint16_t second = RegisterStrip(7102, {kImageRed, kBlue});
    const CZorPtr<IZorUiImageListFactory> factory = NewFactory();
    EXPECT_EQ(factory->GetImageWidth(), kSide);
    EXPECT_EQ(factory->GetImageHeight(), kSide);
    ASSERT_TRUE(factory->AddBitmap(first, nullptr));
    EXPECT_EQ(factory->GetImageCount(), 3);
    EXPECT_TRUE(factory->MapImage(kIdA));
    EXPECT_TRUE(factory->MapImage(kIdB));
    EXPECT_TRUE(factory->AddOverlay(kIdC));
    ASSERT_TRUE(factory->AddBitmap(second, nullptr));
    EXPECT_TRUE(factory->AddOverlay(4));
    EXPECT_TRUE(factory->MapImage(5));

    const CZorPtr<IZorUiWinImageList> list = Finish(factory);
    ASSERT_TRUE(list);
    EXPECT_EQ(pui::ImageList_GetImageCount(list->GetHandle()), 5);
    EXPECT_EQ(list->GetImageIndex(kIdA), 0);
    EXPECT_EQ(list->GetImageIndex(kIdB), 1);
    EXPECT_EQ(list->GetOverlayNumber(kIdC), 1);
    EXPECT_EQ(list->GetOverlayNumber(4), 2);
    EXPECT_EQ(list->GetImageIndex(5), 4) << "the second strip starts after the first";

    // Looking up an id of the wrong kind answers 0 and traces once each time.
    ZorTraceCapture traces;
    EXPECT_EQ(list->GetImageIndex(kIdC), 0) << "an overlay id names no image";
    EXPECT_EQ(list->GetOverlayNumber(kIdA), 0);
    EXPECT_EQ(traces.Count(), 2u);

    // The factory starts afresh: a new list, its own ids.
    EXPECT_EQ(factory->GetImageCount(), 0);
    // kIdB is the first name in the new list, so it gets index 0, while the old list still answers
    // 1.
    ASSERT_TRUE(factory->AddBitmap(second, nullptr));
    EXPECT_TRUE(factory->MapImage(kIdB));
    const CZorPtr<IZorUiWinImageList> next = Finish(factory);
    ASSERT_TRUE(next);
    EXPECT_NE(next->GetHandle(), list->GetHandle());
    EXPECT_EQ(next->GetImageIndex(kIdB), 0);
    EXPECT_EQ(list->GetImageIndex(kIdB), 1) << "the first list keeps its ids";
}

// Overlays 1 to 15 are accepted under ids 101 to 115 and use images 0 to 14. The sixteenth, id
// 116, is traced twice and refused, but it still uses image 15, so kIdA lands on image 16 of the
// 17.
TEST_F(ImageListTest, SixteenthOverlayIsTracedTriedAndRefused)
{
    const uint16_t strip = RegisterStrip(7103, std::vector<pui::COLORREF>(17, kImageRed));
    const CZorPtr<IZorUiImageListFactory> factory = NewFactory(true);
    ASSERT_TRUE(factory->AddBitmap(strip, nullptr));
    for (uint64_t id = 1; id <= 15; ++id)
        ASSERT_TRUE(factory->AddOverlay(100 + id)) << id;
    ZorTraceCapture traces;
    EXPECT_FALSE(factory->AddOverlay(116));
    EXPECT_EQ(traces.Count(), 2u) << "past the last overlay, then refused";
    EXPECT_TRUE(factory->MapImage(kIdA));
    const CZorPtr<IZorUiWinImageList> list = Finish(factory);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetOverlayNumber(115), 15);
    EXPECT_EQ(list->GetImageIndex(kIdA), 16) << "the refused overlay's image was used up";
    // Cleared so that only the failed lookup's trace is counted.
    traces.Clear();
    EXPECT_EQ(list->GetOverlayNumber(116), 0);
    EXPECT_EQ(traces.Count(), 1u);
}

// The steps run in order against one factory, each with its own trace capture. Naming before any
// strip, naming id 0 and a missing bitmap id are all refused. Naming past the one-image strip
// still succeeds with a trace and gives kIdB index 1.
TEST_F(ImageListTest, MisuseIsTracedAndAnsweredSafely)
{
    const uint16_t strip = RegisterStrip(7104, {kImageRed});
    const CZorPtr<IZorUiImageListFactory> factory = NewFactory();
    struct Step {
        const char* what;
        std::function<bool()> call;
        bool answer;
        size_t traces;
    };
    const Step steps[] = {
        {"a name before any strip", [&] { return factory->MapImage(kIdA); }, false, 1},
        {"an overlay before any strip", [&] { return factory->AddOverlay(kIdC); }, false, 1},
        {"a missing bitmap", [&] { return factory->AddBitmap(7199, nullptr); }, false, 1},
        {"the strip", [&] { return factory->AddBitmap(strip, nullptr); }, true, 0},
        {"id 0", [&] { return factory->MapImage(0); }, false, 1},
        {"the strip's image", [&] { return factory->MapImage(kIdA); }, true, 0},
        {"beyond the strip: named all the same", [&] { return factory->MapImage(kIdB); }, true, 1},
    };
    for (const Step& step : steps) {
        ZorTraceCapture traces;
        EXPECT_EQ(step.call(), step.answer) << step.what;
        EXPECT_EQ(traces.Count(), step.traces) << step.what;
    }
    const CZorPtr<IZorUiWinImageList> list = Finish(factory);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetImageIndex(kIdB), 1);

    // After the hand-over the factory holds no strip, so a second CreateImageList leaves none null
    // and traces once.
    ZorTraceCapture traces;
    CZorPtr<IZorUiImageList> none;
    factory->CreateImageList(none);
    EXPECT_FALSE(none) << "no strip since the last hand-over";
    EXPECT_EQ(traces.Count(), 1u);
}

// Finish's result is a temporary released at the end of its statement, so the list behind
// handedOver goes there and later reports no images. The bitmap loaded from the resource is
// already released at the hand-over. The second strip left in the factory is released when the
// factory goes out of scope, so every GDI count matches the start.
TEST_F(ImageListTest, ListsDieWithTheObjectThatHoldsThem)
{
    const uint16_t strip = RegisterStrip(7105, {kImageRed, kGreen});
    pui::HIMAGELIST handedOver = nullptr;
    {
        const CZorPtr<IZorUiImageListFactory> factory = NewFactory();
        ASSERT_TRUE(factory->AddBitmap(strip, nullptr));
        handedOver = Finish(factory)->GetHandle();
        EXPECT_EQ(pui::CountGdiObjects().bitmaps, gdiAtStart_.bitmaps) << "the loaded strip was let go";
        ASSERT_TRUE(factory->AddBitmap(strip, nullptr));
    }
    EXPECT_EQ(pui::ImageList_GetImageCount(handedOver), 0) << "the list died with the image list object";
    EXPECT_EQ(pui::CountGdiObjects(), gdiAtStart_);
}

// Two masked lists are made from the same red and green strip. byCorner is given no colour, so the
// magenta top-left pixel is the mask. byGreen is given pure green, so green pixels are the mask.
// Drawn with ILD_TRANSPARENT over white, masked pixels show white and all others show their own
// colour.
TEST_F(ImageListTest, MaskedListsLeaveTheMaskColourTransparent)
{
    auto callback = ZorNew<CRecordingCallback>();
    const CZorPtr<IZorUiWindow> window = NewWindow(callback.Get());
    // Lets the new window handle its pending messages before anything is drawn into it.
    uitest::RunUntilIdle();
    const pui::HWND hwnd = Handle(window);
    const uint16_t strip = RegisterStrip(7106, {kImageRed, kGreen});

    const CZorPtr<IZorUiImageListFactory> byCorner = NewFactory(true);
    const CZorPtr<IZorUiImageListFactory> byGreen = NewFactory(true);
    ASSERT_TRUE(byCorner->AddBitmap(strip, nullptr));
    ASSERT_TRUE(byGreen->AddBitmap(strip, CZorUiColor::New(0.0, 1.0, 0.0).Get()));
    const CZorPtr<IZorUiWinImageList> corner = Finish(byCorner);
    const CZorPtr<IZorUiWinImageList> green = Finish(byGreen);

    const pui::HDC dc = pui::GetDC(hwnd);
    const pui::HBRUSH white = pui::CreateSolidBrush(kImageWhite);
    // A white area of 40 by 20 covers both rows of two 4-pixel images placed 10 pixels apart.
    const pui::RECT area{0, 0, 40, 20};
    pui::FillRect(dc, &area, white);
    pui::DeleteObject(white);
    // Each list's two images side by side: the corner list in the top row,
    // the green-masked list below it.
    for (int index = 0; index < 2; ++index) {
        EXPECT_TRUE(pui::ImageList_Draw(corner->GetHandle(), index, dc, index * 10, 0, pui::ILD_TRANSPARENT));
        EXPECT_TRUE(pui::ImageList_Draw(green->GetHandle(), index, dc, index * 10, 10, pui::ILD_TRANSPARENT));
    }
    pui::ReleaseDC(hwnd, dc);

    // Reads back the pixels drawn into the window.
    const uitest::Snapshot shot(hwnd);
    struct Probe {
        int x;
        int y;
        pui::COLORREF colour;
    };
    const Probe probes[] = {
        {0, 0, kImageWhite},    {1, 1, kImageRed},        {11, 1, kGreen}, // the top-left colour is the mask
        {0, 10, kMagenta}, {1, 11, kImageRed},       {11, 11, kImageWhite}, // green is the mask
    };
    for (const Probe& probe : probes)
        EXPECT_EQ(shot.Pixel(probe.x, probe.y), probe.colour) << probe.x << "," << probe.y;
    window->Destroy();
    // Lets the destroyed window's messages be handled before the test ends.
    uitest::RunUntilIdle();
}

} // namespace
