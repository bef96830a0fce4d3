// Bitmap resources that UI tests draw with.
#pragma once

#include "platform/ui/Gdi.h"
#include "platform/ui/Resource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace zor::platform::ui::tests {

// Registers the bitmap under the id with the program's module the first time
// and loads it; `pixel` gives 0x00BBGGRR, or 0 and 1 for a monochrome one.
inline HBITMAP LoadTestBitmap(std::uint32_t id, int width, int height, bool monochrome,
                              const std::function<std::uint32_t(int x, int y)>& pixel)
{
    const HINSTANCE module = GetModuleHandleW(nullptr);
    if (!FindResourceData(module, ResourceKind::Bitmap, id)) {
        auto bitmap = std::make_shared<BitmapResource>();
        bitmap->width = width;
        bitmap->height = height;
        bitmap->monochrome = monochrome;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                bitmap->pixels.push_back(pixel(x, y));
        EXPECT_TRUE(AddResource(module, ResourceKind::Bitmap, id, bitmap));
    }
    return LoadBitmapW(module, MAKEINTRESOURCEW(static_cast<std::uint16_t>(id)));
}

} // namespace zor::platform::ui::tests
