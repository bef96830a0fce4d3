/*
 * Builds image lists strip by strip: the first AddBitmap makes the list through EnsureList, and
 * each strip's images are then named in order, by MapImage, which records id to index, or by
 * AddOverlay, which records id to overlay number. nextIndex_ is the list index of the next image
 * to name and overlayCount_ the last overlay number given. CreateImageList moves the handle and
 * both maps into a CZorUiWinImageList, whose lookups answer GetImageIndex and GetOverlayNumber,
 * and leaves the factory empty for the next list.
 */
#include "ui/Image/ImageList.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Map/IntegerMap.h"
#include "core/common/Values/Integers.h"
#include "platform/ui/Resource.h"
#include "ui/Image/Color.h"
#include "ui/Session/WinSession.h"
#include "ui/WinMain/WinMain.h"

#include <cstdint>
#include <limits>

namespace pui = zor::platform::ui;

namespace {

constexpr int64_t kDefaultImageSize = 16;
constexpr int64_t kLastOverlay = 15;

// A zero size means the default 16; a negative size is kept and later stops EnsureList from making
// a list.
int64_t SizeOrDefault(int64_t size) { return size == 0 ? kDefaultImageSize : size; }

// The number stored under the id, or 0 with a trace.
int64_t Lookup(IZorIntegerMap* map, uint64_t id)
{
    CZorPtr<IZorBase> value;
    bool found = false;
    if (map)
        map->Get(value, id, &found);
    // A missing id leaves value null and a non-integer value fails the query; both end in the
    // trace and 0.
    const auto number = CZorPtr<IZorInteger>::Query(value);
    if (!number) {
        ZOR_TRACE();
        return 0;
    }
    return number->GetValue();
}

void Record(IZorIntegerMapV* map, uint64_t id, int64_t number)
{
    // The number is boxed as an integer object, the form Lookup queries for.
    const CZorPtr<IZorInteger> box = ZorNew<CZorInteger>(number);
    map->Set(id, box.Get());
}

} // namespace

CZorUiWinImageList::CZorUiWinImageList(IZorIntegerMap* images, IZorIntegerMap* overlays, pui::HIMAGELIST list) noexcept
    : list_(list)
{
    images_.Assign(images);
    overlays_.Assign(overlays);
}

CZorUiWinImageList::~CZorUiWinImageList()
{
    // A failed destroy is only traced; the handle is not used again.
    if (list_ && !pui::ImageList_Destroy(list_))
        ZOR_TRACE();
}

int64_t CZorUiWinImageList::GetImageIndex(uint64_t imageId) { return Lookup(images_.Get(), imageId); }

int64_t CZorUiWinImageList::GetOverlayNumber(uint64_t overlayId) { return Lookup(overlays_.Get(), overlayId); }

void CZorUiImageListFactory::Create(const ZorUiImageListParams& params, CZorPtr<IZorUiImageListFactory>& out)
{
    out = ZorNew<CZorUiImageListFactory>(params);
}

CZorUiImageListFactory::CZorUiImageListFactory(const ZorUiImageListParams& params)
    : images_(ZorNew<CZorIntegerMapV>()), overlays_(ZorNew<CZorIntegerMapV>()),
      width_(SizeOrDefault(params.imageWidth)), height_(SizeOrDefault(params.imageHeight)), masked_(params.masked)
{
}

CZorUiImageListFactory::~CZorUiImageListFactory()
{
    // A list never handed over dies with its factory.
    if (list_ && !pui::ImageList_Destroy(list_))
        ZOR_TRACE();
}

int64_t CZorUiImageListFactory::GetImageCount()
{
    const int count = pui::ImageList_GetImageCount(list_);
    if (count < 0) {
        ZOR_TRACE();
        return 0;
    }
    return count;
}

