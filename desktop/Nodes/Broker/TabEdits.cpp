/*
 * Only a missing panel or edit yields the fallback; an edit that is present but unreadable yields
 * 0.
 */
#include "desktop/Nodes/Broker/TabEdits.h"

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
