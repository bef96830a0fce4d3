#include "desktop/Nodes/Trading/TradingText.h"

#include "core/common/Object/Tracer.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"
#include "ui/Frame/Window/Window.h"

namespace {

CZorPtr<IZorUiEditControl> EditOf(IZorUiWindow* window, uint64_t id)
{
    CZorPtr<IZorUiFrame> frame;
    if (window)
        window->GetControl(id, frame);
    auto edit = CZorPtr<IZorUiEditControl>::Query(frame);
    if (!edit)
        ZOR_TRACE();
    return edit;
}

} // namespace

CZorPtr<IZorString> QmdeStringOf(const char16_t* text)
{
    XZorString::Builder b;
    XZorString::FromText(b, text);
    CZorPtr<IZorString> out;
    XZorString::Freeze(b, out);
    return out;
}

bool QmdeReadEditReal(IZorUiWindow* window, uint64_t id, double& value)
{
    if (!window)
        return false;
    const auto edit = EditOf(window, id);
    double read = 0.0;
    if (!edit || !edit->GetReal(&read))
        return false;
    value = read;
    return true;
}

void QmdeShowEditReal(IZorUiWindow* window, uint64_t id, double value, int decimals, bool keep)
{
    if (!window) {
        ZOR_TRACE();
        return;
    }
    const auto edit = EditOf(window, id);
    if (!edit)
        return;
    XZorString::Builder b;
    XZorString::New(b);
    XZorString::AppendReal(b, value, decimals, keep);
    CZorPtr<IZorString> text;
    XZorString::Freeze(b, text);
    edit->SetText(text->GetText());
}
