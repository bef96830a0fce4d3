/*
 * Builds a font for a style record. At normal size and display scale the monospaced family gets
 * the stock fixed font. Otherwise an owned font is made from a description taken from the base
 * font, or from a default sized to the display scale. That description is rescaled, reweighted,
 * made italic and given a family face. Sizes are rounded and range-checked before they are
 * written, so an out-of-range scale yields a null font with a trace rather than a wrapped height.
 */
#include "ui/Font/StyleFont.h"

#include "core/common/Object/Tracer.h"
#include "ui/Font/Font.h"
#include "ui/System/Screen/ScreenInfo.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

namespace pui = zor::platform::ui;

namespace {

constexpr pui::BYTE kProofQuality = 2;
constexpr pui::BYTE kClearTypeQuality = 5;

// Rounds a scaled size; false when it leaves the 32-bit range (NaN included).
bool ScaledSize(double value, int32_t& out)
{
    // Adds just over a half and truncates, so 11.5 becomes 12, while -11.5 becomes -10.9999999 and
    // truncates to -10: negative halves round toward zero.
    const double rounded = std::trunc(value + 0.5000001);
    if (!(rounded >= std::numeric_limits<int32_t>::min() && rounded <= std::numeric_limits<int32_t>::max()))
        return false;
    out = static_cast<int32_t>(rounded);
    return true;
}

// Codes other than those listed, 4 among them, are traced and leave the weight as it was.
void ApplyWeight(int32_t code, pui::LOGFONTW& log)
{
    switch (code) {
    case 0:
        return;
    case 1:
        log.lfWeight = 400;
        return;
    case 2:
        log.lfWeight = 300;
        return;
    case 3:
        log.lfWeight = 500;
        return;
    case 5:
        log.lfWeight = 700;
        return;
    default:
        ZOR_TRACE();
        return;
    }
}

// Keep leaves the pitch-and-family byte and the face untouched, and an unknown family is traced
// and does the same. The face array is zeroed first and the name is copied up to LF_FACESIZE - 1
// characters, so it always ends in a terminator.
void ApplyFamily(int32_t family, pui::LOGFONTW& log)
{
    std::u16string_view face;
    switch (family) {
    case ZorUiFontFamilyKeep:
        return;
    case ZorUiFontFamilyMonospace:
        log.lfPitchAndFamily = 1;
        face = u"DejaVu Sans Mono";
        break;
    case ZorUiFontFamilyProportional:
        log.lfPitchAndFamily = 0;
        face = u"Microsoft Sans Serif";
        break;
    case ZorUiFontFamilySwiss:
        log.lfPitchAndFamily = 80;
        face = u"Microsoft Sans Serif";
        break;
    default:
        ZOR_TRACE();
        return;
    }
    std::fill(std::begin(log.lfFaceName), std::end(log.lfFaceName), u'\0');
    std::copy_n(face.data(), std::min<std::size_t>(face.size(), pui::LF_FACESIZE - 1), log.lfFaceName);
}

} // namespace

void ZorUiCreateStyleFont(const ZorUiStyleFontRecord& style, CZorPtr<IZorUiFont>& out)
{
    // Cleared first so that the range failure below returns null rather than whatever out held
    // before.
    out.Reset();
    ZorUiScreenInfo screen;
    ZorUiGetScreenInfo(screen);
    // At normal sizes the system's fixed font serves, and no font is made.
    if (style.family == ZorUiFontFamilyMonospace && (style.weightCode == 0 || style.weightCode == 1) &&
        screen.scale < 1.3 && style.scale == 1.0) {
        XZorUiFont::GetStockFixedFont(out);
        return;
    }

    pui::LOGFONTW log;
    const auto base = CZorPtr<IZorUiWinFont>::Query(style.baseFont);
    // A base that is no window-layer font, or whose description is unknown, falls back to weight
    // 400 and a height of 12 pixels times the display scale, e.g. 18 at scale 1.5 (18.5
    // truncated). Only a base that cannot describe itself is traced.
    if (!base || !base->GetLogFont(&log)) {
        if (base)
            ZOR_TRACE();
        log = pui::LOGFONTW{};
        log.lfWeight = 400;
        log.lfQuality = kClearTypeQuality;
        log.lfHeight = static_cast<int32_t>(std::trunc(screen.scale * 12.0 + 0.5));
    }

    int32_t height = 0;
    int32_t width = log.lfWidth;
    // The width is rescaled only with a width factor; otherwise the base width stays as it was.
    // For example, height 16 at scale 1.25 gives 20.
    if (!ScaledSize(log.lfHeight * style.scale, height) ||
        (style.widthFactor != 0.0 && !ScaledSize(log.lfWidth * style.scale * style.widthFactor, width))) {
        ZOR_TRACE();
        return;
    }
    log.lfHeight = height;
    log.lfWidth = width;
    ApplyWeight(style.weightCode, log);
    if (style.italic)
        log.lfItalic = 1;
    // Character set, precisions and quality are reset whatever the base had, so proof quality also
    // replaces the clear-type quality of the fallback above.
    log.lfCharSet = 0;
    log.lfOutPrecision = 0;
    log.lfClipPrecision = 0;
    log.lfQuality = kProofQuality;
    ApplyFamily(style.family, log);
    XZorUiFont::CreateOwned(log, out);
}
