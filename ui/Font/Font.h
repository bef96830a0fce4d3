// CZorUiFont, the framework's font object over a window-layer font, and
// XZorUiFont, which makes fonts from a description, hands out the stock fixed
// font and describes the font selected into a device context.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"
#include "platform/ui/Text.h"
#include "ui/Font/FontInterfaces.h"

#include <cstdint>

// What XZorUiFont::Create makes a font from.
struct ZorUiFontDescription {
    // Null asks for the layer's default face.
    CZorPtr<IZorString> face;
    // Character height in pixels.
    int32_t height = 0;
    bool underline = false;
    bool italic = false;
    // Multiplies the normal weight 400; 0 leaves the weight to the layer.
    double weightFactor = 0.0;
};

class CZorUiFont final : public CZorBaseImpl<CZorObject, IZorUiFont, IZorUiWinFont> {
public:
    static constexpr uint64_t kClassId = 0x60292f223acbd2a9;

    // An owned handle is deleted with the object; stock fonts and fonts that
    // a window owns are not. A null description leaves it unknown.
    CZorUiFont(zor::platform::ui::HFONT handle, bool owned, const zor::platform::ui::LOGFONTW* description) noexcept;

    zor::platform::ui::HFONT GetHandle() override { return handle_; }
    bool GetLogFont(zor::platform::ui::LOGFONTW* out) override;
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorUiFont() override;

    zor::platform::ui::HFONT handle_ = nullptr;
    bool owned_ = false;
    zor::platform::ui::LOGFONTW description_;
    bool known_ = false;
};

struct XZorUiFont {
    // A new owned font; null with a trace when the layer refuses it.
    static void Create(const ZorUiFontDescription& description, CZorPtr<IZorUiFont>& out);
    // Makes an owned font from a full description; null with a trace on failure.
    static void CreateOwned(const zor::platform::ui::LOGFONTW& description, CZorPtr<IZorUiFont>& out);
    // The layer's stock fixed font, not owned, described as a screen context
    // draws it; null with a trace when there is none.
    static void GetStockFixedFont(CZorPtr<IZorUiFont>& out);
    // Describes the font selected into the context from its face and text
    // metrics (the height is the cell height); everything else is 0. False
    // when either cannot be read, out then untouched.
    static bool ReadLogFont(zor::platform::ui::HDC dc, zor::platform::ui::LOGFONTW* out);
    // Selects the font into the context just long enough to describe it.
    static bool DescribeFont(zor::platform::ui::HDC dc, zor::platform::ui::HFONT font,
                             zor::platform::ui::LOGFONTW* out);
};
