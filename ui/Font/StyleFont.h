// ZorUiCreateStyleFont: a font derived from a base font by a style (family,
// weight, scale), as headings and monospaced fields use.
#pragma once

#include "core/common/Object/Ptr.h"
#include "ui/Font/FontInterfaces.h"

#include <cstdint>

inline constexpr int32_t ZorUiFontFamilyKeep = 0;
inline constexpr int32_t ZorUiFontFamilyMonospace = 1;
inline constexpr int32_t ZorUiFontFamilyProportional = 2;
inline constexpr int32_t ZorUiFontFamilySwiss = 3;

struct ZorUiStyleFontRecord {
    int32_t family = ZorUiFontFamilyKeep;
    // 0 keeps the base weight; 1 weight 400, 2 weight 300, 3 weight 500,
    // 5 weight 700.
    int32_t weightCode = 0;
    // Null starts from the default font of the display scale.
    CZorPtr<IZorUiFont> baseFont;
    // Multiplies the height, and the width when there is a width factor.
    double scale = 1.0;
    // 0 keeps the base width.
    double widthFactor = 0.0;
    // Sets italic; a base font's italic is never cleared.
    bool italic = false;
};

// An owned font, or the stock fixed font where the monospaced family at
// normal size and display scale allows it. Null with a trace when the font
// cannot be made.
void ZorUiCreateStyleFont(const ZorUiStyleFontRecord& style, CZorPtr<IZorUiFont>& out);
