/*
 * Wraps platform font handles in CZorUiFont objects that remember the LOGFONTW they were made from
 * and delete the handle on release only when they own it. XZorUiFont makes owned fonts from a
 * description or a LOGFONTW and wraps the stock fixed font without owning it. It reads a font's
 * description back from the text face and metrics of a device context that the font is selected
 * into.
 */
#include "ui/Font/Font.h"

#include "core/common/Object/Tracer.h"

#include <algorithm>
#include <cmath>

namespace pui = zor::platform::ui;

namespace {

// Highest quality the layer offers for fonts made from a description.
constexpr pui::BYTE kProofQuality = 2;

void CopyFace(std::u16string_view face, pui::LOGFONTW& log)
{
    // The name is zero-filled and then cut to LF_FACESIZE - 1 units, so it always keeps a zero
    // unit.
    const std::size_t count = std::min<std::size_t>(face.size(), pui::LF_FACESIZE - 1);
    std::fill(std::begin(log.lfFaceName), std::end(log.lfFaceName), u'\0');
    std::copy_n(face.data(), count, log.lfFaceName);
}

} // namespace

CZorUiFont::CZorUiFont(pui::HFONT handle, bool owned, const pui::LOGFONTW* description) noexcept
    : handle_(handle), owned_(owned)
{
    if (description) {
        description_ = *description;
        known_ = true;
    }
}

CZorUiFont::~CZorUiFont()
{
    if (owned_ && handle_ && !pui::DeleteObject(handle_))
        ZOR_TRACE();
}

bool CZorUiFont::GetLogFont(pui::LOGFONTW* out)
{
    if (out && known_)
        *out = description_;
    return known_;
}

void XZorUiFont::Create(const ZorUiFontDescription& description, CZorPtr<IZorUiFont>& out)
{
    pui::LOGFONTW log;
    // The negative height asks for the character height rather than the cell height.
    log.lfHeight = -description.height;
    if (description.weightFactor != 0.0) {
        // The factor scales 400 and is rounded: 1.5 gives 600, and 1.75 gives 700.5, truncated to
        // 700. A factor of 0 sets no weight here.
        const double weight = std::trunc(description.weightFactor * 400.0 + 0.5);
        // A weight no font can have goes on for the layer to refuse.
        log.lfWeight = weight >= 0.0 && weight <= 1000.0 ? static_cast<int32_t>(weight) : -1;
    }
    log.lfItalic = description.italic ? 1 : 0;
    log.lfUnderline = description.underline ? 1 : 0;
    log.lfQuality = kProofQuality;
    CopyFace(XZorString::View(description.face), log);
    CreateOwned(log, out);
}

void XZorUiFont::CreateOwned(const pui::LOGFONTW& description, CZorPtr<IZorUiFont>& out)
{
    out.Reset();
    const pui::HFONT handle = pui::CreateFontIndirectW(&description);
    if (!handle) {
        ZOR_TRACE();
        return;
    }
    out = ZorNew<CZorUiFont>(handle, true, &description);
}

void XZorUiFont::GetStockFixedFont(CZorPtr<IZorUiFont>& out)
{
    out.Reset();
    const pui::HFONT stock = pui::GetStockObject(pui::SYSTEM_FIXED_FONT);
    if (!stock) {
        ZOR_TRACE();
        return;
    }
    pui::LOGFONTW log;
    const pui::HDC screen = pui::GetDC(nullptr);
    // The screen's device context is only borrowed to describe the font and is released at once. A
    // font that cannot be described is still wrapped, and its GetLogFont then answers false.
    const bool known = screen && DescribeFont(screen, stock, &log);
    if (screen)
        pui::ReleaseDC(nullptr, screen);
    if (!known)
        ZOR_TRACE();
    // owned is false, so the destructor never deletes the stock handle.
    out = ZorNew<CZorUiFont>(stock, false, known ? &log : nullptr);
}

bool XZorUiFont::ReadLogFont(pui::HDC dc, pui::LOGFONTW* out)
{
    char16_t face[pui::LF_FACESIZE] = {};
    pui::TEXTMETRICW metrics;
    if (pui::GetTextFaceW(dc, pui::LF_FACESIZE, face) <= 0 || !pui::GetTextMetricsW(dc, &metrics))
        return false;
    if (!out)
        return true;
    pui::LOGFONTW log;
    log.lfHeight = metrics.tmHeight;
    log.lfWidth = metrics.tmAveCharWidth;
    log.lfWeight = metrics.tmWeight;
    log.lfItalic = metrics.tmItalic;
    log.lfUnderline = metrics.tmUnderlined;
    log.lfStrikeOut = metrics.tmStruckOut;
    log.lfCharSet = metrics.tmCharSet;
    log.lfPitchAndFamily = metrics.tmPitchAndFamily;
    std::copy(std::begin(face), std::end(face), log.lfFaceName);
    *out = log;
    return true;
}

bool XZorUiFont::DescribeFont(pui::HDC dc, pui::HFONT font, pui::LOGFONTW* out)
{
    const pui::HGDIOBJ previous = pui::SelectObject(dc, font);
    if (!previous)
        return false;
    const bool known = ReadLogFont(dc, out);
    // The previous font is selected back, leaving the context as the caller gave it.
    pui::SelectObject(dc, previous);
    return known;
}
