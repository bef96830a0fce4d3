/*
 * Keeps image lists in a map of their own keyed by handle, each with a fixed cell size and a
 * vector of ARGB images in which alpha 0 marks transparency. ImageList_Add and ImageList_AddMasked
 * both cut a bitmap strip into cells through AddStrip and differ only in the test that decides
 * which pixels are transparent. The pixels are copied, so the source bitmap can be deleted after
 * an add. Overlay slots 1 to 15 name image indices; ComposedImage lays the chosen overlay over an
 * image, and ImageList_Draw passes the result to PutImage on a DC.
 */
#include "platform/ui/ImageList.h"

#include "platform/ui/Internal/GdiObjects.h"
#include "platform/ui/Internal/ImageLists.h"
#include "platform/ui/Internal/Surface.h"
#include "platform/ui/Internal/UiState.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <functional>
#include <unordered_map>
#include <vector>

namespace zor::platform::ui {
namespace {

using internal::HandleValue;

struct ImageListObject {
    int width = 0;
    int height = 0;
    bool masked = false;
    std::vector<QImage> images; // ARGB32, alpha 0 where transparent
    // Indexed by overlay slot, with -1 meaning none; slot 0 is never set.
    std::array<int, 16> overlays{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

// UI thread only, as every GDI object.
std::unordered_map<std::uint64_t, ImageListObject>& Lists()
{
    static std::unordered_map<std::uint64_t, ImageListObject> lists;
    return lists;
}

ImageListObject* FindList(HIMAGELIST list)
{
    const auto found = Lists().find(HandleValue(list));
    return found == Lists().end() ? nullptr : &found->second;
}

// Null for an unknown handle, a non-bitmap or an empty image.
const QImage* StripOf(HBITMAP bitmap)
{
    const auto* object = internal::FindObject<internal::BitmapObject>(bitmap);
    return object && object->image && !object->image->isNull() ? object->image.get() : nullptr;
}

// Cuts the strip into images of the list's width; `transparent` tells, for a
// masked list, which strip pixels the images leave out.
int AddStrip(HIMAGELIST handle, HBITMAP bitmap, const std::function<bool(int x, int y, QRgb pixel)>& transparent)
{
    ImageListObject* list = FindList(handle);
    const QImage* strip = StripOf(bitmap);
    if (!list || !strip || strip->width() < list->width)
        return -1;
    const int first = static_cast<int>(list->images.size());
    for (int left = 0; left + list->width <= strip->width(); left += list->width) {
        // Rows below a strip lower than the list's images stay black.
        QImage image(list->width, list->height, QImage::Format_ARGB32);
        image.fill(qRgb(0, 0, 0));
        for (int y = 0; y < std::min(list->height, strip->height()); ++y)
            for (int x = 0; x < list->width; ++x) {
                // Alpha is forced to opaque, so only the transparency test can clear a pixel.
                const QRgb pixel = strip->pixel(left + x, y) | 0xFF000000;
                image.setPixel(x, y, list->masked && transparent(left + x, y, pixel) ? qRgba(0, 0, 0, 0) : pixel);
            }
        list->images.push_back(std::move(image));
    }
    return first;
}

} // namespace

namespace internal {

// Wraps one image as a masked list of its own size; its own alpha carries over as the
// transparency.
HIMAGELIST ImageListOfImage(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    const HIMAGELIST handle = ImageList_Create(image.width(), image.height(), ILC_MASK, 1, 0);
    // The list was just created with a positive size, so FindList finds it.
    FindList(handle)->images.push_back(image.convertToFormat(QImage::Format_ARGB32));
    return handle;
}

QImage ComposedImage(HIMAGELIST handle, int index, UINT style)
{
    const ImageListObject* list = FindList(handle);
    if (!list || index < 0 || index >= static_cast<int>(list->images.size()))
        return QImage();
    QImage composed = list->images[static_cast<std::size_t>(index)];
    // The overlay number sits in bits 8 to 11 of style; for example, 0x200 selects slot 2.
    const int overlay = static_cast<int>((style & ILD_OVERLAYMASK) >> 8);
    if (const int over = overlay ? list->overlays[static_cast<std::size_t>(overlay)] : -1; over >= 0) {
        const QImage& top = list->images[static_cast<std::size_t>(over)];
        // Only the overlay's non-transparent pixels replace those of the copy; both images are
        // cells of one list, so they share a size.
        for (int y = 0; y < composed.height(); ++y)
            for (int x = 0; x < composed.width(); ++x)
                if (qAlpha(top.pixel(x, y)))
                    composed.setPixel(x, y, top.pixel(x, y));
    }
    return composed;
}

} // namespace internal

HIMAGELIST ImageList_Create(int width, int height, UINT flags, int, int)
{
    // Of the flags only ILC_MASK is read, and the growth counts are ignored.
    if (width <= 0 || height <= 0)
        return nullptr;
    const auto handle = internal::NewHandle<HIMAGELIST>();
    ImageListObject list;
    list.width = width;
    list.height = height;
    list.masked = (flags & ILC_MASK) != 0;
    Lists().emplace(HandleValue(handle), std::move(list));
    return handle;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask)
{
    const QImage* maskStrip = mask ? StripOf(mask) : nullptr;
    // A mask handle that is not a usable bitmap fails the add. Without a mask every pixel stays
    // opaque; with one, mask pixels of grey 128 or more are transparent, and pixels past the
    // mask's edge stay opaque.
    if (mask && !maskStrip)
        return -1;
    return AddStrip(list, image, [maskStrip](int x, int y, QRgb) {
        return maskStrip && x < maskStrip->width() && y < maskStrip->height() && qGray(maskStrip->pixel(x, y)) >= 128;
    });
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor)
{
    const QImage* strip = StripOf(image);
    if (!strip)
        return -1;
    // CLR_DEFAULT takes the strip's top-left pixel as the key colour; the match must be exact, and
    // both sides are opaque.
    const QRgb mask = maskColor == CLR_DEFAULT
                          ? strip->pixel(0, 0) | 0xFF000000
                          : qRgb(GetRValue(maskColor), GetGValue(maskColor), GetBValue(maskColor));
    return AddStrip(list, image, [mask](int, int, QRgb pixel) { return pixel == mask; });
}

int ImageList_GetImageCount(HIMAGELIST list)
{
    const ImageListObject* found = FindList(list);
    return found ? static_cast<int>(found->images.size()) : 0;
}

BOOL ImageList_SetOverlayImage(HIMAGELIST list, int image, int overlay)
{
    ImageListObject* found = FindList(list);
    // Overlay slots run from 1 to 15, and the image must already be in the list.
    if (!found || overlay < 1 || overlay > 15 || image < 0 || image >= static_cast<int>(found->images.size()))
        return FALSE;
    found->overlays[static_cast<std::size_t>(overlay)] = image;
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style)
{
    const QImage image = internal::ComposedImage(list, index, style);
    if (image.isNull())
        return FALSE;
    return internal::PutImage(dc, x, y, image);
}

BOOL ImageList_Destroy(HIMAGELIST list)
{
    // erase answers how many entries it removed, so an unknown handle gives FALSE.
    return Lists().erase(HandleValue(list)) ? TRUE : FALSE;
}

} // namespace zor::platform::ui
