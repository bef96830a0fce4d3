// QmdeMonospaceFont: the font of the tabs' fields that show formula text
// and descriptions, where columns must line up.
#pragma once

#include "core/common/Object/Ptr.h"
#include "ui/Font/FontInterfaces.h"

// The monospaced family at the default font's height with its own width;
// null, traced by the font layer, when it cannot be made.
CZorPtr<IZorUiFont> QmdeMonospaceFont();
