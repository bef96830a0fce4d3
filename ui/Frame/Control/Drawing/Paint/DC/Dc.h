// IZorUiDc and CZorUiDc: the framework's drawing surface over a device context
// for one paint or one measurement. Every y it is given counts upward from the
// bottom of the client area; with the flip flag it becomes (client height - y)
// before it reaches the device context. Whatever the surface selects into the
// context is put back, in a fixed order, when the surface dies.
#pragma once

#include "core/common/Object/Ptr.h"
#include "platform/ui/Gdi.h"
#include "ui/Font/FontInterfaces.h"
#include "ui/Frame/Control/Drawing/Paint/DC/Brush/Brush.h"
#include "ui/Frame/Control/Drawing/Paint/DC/Pen.h"
#include "ui/Geometry/Point.h"
#include "ui/Geometry/Polyline/Polyline.h"
#include "ui/Geometry/Rectangle.h"

#include <cstdint>
#include <vector>

// Alignment codes of DrawText.
inline constexpr int32_t kZorUiAlignLeft = 1; // any code but 2 and 3
inline constexpr int32_t kZorUiAlignCenter = 2;
inline constexpr int32_t kZorUiAlignRight = 3;
inline constexpr int32_t kZorUiAlignTop = 1;
inline constexpr int32_t kZorUiAlignMiddle = 2;
inline constexpr int32_t kZorUiAlignBottom = 3; // any code but 1 and 2

// Null arguments and failed drawing calls are traced and change nothing.
struct IZorUiDc : IZorBase {
    ZOR_INTERFACE(IZorUiDc, IZorBase, 0x0fbc30d49c62d98a)

    // Selects a new pen made from the description; the one made before is
    // deleted once the new one is in.
    virtual void SetPen(IZorUiPen* pen) = 0;
    // Selects the brush and holds it while selected.
    virtual void SetBrush(IZorUiBrush* brush) = 0;
    // Selects the font, holds it while selected and draws text from then on
    // without filling its background.
    virtual void SetFont(IZorUiFont* font) = 0;
    // Fewer than two points draw nothing.
    virtual void Polyline(IZorUiPolyline* polyline) = 0;
    // Outlined with the pen and filled with the brush (even-odd rule).
    virtual void Polygon(IZorUiPolyline* polyline) = 0;
    // Outlined with the pen and filled with the brush; the right column and
    // the screen's lower row of the area are left out.
    virtual void Rectangle(IZorUiRectangle* rectangle) = 0;
    // (width, height) of the text in the font selected now.
    virtual CZorPtr<IZorUiPoint> MeasureText(const char16_t* text) = 0;
    // Zero-terminated text aligned to the point: horizontal kZorUiAlign-
    // Left/Center/Right, vertical kZorUiAlignTop (text hangs below the point),
    // Middle or Bottom (text stands above it).
    virtual void DrawText(IZorUiPoint* point, int32_t horizontal, int32_t vertical, const char16_t* text) = 0;
};

class CZorUiDc final : public CZorBaseImpl<CZorObject, IZorUiDc> {
public:
    static constexpr uint64_t kClassId = 0xace59cecd719a38c;

    // A surface over dc for a client area clientHeight pixels high. With
    // releaseToWindow the surface got dc from GetDC(window) and gives it
    // back when it dies; without it the caller owns dc (a paint DC or an
    // off-screen bitmap's) and must end or delete it only after the surface
    // is gone.
    CZorUiDc(zor::platform::ui::HDC dc, int64_t clientHeight, bool flip, zor::platform::ui::HWND window,
             bool releaseToWindow) noexcept;
    // The framework's surface over a DC the caller owns: flipped, not released.
    static CZorPtr<IZorUiDc> OverOwnedDc(zor::platform::ui::HDC dc, int64_t clientHeight);

    uint64_t GetClassId() override { return kClassId; }
    void SetPen(IZorUiPen* pen) override;
    void SetBrush(IZorUiBrush* brush) override;
    void SetFont(IZorUiFont* font) override;
    void Polyline(IZorUiPolyline* polyline) override;
    void Polygon(IZorUiPolyline* polyline) override;
    void Rectangle(IZorUiRectangle* rectangle) override;
    CZorPtr<IZorUiPoint> MeasureText(const char16_t* text) override;
    void DrawText(IZorUiPoint* point, int32_t horizontal, int32_t vertical, const char16_t* text) override;

private:
    ~CZorUiDc() override;

    // The y that reaches the device context, in its 32 bits.
    int FlipY(int64_t y) const;
    // Selects object and keeps what it replaced, the first time only.
    void SelectAndSave(zor::platform::ui::HGDIOBJ object, zor::platform::ui::HGDIOBJ& saved);
    // Copies the points, flipped, for Polyline and Polygon; false (traced)
    // when there are fewer than two.
    bool FlippedPoints(IZorUiPolyline* polyline);

    zor::platform::ui::HDC dc_;
    zor::platform::ui::HGDIOBJ savedPen_ = nullptr;
    zor::platform::ui::HGDIOBJ savedFont_ = nullptr;
    zor::platform::ui::HGDIOBJ savedBrush_ = nullptr;
    zor::platform::ui::HPEN createdPen_ = nullptr;
    CZorPtr<IZorUiBrush> brush_;
    CZorPtr<IZorUiFont> font_;
    const int64_t clientHeight_;
    const bool flip_;
    const zor::platform::ui::HWND window_;
    const bool releaseToWindow_;
    // Reused by every Polyline and Polygon of the surface.
    std::vector<zor::platform::ui::POINT> points_;
};
