// Dialog templates for tests, registered once in the program's module, and
// a dialog procedure that logs what it sees.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Resource.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace zor::platform::ui::tests {

inline const char16_t* RegisterTemplate(std::uint16_t id, DialogTemplate dialogTemplate)
{
    AddResource(GetModuleHandleW(nullptr), ResourceKind::Dialog, id,
                std::make_shared<const DialogTemplate>(std::move(dialogTemplate)));
    return MAKEINTRESOURCEW(id);
}

// Whether the one rectangle lies wholly inside the other; its corners as text.
inline bool RectInside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

inline std::string RectText(const RECT& rect)
{
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + " - " + std::to_string(rect.right) + "," +
           std::to_string(rect.bottom);
}

// A text of more lines than any screen holds.
inline std::u16string ManyLines()
{
    std::u16string lines;
    for (int line = 0; line < 200; ++line)
        lines += u"A line of the text\r\n";
    return lines;
}

inline DialogTemplate ShellDialog(int cx, int cy, DWORD style, std::vector<DialogItemTemplate> items)
{
    DialogTemplate dialogTemplate;
    dialogTemplate.caption = u"Test";
    dialogTemplate.cx = cx;
    dialogTemplate.cy = cy;
    dialogTemplate.pointSize = 8;
    dialogTemplate.face = u"MS Shell Dlg";
    dialogTemplate.style = style;
    dialogTemplate.items = std::move(items);
    return dialogTemplate;
}

// What the logging dialog procedure saw, dialog messages only.
inline std::vector<Logged>& DialogLog()
{
    static std::vector<Logged> log;
    return log;
}

// Logs everything; ends the dialog with the id of IDOK and IDCANCEL commands.
inline INT_PTR LoggingDialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != 0)
        DialogLog().push_back(Logged{dialog, message, wParam, lParam});
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

} // namespace zor::platform::ui::tests
