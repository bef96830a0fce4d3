/*
 * Makes the monospace font and gives it to a panel's edit, which it then sizes from the panel's
 * client area and anchors so it grows with the panel.
 */
#include "desktop/Nodes/Tabs/MonospaceFont.h"

#include "core/common/Object/Tracer.h"
#include "desktop/Nodes/Tabs/PanelEdits.h"
#include "ui/Font/StyleFont.h"
#include "ui/Geometry/Point.h"
#include "ui/Geometry/Rectangle.h"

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
    // Without a font the control keeps its own, and the null font still goes back to the caller.
    if (control && font)
        control->SetFont(font.Get());
    return font;
}

CZorPtr<IZorUiEditControl> QmdeFillPanelWithMonospaceEdit(IZorUiWindow* panel, uint64_t editId,
                                                          const QmdeFillingEdit& placement, CZorPtr<IZorUiFont>& font)
{
    const auto edit = QmdePanelControl<IZorUiEditControl>(panel, editId);
    if (!edit) {
        ZOR_TRACE();
        return nullptr;
    }
    font = QmdeSetMonospaceFont(edit.Get());
    CZorPtr<IZorUiPoint> size;
    panel->GetClientSize(size);
    CZorPtr<IZorUiRectangle> own;
    // The edit's own rectangle is needed only for an edge the placement leaves open.
    if (!placement.left || !placement.top)
        edit->GetRectangle(own);
    // No client size, or an open edge with no rectangle, leaves the edit where the template put
    // it.
    if (size && (own || (placement.left && placement.top))) {
        const int64_t left = placement.left ? *placement.left : own->GetLeft();
        const int64_t top = placement.top ? *placement.top : own->GetTop();
        // The last two arguments are right and bottom edges, not a width and height: a 400 by 300
        // client area with insets of 0 gives edges 400 and 300, whatever left and top are.
        edit->Move(CZorUiRectangle::New(left, top, size->GetX() - placement.rightInset,
                                        size->GetY() - placement.bottomInset)
                       .Get());
    }
    // Anchoring is set even when the edit was not moved.
    panel->SetAnchor(editId, false, false, true, true);
    return edit;
}
