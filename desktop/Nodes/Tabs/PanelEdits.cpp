#include "desktop/Nodes/Tabs/PanelEdits.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/String.h"

CZorPtr<IZorUiEditControl> QmdeTabEdit(IZorUiWindow* panel, uint64_t id)
{
    auto edit = QmdePanelControl<IZorUiEditControl>(panel, id);
    if (!edit)
        ZOR_TRACE();
    return edit;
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
