// What the broker and instruction tabs share: finding an edit of the panel
// and showing a number in it the way the program prints amounts.
#pragma once

#include "core/common/Object/Ptr.h"
#include "platform/ui/DialogTemplate.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"
#include "ui/Frame/Window/Window.h"

#include <cstdint>

// The panel's edit of that id; null, traced, when the panel has none.
CZorPtr<IZorUiEditControl> QmdeTabEdit(IZorUiWindow* panel, uint64_t id);

// The number the panel's edit shows, 0 for a text that is none; without a
// panel, or (traced) without the edit, the fallback.
double QmdeEditedReal(IZorUiWindow* panel, uint64_t id, double fallback);

// "%.*f" with the decimals; unless keep, trailing zeros and a bare point are
// cut, so that 2 shows as "2" and 0.1 as "0.1".
void QmdeShowReal(IZorUiEditControl* edit, double value, int decimals, bool keep);

// The controls of the tab templates, in dialog units.
zor::platform::ui::DialogItemTemplate QmdeGroupBox(const char16_t* text, int x, int y, int cx, int cy);
zor::platform::ui::DialogItemTemplate QmdeStaticText(const char16_t* text, int x, int y, int cx, int cy);
// Scrolling sideways, with a frame; read-only when asked.
zor::platform::ui::DialogItemTemplate QmdeEditField(uint64_t id, int x, int y, int cx, int cy, bool readOnly = false);
