#include "desktop/Nodes/Broker/TabEdits.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/String.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Styles.h"

namespace pui = zor::platform::ui;

CZorPtr<IZorUiEditControl> QmdeTabEdit(IZorUiWindow* panel, uint64_t id)
{
    CZorPtr<IZorUiFrame> frame;
    if (panel)
        panel->GetControl(id, frame);
    auto edit = CZorPtr<IZorUiEditControl>::Query(frame);
    if (!edit)
        ZOR_TRACE();
    return edit;
}

double QmdeEditedReal(IZorUiWindow* panel, uint64_t id, double fallback)
{
    if (!panel)
        return fallback;
    const auto edit = QmdeTabEdit(panel, id);
    if (!edit)
        return fallback;
    double value = 0.0;
    if (!edit->GetReal(&value))
        value = 0.0;
    return value;
}

void QmdeShowReal(IZorUiEditControl* edit, double value, int decimals, bool keep)
{
    XZorString::Builder b;
    XZorString::New(b);
    XZorString::AppendReal(b, value, decimals, keep);
    CZorPtr<IZorString> text;
    XZorString::Freeze(b, text);
    edit->SetText(text->GetText());
}

pui::DialogItemTemplate QmdeGroupBox(const char16_t* text, int x, int y, int cx, int cy)
{
    return {u"Button", text, -1, x, y, cx, cy, pui::WS_VISIBLE | pui::BS_GROUPBOX, 0};
}

pui::DialogItemTemplate QmdeStaticText(const char16_t* text, int x, int y, int cx, int cy)
{
    return {u"Static", text, -1, x, y, cx, cy, pui::WS_VISIBLE, 0};
}

pui::DialogItemTemplate QmdeEditField(uint64_t id, int x, int y, int cx, int cy, bool readOnly)
{
    pui::DWORD style = pui::WS_VISIBLE | pui::WS_BORDER | pui::WS_TABSTOP | pui::ES_AUTOHSCROLL;
    if (readOnly)
        style |= pui::ES_READONLY;
    return {u"Edit", u"", static_cast<int>(id), x, y, cx, cy, style, 0};
}
