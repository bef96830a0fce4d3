// Finding a tab panel's controls and showing a number in an edit field the
// way the program prints amounts.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"
#include "ui/Frame/Control/Text/TextControl.h"
#include "ui/Frame/Window/Window.h"

#include <cstdint>

// The panel's control of that id asked for I; null without a panel or
// without such a control.
template <class I>
CZorPtr<I> QmdePanelControl(IZorUiWindow* panel, uint64_t id)
{
    CZorPtr<IZorUiFrame> frame;
    if (panel)
        panel->GetControl(id, frame);
    return CZorPtr<I>::Query(frame);
}

// A text control over the panel's static of that id, showing text unless
// it is null.
CZorPtr<IZorUiTextControl> QmdeAttachPanelText(IZorUiWindow* panel, uint64_t id, IZorString* text = nullptr);

// The panel's edit of that id; null, traced, when the panel has none.
CZorPtr<IZorUiEditControl> QmdeTabEdit(IZorUiWindow* panel, uint64_t id);

// "%.*f" with the decimals; unless keep, trailing zeros and a bare point are
// cut, so that 2 shows as "2" and 0.1 as "0.1".
void QmdeShowReal(IZorUiEditControl* edit, double value, int decimals, bool keep);
