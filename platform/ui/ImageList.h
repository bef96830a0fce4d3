// Image lists: images of one size cut from bitmap strips, drawn through
// their masks, with overlay images drawn over them.
#pragma once

#include "platform/ui/Gdi.h"

namespace zor::platform::ui {

struct HIMAGELIST__;
using HIMAGELIST = HIMAGELIST__*;

inline constexpr UINT ILC_MASK = 0x1;
inline constexpr UINT ILC_COLORDDB = 0xFE;

inline constexpr UINT ILD_NORMAL = 0;
inline constexpr UINT ILD_TRANSPARENT = 0x1;
inline constexpr UINT ILD_OVERLAYMASK = 0xF00;
// The overlay number (1 to 15) in ImageList_Draw's style.
constexpr UINT INDEXTOOVERLAYMASK(int overlay)
{
    return static_cast<UINT>(overlay) << 8;
}

// ILC_MASK makes a list whose images have transparent pixels. The initial
// size and the growth are hints that the list does without.
HIMAGELIST ImageList_Create(int width, int height, UINT flags, int initial, int grow);
// Each adds the strip's images, as many as whole images of the list's width
// fit in it; answers the index of the first, -1 on failure. The mask (may be
// null) has 1 bits where the image is transparent.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// Pixels of the mask colour, or with CLR_DEFAULT of the colour of the strip's
// top-left pixel, are transparent.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor);
int ImageList_GetImageCount(HIMAGELIST list);
// Makes an image overlay number 1 to 15.
BOOL ImageList_SetOverlayImage(HIMAGELIST list, int image, int overlay);
// Draws the image, and the overlay image the style names, with their top-left
// corner at (x, y); the mix mode of the DC does not apply.
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
BOOL ImageList_Destroy(HIMAGELIST list);

} // namespace zor::platform::ui
