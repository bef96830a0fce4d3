/*
 * Checks image lists against one 48 x 16 strip of three images that LoadStrip paints from Opaque
 * and Body, so the same two functions both build the pixels and predict them. Each drawing test
 * fills a window with the ground colour through DrawOnGround, draws into it and compares the
 * snapshot's pixels with that prediction: transparent pixels must show the ground, opaque ones
 * their image's colour. The tests cover masked adding, overlays, how a strip is cut at other
 * widths and with other mask choices, and the calls the list refuses.
 */
#include "platform/ui/Drawing.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/tests/TestBitmaps.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <ostream>
#include <utility>

namespace zor::platform::ui::tests {
namespace {

using ImageListTest = UiTest;

constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kGround = RGB(90, 90, 90);
constexpr COLORREF kImageRed = RGB(220, 30, 30);
constexpr COLORREF kGreen = RGB(30, 180, 60);
constexpr COLORREF kImageBlue = RGB(20, 40, 230);
constexpr std::uint32_t kStrip = 41101;

// Three 16 x 16 images in a strip 48 wide, magenta where transparent:
// 0: red but for a magenta band two pixels wide along its top and left;
// 1: green likewise;
// 2: blue in its lower right quarter only (the overlay).
bool Opaque(int image, int x, int y)
{
    // For image 2 only x and y from 8 to 15 are opaque; for images 0 and 1 everything from 2 on is
    // opaque, so in image 0 the point (1, 5) is transparent and (2, 2) is red.
    return image == 2 ? x >= 8 && y >= 8 : x >= 2 && y >= 2;
}

COLORREF Body(int image)
{
    return image == 0 ? kImageRed : image == 1 ? kGreen : kImageBlue;
}

HBITMAP LoadStrip()
{
    return LoadTestBitmap(kStrip, 48, 16, false,
                          [](int x, int y) { return Opaque(x / 16, x % 16, y) ? Body(x / 16) : kMagenta; });
}

// Draws on a window of ground colour and answers what it shows.
template <class Draw>
testing::Snapshot DrawOnGround(HWND window, Draw draw)
{
    // Pending messages run first, so the window handles them before the fill rather than after the
    // drawing that the snapshot reads.
    testing::RunUntilIdle();
    const HDC dc = GetDC(window);
    const HBRUSH ground = CreateSolidBrush(kGround);
    const RECT all{0, 0, 200, 200};
    // The fill comes before the XOR mix mode is set, so the ground is plain kGround.
    FillRect(dc, &all, ground);
    DeleteObject(ground);
    // Drawing images ignores the mix mode.
    SetROP2(dc, R2_XORPEN);
    draw(dc);
    ReleaseDC(window, dc);
    return testing::Snapshot(window);
}

TEST_F(ImageListTest, MaskedStripGivesImagesWhoseMaskColourStaysTransparent)
{
    const HBITMAP strip = LoadStrip();
    ASSERT_NE(strip, nullptr);
    const HIMAGELIST list = ImageList_Create(16, 16, ILC_COLORDDB | ILC_MASK, 0, 0);
    ASSERT_NE(list, nullptr);
    // CLR_DEFAULT takes the mask colour from the strip's top-left pixel, which is magenta; the
    // first add answers index 0, and the 48-wide strip yields 3 images.
    EXPECT_EQ(ImageList_AddMasked(list, strip, CLR_DEFAULT), 0);
    EXPECT_EQ(ImageList_GetImageCount(list), 3);

    const HWND window = TopLevel(0, 0, 100, 40);
    const auto shot = DrawOnGround(window, [&](HDC dc) {
        for (int image = 0; image < 3; ++image)
            EXPECT_TRUE(ImageList_Draw(list, image, dc, 4 + image * 20, 10, ILD_NORMAL));
    });
    // Image i sits at x = 4 + 20 i, y = 10, so image 1 spans columns 24 to 39 and the gaps between
    // images stay ground.
    for (int image = 0; image < 3; ++image)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(shot.Pixel(4 + image * 20 + x, 10 + y), Opaque(image, x, y) ? Body(image) : kGround)
                    << image << ": " << x << "," << y;
    // Exactly the 16 x 16 block.
    EXPECT_EQ(shot.Pixel(20, 25), kGround);
    // Image 0 covers x 4 to 19 and y 10 to 25: (20, 25) lies just right of its last row and (19,
    // 26) just below its last column.
    EXPECT_EQ(shot.Pixel(19, 26), kGround);

    // A second strip goes after the first.
    EXPECT_EQ(ImageList_AddMasked(list, strip, CLR_DEFAULT), 3);
    // The second add answered 3, the index after the first three images, and the count doubles to
    // 6.
    EXPECT_EQ(ImageList_GetImageCount(list), 6);
    EXPECT_TRUE(ImageList_Destroy(list));
    DeleteObject(strip);
}

TEST_F(ImageListTest, OverlayCoversTheBaseWhereItIsOpaque)
{
    const HBITMAP strip = LoadStrip();
    const HIMAGELIST list = ImageList_Create(16, 16, ILC_COLORDDB | ILC_MASK, 0, 0);
    ASSERT_EQ(ImageList_AddMasked(list, strip, CLR_DEFAULT), 0);
    // Image 2 becomes overlay 1; INDEXTOOVERLAYMASK(1) below picks it while drawing image 0.
    ASSERT_TRUE(ImageList_SetOverlayImage(list, 2, 1));

    const HWND window = TopLevel(0, 0, 100, 40);
    const auto shot = DrawOnGround(window, [&](HDC dc) {
        EXPECT_TRUE(ImageList_Draw(list, 0, dc, 0, 0, ILD_NORMAL | INDEXTOOVERLAYMASK(1)));
        // An overlay number with no image draws the base alone.
        EXPECT_TRUE(ImageList_Draw(list, 1, dc, 20, 0, ILD_NORMAL | INDEXTOOVERLAYMASK(2)));
    });
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // At (10, 10) blue covers red, at (5, 5) red shows, and at (0, 0) both images are
            // transparent, so the ground shows.
            const COLORREF expected = Opaque(2, x, y) ? kImageBlue : Opaque(0, x, y) ? kImageRed : kGround;
            ASSERT_EQ(shot.Pixel(x, y), expected) << x << "," << y;
        }
    // (32, 12) is column 12, row 12 of image 1, inside the overlay's opaque quarter, so green
    // there shows that no overlay was drawn.
    EXPECT_EQ(shot.Pixel(20 + 12, 12), kGreen);
    ImageList_Destroy(list);
    DeleteObject(strip);
}

// One way of filling a list from the strip, together with what the first image must then show at
// two points.
struct AddCase {
    const char* name;
    int width;
    UINT flags;
    COLORREF maskColor; // CLR_INVALID: ImageList_Add without a mask
    int count;
    COLORREF atTopLeft;  // what the first image shows at (0, 0)
    COLORREF atBody;     // and at (5, 5)
};

void PrintTo(const AddCase& added, std::ostream* out)
{
    *out << added.name;
}

class ImageListAdding : public UiTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(ImageListAdding, StripIsCutIntoImagesOfTheListsWidth)
{
    const AddCase& added = GetParam();
    const HBITMAP strip = LoadStrip();
    const HIMAGELIST list = ImageList_Create(added.width, 16, added.flags, 0, 0);
    ASSERT_NE(list, nullptr);
    const int first = added.maskColor == CLR_INVALID ? ImageList_Add(list, strip, nullptr)
                                                     : ImageList_AddMasked(list, strip, added.maskColor);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(ImageList_GetImageCount(list), added.count);
    const HWND window = TopLevel(0, 0, 100, 40);
    const auto shot = DrawOnGround(window, [&](HDC dc) { EXPECT_TRUE(ImageList_Draw(list, 0, dc, 0, 0, ILD_NORMAL)); });
    EXPECT_EQ(shot.Pixel(0, 0), added.atTopLeft);
    EXPECT_EQ(shot.Pixel(5, 5), added.atBody);
    // Columns beyond the last whole image are left out.
    EXPECT_EQ(shot.Pixel(added.width, 5), kGround);
    ImageList_Destroy(list);
    DeleteObject(strip);
}

// TopLeftMask turns magenta transparent. NamedMaskColour masks red, so the magenta band shows and
// the red body lets the ground through. Without ILC_MASK, or through ImageList_Add with no mask,
// magenta is drawn. At width 32 the 48-wide strip gives one image and its last 16 columns are
// dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageListAdding,
    ::testing::Values(AddCase{"TopLeftMask", 16, ILC_COLORDDB | ILC_MASK, CLR_DEFAULT, 3, kGround, kImageRed},
                      AddCase{"NamedMaskColour", 16, ILC_COLORDDB | ILC_MASK, kImageRed, 3, kMagenta, kGround},
                      AddCase{"UnmaskedListDrawsEveryPixel", 16, ILC_COLORDDB, CLR_DEFAULT, 3, kMagenta, kImageRed},
                      AddCase{"AddWithoutMask", 16, ILC_COLORDDB | ILC_MASK, CLR_INVALID, 3, kMagenta, kImageRed},
                      AddCase{"WiderImages", 32, ILC_COLORDDB | ILC_MASK, CLR_DEFAULT, 1, kGround, kImageRed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageListTest, RefusesWhatItCannotDo)
{
    // A zero width or a negative height yields no list.
    EXPECT_EQ(ImageList_Create(0, 16, ILC_MASK, 0, 0), nullptr);
    EXPECT_EQ(ImageList_Create(16, -1, ILC_MASK, 0, 0), nullptr);

    const HBITMAP strip = LoadStrip();
    const HIMAGELIST wide = ImageList_Create(64, 16, ILC_MASK, 0, 0);
    EXPECT_EQ(ImageList_AddMasked(wide, strip, CLR_DEFAULT), -1) << "a strip narrower than one image";
    EXPECT_EQ(ImageList_GetImageCount(wide), 0);
    EXPECT_TRUE(ImageList_Destroy(wide));

    const HIMAGELIST list = ImageList_Create(16, 16, ILC_MASK, 0, 0);
    EXPECT_EQ(ImageList_Add(list, nullptr, nullptr), -1);
    ASSERT_EQ(ImageList_AddMasked(list, strip, CLR_DEFAULT), 0);
    // Overlay numbers 0 and 16 are refused, and so are image 3 and image -1, which lie outside
    // images 0 to 2; image 2 as overlay 15 is accepted.
    for (const auto& [image, overlay] : {std::pair{0, 0}, std::pair{0, 16}, std::pair{3, 1}, std::pair{-1, 1}})
        EXPECT_FALSE(ImageList_SetOverlayImage(list, image, overlay)) << image << " as " << overlay;
    EXPECT_TRUE(ImageList_SetOverlayImage(list, 2, 15));

    const HWND window = TopLevel(0, 0, 40, 40);
    const HDC dc = GetDC(window);
    EXPECT_FALSE(ImageList_Draw(list, 3, dc, 0, 0, ILD_NORMAL));
    EXPECT_FALSE(ImageList_Draw(list, -1, dc, 0, 0, ILD_NORMAL));
    EXPECT_FALSE(ImageList_Draw(list, 0, nullptr, 0, 0, ILD_NORMAL));
    ReleaseDC(window, dc);

    // After the first destroy, a second destroy fails, the count reads 0 and adding is refused.
    EXPECT_TRUE(ImageList_Destroy(list));
    EXPECT_FALSE(ImageList_Destroy(list));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    EXPECT_EQ(ImageList_AddMasked(list, strip, CLR_DEFAULT), -1);
    DeleteObject(strip);
}

} // namespace
} // namespace zor::platform::ui::tests
