/*
 * Makes single dialog item templates for the tab layouts. Each one is a class name, a text, an id,
 * a position and a size in dialog units, and a style. Statics and group boxes share id -1, while
 * edits and radio buttons take the caller's id narrowed to int.
 */
#include "desktop/Nodes/Tabs/TemplateItems.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Styles.h"

namespace pui = zor::platform::ui;

pui::DialogItemTemplate QmdeStaticText(const char16_t* text, int x, int y, int cx, int cy)
{
    return {u"Static", text, -1, x, y, cx, cy, pui::WS_VISIBLE, 0};
}

pui::DialogItemTemplate QmdeRightText(const char16_t* text, int x, int y, int cx, int cy)
{
    return {u"Static", text, -1, x, y, cx, cy, pui::WS_VISIBLE | pui::SS_RIGHT, 0};
}

pui::DialogItemTemplate QmdeGroupBox(const char16_t* text, int x, int y, int cx, int cy)
{
    return {u"Button", text, -1, x, y, cx, cy, pui::WS_VISIBLE | pui::BS_GROUPBOX, 0};
}

pui::DialogItemTemplate QmdeEditField(uint64_t id, int x, int y, int cx, int cy, bool readOnly)
{
    pui::DWORD style = pui::WS_VISIBLE | pui::WS_BORDER | pui::WS_TABSTOP | pui::ES_AUTOHSCROLL;
    // Read-only only adds ES_READONLY, so the field keeps its tab stop, its border and its
    // sideways scrolling.
    if (readOnly)
        style |= pui::ES_READONLY;
    return {u"Edit", u"", static_cast<int>(id), x, y, cx, cy, style, 0};
}

pui::DialogItemTemplate QmdeMessageEdit(uint64_t id, int x, int y, int cx, int cy)
{
    // This item lacks WS_VISIBLE, unlike every other item made here, so the control starts hidden.
    return {u"Edit", u"", static_cast<int>(id), x, y, cx, cy,
            pui::WS_BORDER | pui::WS_VSCROLL | pui::ES_MULTILINE | pui::ES_READONLY, 0};
}

pui::DialogItemTemplate QmdeRadioButton(uint64_t id, const char16_t* text, int x, int y, int cx, int cy)
{
    return {u"Button", text, static_cast<int>(id), x, y, cx, cy,
            pui::WS_VISIBLE | pui::WS_TABSTOP | pui::BS_RADIOBUTTON, 0};
}
