/*
 * Helpers over the ui layer for tab panels: a text control attached to a panel's static by id, an
 * edit fetched by id that is traced when missing, and a real number formatted through a string
 * builder and written into an edit.
 */
#include "desktop/Nodes/Tabs/PanelEdits.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/String.h"

CZorPtr<IZorUiTextControl> QmdeAttachPanelText(IZorUiWindow* panel, uint64_t id, IZorString* text)
{
    ZorUiTextControlParams params;
    params.parent.Assign(static_cast<IZorBase*>(panel));
    // The 64-bit id is narrowed to the 32-bit control id the params hold.
    params.controlId = static_cast<int32_t>(id);
    params.text.Assign(text);
    CZorPtr<IZorUiTextControl> control;
    ZorUiAttachTextControl(params, control);
    return control;
}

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
    // The edit must not be null, as it is called without a check.
    edit->SetText(text->GetText());
}
