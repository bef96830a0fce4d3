/*
 * Fills the message box parameters from the three arguments and fixed choices, with the first and
 * only button as default, then shows the box.
 */
#include "explorer/Project/ErrorBox.h"

#include "core/common/System/MessageBox.h"

void ZorUiExpShowErrorBox(IZorUiWindow* owner, IZorString* caption, IZorString* text)
{
    ZorUiMessageBoxParams params;
    params.owner.Assign(owner);
    params.caption.Assign(caption);
    params.text.Assign(text);
    params.buttons = ZorUiMbButtonsOk;
    params.icon = ZorUiMbIconError;
    params.defaultButton = 1;
    params.ownerLastActivePopup = true;
    ZorUiShowMessageBox(params);
}
