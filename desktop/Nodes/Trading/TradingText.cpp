/*
 * Reads and writes real numbers in the edit fields of a tab's window, looking up each edit by its
 * id.
 */
#include "desktop/Nodes/Trading/TradingText.h"

#include "core/common/Object/Tracer.h"
#include "desktop/Nodes/Tabs/PanelEdits.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"
#include "ui/Frame/Window/Window.h"

bool QmdeReadEditReal(IZorUiWindow* window, uint64_t id, double& value)
{
    if (!window)
        return false;
    const auto edit = QmdeTabEdit(window, id);
    // Read into a local first, so the caller's value is left untouched when the read fails.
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
    const auto edit = QmdeTabEdit(window, id);
    // A window without that edit is skipped quietly; only a missing window is traced.
    if (!edit)
        return;
    QmdeShowReal(edit.Get(), value, decimals, keep);
}
