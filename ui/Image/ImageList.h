// CZorUiImageListFactory, which builds image lists from bitmap strips, and
// CZorUiWinImageList, the list it hands out.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Sets/Map/IntegerMapInterfaces.h"
#include "ui/Image/ImageListInterfaces.h"

// Read once by the factory's constructor, which copies each value into its own fields.
struct ZorUiImageListParams {
    // Pixels; 0 means 16.
    int64_t imageWidth = 0;
    int64_t imageHeight = 0;
    // Images with transparent pixels.
    bool masked = false;
};

// The finished list: it owns the handle, and the maps it was given translate ids into indices and
// overlay numbers.
class CZorUiWinImageList final : public CZorBaseImpl<CZorObject, IZorUiImageList, IZorUiWinImageList> {
public:
    static constexpr uint64_t kClassId = 0xbbb2f2419c6020ae;

    // Takes over the list, which dies with the object.
    CZorUiWinImageList(IZorIntegerMap* images, IZorIntegerMap* overlays, zor::platform::ui::HIMAGELIST list) noexcept;

    zor::platform::ui::HIMAGELIST GetHandle() override { return list_; }
    int64_t GetImageIndex(uint64_t imageId) override;
    int64_t GetOverlayNumber(uint64_t overlayId) override;
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorUiWinImageList() override;

    // Image id to list index, as MapImage recorded it.
    CZorPtr<IZorIntegerMap> images_;
    // Overlay id to overlay number, as AddOverlay recorded it.
    CZorPtr<IZorIntegerMap> overlays_;
    zor::platform::ui::HIMAGELIST list_ = nullptr;
};

class CZorUiImageListFactory final : public CZorBaseImpl<CZorObject, IZorUiImageListFactory> {
public:
    static constexpr uint64_t kClassId = 0x82d12f0296f3f544;

    static void Create(const ZorUiImageListParams& params, CZorPtr<IZorUiImageListFactory>& out);

    explicit CZorUiImageListFactory(const ZorUiImageListParams& params);

    int64_t GetImageWidth() override { return width_; }
    int64_t GetImageCount() override;
    bool AddBitmap(uint64_t resourceId, IZorUiColor* maskColor) override;
    bool MapImage(uint64_t imageId) override;
    bool AddOverlay(uint64_t overlayId) override;
    void CreateImageList(CZorPtr<IZorUiImageList>& out) override;
    int64_t GetImageHeight() override { return height_; }
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorUiImageListFactory() override;

    bool EnsureList();

    CZorPtr<IZorIntegerMapV> images_;
    CZorPtr<IZorIntegerMapV> overlays_;
    // Overwritten by the constructor, which turns a zero parameter into 16.
    int64_t width_ = 16;
    int64_t height_ = 16;
    // The last overlay number given, 0 before any.
    int64_t overlayCount_ = 0;
    // List index of the next image that MapImage or AddOverlay takes.
    int64_t nextIndex_ = 0;
    // Null until the first AddBitmap and again after each CreateImageList; owned by the factory
    // until handed over.
    zor::platform::ui::HIMAGELIST list_ = nullptr;
    bool masked_ = false;
};
