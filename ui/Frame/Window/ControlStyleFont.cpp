/*
 * Gives controls with ids from 61000 to 65099 a font derived from their window's font. The id's
 * sub-range chooses a weight code and scale, or a monospaced family at the same size. The style
 * font is built from that record and set on the control.
 */
#include "ui/Frame/Window/ControlStyleFont.h"

#include "core/common/Object/Tracer.h"
#include "ui/Font/StyleFont.h"

namespace {

constexpr uint64_t kFirstStyledId = 61000;
constexpr uint64_t kLastStyledId = 65099;

// False for the ids of the range that name no style.
bool StyleOfId(uint64_t id, ZorUiStyleFontRecord& style)
{
    // Example: id 62500 gets weight code 2 at scale 1.4. Ids 64000 to 64999 and 65099 name no
    // style and are traced.
    style.widthFactor = 1.0;
    if (id < 62000) {
        style.weightCode = 3;
        style.scale = 1.5;
    } else if (id < 63000) {
        style.weightCode = 2;
        style.scale = 1.4;
    } else if (id < 64000) {
        style.weightCode = 1;
        style.scale = 1.2;
    } else if (id >= 65000 && id <= 65098) {
        style.family = ZorUiFontFamilyMonospace;
        style.scale = 1.0;
    } else {
        return false;
    }
    return true;
}

} // namespace

void ZorUiApplyControlStyleFont(IZorUiFrame* window, uint64_t id, IZorUiFrame* control)
{
    // Ids outside the range return quietly, without a trace.
    if (id < kFirstStyledId || id > kLastStyledId)
        return;
    ZorUiStyleFontRecord style;
    if (!control || !window || !StyleOfId(id, style)) {
        ZOR_TRACE();
        return;
    }
    // The window's font is the base that the style scales or changes in family.
    window->GetFont(style.baseFont);
    if (!style.baseFont) {
        ZOR_TRACE();
        return;
    }
    CZorPtr<IZorUiFont> font;
    ZorUiCreateStyleFont(style, font);
    if (!font) {
        ZOR_TRACE();
        return;
    }
    control->SetFont(font.Get());
}
