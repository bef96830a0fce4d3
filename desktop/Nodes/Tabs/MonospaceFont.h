// QmdeMonospaceFont: the font of the tabs' fields that show formula text
// and descriptions, where columns must line up.
#pragma once

#include "core/common/Object/Ptr.h"
#include "ui/Font/FontInterfaces.h"
#include "ui/Frame/Window/Frame.h"

// The monospaced family at the default font's height with its own width;
// null, traced by the font layer, when it cannot be made.
CZorPtr<IZorUiFont> QmdeMonospaceFont();

// Gives the control that font when there are both; the font, made even
// without a control, for the caller to keep while the control shows it.
CZorPtr<IZorUiFont> QmdeSetMonospaceFont(IZorUiFrame* control);