bool CZorUiImageListFactory::EnsureList()
{
    if (list_)
        return true;
    // Without a list nothing can have been named, so a nonzero next index is traced;
    // CreateImageList resets it to 0.
    if (nextIndex_ != 0)
        ZOR_TRACE();
    constexpr int64_t kLargest = std::numeric_limits<int>::max();
    // Both sizes must be positive and fit an int before the casts; otherwise list_ stays null and
    // the call fails.
    if (width_ > 0 && width_ <= kLargest && height_ > 0 && height_ <= kLargest)
        list_ = pui::ImageList_Create(static_cast<int>(width_), static_cast<int>(height_),
                                      pui::ILC_COLORDDB | (masked_ ? pui::ILC_MASK : 0), 0, 0);
    if (!list_)
        ZOR_TRACE();
    return list_ != nullptr;
}

bool CZorUiImageListFactory::AddBitmap(uint64_t resourceId, IZorUiColor* maskColor)
{
    if (!EnsureList())
        return false;
    const CZorPtr<IZorUiWinSession> session = ZorUiGetWinSession();
    const pui::HBITMAP strip =
        session ? pui::LoadBitmapW(session->GetInstance(), pui::MAKEINTRESOURCEW(static_cast<uint16_t>(resourceId)))
                : nullptr;
    if (!strip) {
        ZOR_TRACE();
        return false;
    }
    // first is the list index the strip's first image received, or negative on failure.
    const int first = masked_ ? pui::ImageList_AddMasked(list_, strip, maskColor ? ZorUiWinColor(maskColor)
                                                                                 : pui::CLR_DEFAULT)
                              : pui::ImageList_Add(list_, strip, nullptr);
    // The list keeps copies of the images.
    pui::DeleteObject(strip);
    if (first < 0) {
        ZOR_TRACE();
        return false;
    }
    // Names follow strip order: if a four-image strip filled indices 0 to 3 and two were named
    // (next index 2), the next strip starts at 4 and images 2 and 3 stay unnamed; a next index
    // beyond the new first means more names than images and is traced.
    if (first < nextIndex_)
        ZOR_TRACE();
    nextIndex_ = first;
    return true;
}

bool CZorUiImageListFactory::MapImage(uint64_t imageId)
{
    if (!list_ || imageId == 0) {
        ZOR_TRACE();
        return false;
    }
    // Naming past the list's end is traced but still recorded.
    if (nextIndex_ >= GetImageCount())
        ZOR_TRACE();
    Record(images_.Get(), imageId, nextIndex_);
    ++nextIndex_;
    return true;
}

bool CZorUiImageListFactory::AddOverlay(uint64_t overlayId)
{
    if (!list_) {
        ZOR_TRACE();
        return false;
    }
    // Overlay numbers start at 1: the first AddOverlay gives 1, and a sixteenth, past
    // kLastOverlay, is traced.
    ++overlayCount_;
    if (overlayCount_ > kLastOverlay)
        ZOR_TRACE();
    const bool made = nextIndex_ <= std::numeric_limits<int>::max() &&
                      pui::ImageList_SetOverlayImage(list_, static_cast<int>(nextIndex_), static_cast<int>(overlayCount_));
    // The image is used up either way, so that later ids keep to strip order.
    ++nextIndex_;
    if (!made) {
        ZOR_TRACE();
        // Only the overlay number is rolled back; the image stays used, as the step above
        // requires.
        --overlayCount_;
        return false;
    }
    Record(overlays_.Get(), overlayId, overlayCount_);
    return true;
}

void CZorUiImageListFactory::CreateImageList(CZorPtr<IZorUiImageList>& out)
{
    out.Reset();
    if (!list_) {
        ZOR_TRACE();
        return;
    }
    out = ZorNew<CZorUiWinImageList>(images_.Get(), overlays_.Get(), list_);
    // The list now belongs to the image list object, so clearing list_ keeps this factory's
    // destructor from destroying it, and fresh maps keep later names out of the handed-over list;
    // width, height and masking stay as they were.
    list_ = nullptr;
    images_ = ZorNew<CZorIntegerMapV>();
    overlays_ = ZorNew<CZorIntegerMapV>();
    nextIndex_ = 0;
    overlayCount_ = 0;
}
