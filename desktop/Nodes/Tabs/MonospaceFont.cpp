#include "desktop/Nodes/Tabs/MonospaceFont.h"

#include "ui/Font/StyleFont.h"

CZorPtr<IZorUiFont> QmdeMonospaceFont()
{
    ZorUiStyleFontRecord style;
    style.family = ZorUiFontFamilyMonospace;
    style.widthFactor = 1.0;
    CZorPtr<IZorUiFont> font;
    ZorUiCreateStyleFont(style, font);
    return font;
}

CZorPtr<IZorUiFont> QmdeSetMonospaceFont(IZorUiFrame* control)
{
    CZorPtr<IZorUiFont> font = QmdeMonospaceFont();
    if (control && font)
        control->SetFont(font.Get());
    return font;
}
