/*
 * Adds range operations for rich-edit windows on top of the shared edit field. Positions arrive as
 * 64-bit values, and ToRange narrows them to the control's 32-bit CHARRANGE before EM_EXSETSEL or
 * EM_GETTEXTRANGE is sent, refusing any pair that does not fit. GetSelectedText chains
 * GetSelection into GetTextRange, which sizes its buffer from both the requested length and the
 * window's text length. Create uses a fixed multi-line style and registers like the plain edit
 * control, but still returns a control when no window was made.
 */
#include "ui/Frame/Control/Extedit/ExteditControl.h"

#include "core/common/Object/Tracer.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace pui = zor::platform::ui;

namespace {

bool Fits32(int64_t value)
{
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

// The range start .. start + length as the control's record; false when
// either end does not fit it.
bool ToRange(int64_t start, int64_t length, pui::CHARRANGE& range)
{
    int64_t end = 0;
    // Both ends are checked. Start 2147483000 with length 1000 fits at the start, but its end
    // 2147484000 passes INT32_MAX, so the range is refused. The builtin also catches sums outside
    // int64.
    if (!Fits32(start) || __builtin_add_overflow(start, length, &end) || !Fits32(end))
        return false;
    range.cpMin = static_cast<int32_t>(start);
    range.cpMax = static_cast<int32_t>(end);
    return true;
}

} // namespace

void CZorUiExteditControl::SetSelection(int64_t start, int64_t length)
{
    pui::CHARRANGE range;
    if (!ToRange(start, length, range)) {
        ZOR_TRACE();
        return;
    }
    pui::SendMessageW(GetHwnd(), pui::EM_EXSETSEL, 0, reinterpret_cast<pui::LPARAM>(&range));
    pui::SendMessageW(GetHwnd(), pui::EM_SCROLLCARET, 0, 0);
}

void CZorUiExteditControl::GetSelection(int64_t* start, int64_t* length)
{
    pui::CHARRANGE range;
    pui::SendMessageW(GetHwnd(), pui::EM_EXGETSEL, 0, reinterpret_cast<pui::LPARAM>(&range));
    if (start)
        *start = range.cpMin;
    if (length)
        *length = static_cast<int64_t>(range.cpMax) - range.cpMin;
}

void CZorUiExteditControl::GetTextRange(int64_t start, int64_t length, CZorPtr<IZorString>& out)
{
    out.Reset();
    pui::CHARRANGE range;
    // A negative length is refused here, unlike in SetSelection, because it would give the buffer
    // a negative size below.
    if (length < 0 || !ToRange(start, length, range)) {
        ZOR_TRACE();
        return;
    }
    // A range can hold no more characters than the text has units (a break
    // is two units there, one position), so a long range asks for no more
    // room than the text needs.
    const auto textUnits = static_cast<int64_t>(pui::SendMessageW(GetHwnd(), pui::WM_GETTEXTLENGTH, 0, 0));
    // A 100-unit text with length 5000 gives room 100; length 20 gives room 20; a negative text
    // length from the window gives 0.
    const int64_t room = std::clamp<int64_t>(textUnits, 0, length);
    CZorPtr<CZorString> builder;
    XZorString::NewSized(builder, static_cast<uint64_t>(room));
    char16_t* units = builder->Text();
    // The control writes its terminator past the characters it copies.
    pui::TEXTRANGEW request{range, units};
    const auto copied = static_cast<int64_t>(pui::SendMessageW(GetHwnd(), pui::EM_GETTEXTRANGE, 0, reinterpret_cast<pui::LPARAM>(&request)));
    if (copied > room)
        ZOR_TRACE();
    // When fewer characters come back than room allowed, as with a range over line breaks, the
    // string is rebuilt at exactly the copied length. A negative count is treated as 0.
    if (copied < room) {
        CZorPtr<CZorString> exact;
        XZorString::FromTextLength(exact, units, static_cast<uint64_t>(std::max<int64_t>(copied, 0)));
        builder = std::move(exact);
    }
    XZorString::Freeze(builder, out);
}

void CZorUiExteditControl::ReplaceSelection(const char16_t* text)
{
    // A null text is sent as an empty string, so the call deletes the selection. TRUE keeps the
    // change undoable.
    pui::SendMessageW(GetHwnd(), pui::EM_REPLACESEL, pui::TRUE, reinterpret_cast<pui::LPARAM>(text ? text : u""));
}

void CZorUiExteditControl::GetSelectedText(CZorPtr<IZorString>& out)
{
    int64_t start = 0;
    int64_t length = 0;
    GetSelection(&start, &length);
    GetTextRange(start, length, out);
}

void XZorUiExteditControl::Create(const ZorUiTextControlParams& params, CZorPtr<IZorUiExteditControl>& out)
{
    out.Reset();
    const pui::HWND parent = XZorUiWinControl::ParentWindow(params.parent.Get());
    if (!parent || !params.rectangle) {
        ZOR_TRACE();
        return;
    }
    // Always multi-line: the record's flag is not read.
    pui::DWORD style = pui::WS_CHILD | pui::WS_VISIBLE | pui::ES_WANTRETURN | pui::ES_NOHIDESEL | pui::ES_MULTILINE;
    if (params.border)
        style |= pui::WS_BORDER;
    if (params.verticalScroll)
        style |= pui::WS_VSCROLL;
    if (params.horizontalScroll)
        style |= pui::WS_HSCROLL;
    if (params.readOnly)
        style |= pui::ES_READONLY;
    const pui::HWND field = XZorUiEditField::MakeWindow(params, parent, u"RichEdit20W", style);
    // A failed window is only traced: a control around a null window is still made, registered and
    // returned.
    if (!field)
        ZOR_TRACE();
    auto control = ZorNew<CZorUiExteditControl>(field);
    XZorUiEditField::RegisterMade(params, control.Get(), field);
    out = std::move(control);
}
