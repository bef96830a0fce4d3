// Image lists whose images and overlay images are named by 64-bit ids, and
// the factory that builds them from bitmap strips.
#pragma once

#include "core/common/Object/Interfaces.h"
#include "core/common/Object/Ptr.h"
#include "numerics/Geometry/GraphicalFunction/Color.h"
#include "platform/ui/ImageList.h"

#include <cstdint>

struct IZorUiImageList : IZorBase {
    ZOR_INTERFACE(IZorUiImageList, IZorBase, 0x8a29286cea394681)
};

struct IZorUiWinImageList : IZorBase {
    ZOR_INTERFACE(IZorUiWinImageList, IZorBase, 0x1f3c4a83ddd5fcfb)

    virtual zor::platform::ui::HIMAGELIST GetHandle() = 0;
    // 0, with a trace, for an id that names no image.
    virtual int64_t GetImageIndex(uint64_t imageId) = 0;
    // 0, with a trace, for an id that names no overlay.
    virtual int64_t GetOverlayNumber(uint64_t overlayId) = 0;
};

// Bitmap strips go in one after another; each image of a strip is then
// named, in strip order, by MapImage, or made the next overlay by AddOverlay.
struct IZorUiImageListFactory : IZorBase {
    ZOR_INTERFACE(IZorUiImageListFactory, IZorBase, 0x4233a9a3b50b2430)

    virtual int64_t GetImageWidth() = 0;
    virtual int64_t GetImageCount() = 0;
    // Appends the strip of the UI session's bitmap resource; in a masked list
    // pixels of the mask colour are transparent, or without one those of the
    // colour of the strip's top-left pixel.
    virtual bool AddBitmap(uint64_t resourceId, IZorUiColor* maskColor) = 0;
    // Names the next image.
    virtual bool MapImage(uint64_t imageId) = 0;
    // Makes the next image the next overlay (numbers 1 to 15).
    virtual bool AddOverlay(uint64_t overlayId) = 0;
    // Hands the list over and starts the factory afresh; null, with a trace,
    // when no strip was added.
    virtual void CreateImageList(CZorPtr<IZorUiImageList>& out) = 0;
    virtual int64_t GetImageHeight() = 0;
};
