/*
 * Builds dialog item templates for the special kinds' panels: each helper fixes the window class
 * and style bits and takes position and size in dialog units. Static labels and group boxes get id
 * -1, so they cannot be looked up by id, while edits and radio buttons take the caller's id.
 */
#include "desktop/Nodes/Special/SpecialTemplateItems.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Styles.h"

namespace pui = zor::platform::ui;

namespace qmde_special {

pui::DialogItemTemplate StaticText(const char16_t* text, int x, int y, int cx, int cy)
{
    return {u"Static", text, -1, x, y, cx, cy, pui::WS_VISIBLE, 0};
}

pui::DialogItemTemplate RightText(const char16_t* text, int x, int y, int cx, int cy)
{
    return {u"Static", text, -1, x, y, cx, cy, pui::WS_VISIBLE | pui::SS_RIGHT, 0};
}

pui::DialogItemTemplate GroupBox(const char16_t* text, int x, int y, int cx, int cy)
{
    return {u"Button", text, -1, x, y, cx, cy, pui::WS_VISIBLE | pui::BS_GROUPBOX, 0};
}

pui::DialogItemTemplate LineEdit(uint64_t id, int x, int y, int cx, int cy)
{
    // The 64-bit id is narrowed to int, so ids must fit in an int; 65000 does.
    return {u"Edit",
            u"",
            static_cast<int>(id),
            x,
            y,
            cx,
            cy,
            pui::WS_VISIBLE | pui::WS_BORDER | pui::WS_TABSTOP | pui::ES_AUTOHSCROLL,
            0};
}

pui::DialogItemTemplate RadioButton(uint64_t id, const char16_t* text, int x, int y, int cx, int cy)
{
    // The id is narrowed to int here too.
    return {u"Button", text, static_cast<int>(id), x, y, cx, cy,
            pui::WS_VISIBLE | pui::WS_TABSTOP | pui::BS_RADIOBUTTON, 0};
}

} // namespace qmde_special
