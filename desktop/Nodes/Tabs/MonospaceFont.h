// QmdeMonospaceFont: the font of the tabs' fields that show formula text
// and descriptions, where columns must line up, and the edit in that font
// that fills a tab's panel.
#pragma once

#include "core/common/Object/Ptr.h"
#include "ui/Font/FontInterfaces.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"
#include "ui/Frame/Window/Frame.h"
#include "ui/Frame/Window/Window.h"

#include <cstdint>
#include <optional>

// The monospaced family at the default font's height with its own width;
// null, traced by the font layer, when it cannot be made.
CZorPtr<IZorUiFont> QmdeMonospaceFont();

// Gives the control that font when there are both; the font, made even
// without a control, for the caller to keep while the control shows it.
CZorPtr<IZorUiFont> QmdeSetMonospaceFont(IZorUiFrame* control);

// Where a panel-filling edit lies: its left and top edges where given,
// otherwise where the panel's template put them; its right and bottom edges
// that far in from the panel's.
struct QmdeFillingEdit {
    std::optional<int64_t> left;
    std::optional<int64_t> top;
    int64_t rightInset = 0;
    int64_t bottomInset = 0;
};

// Gives the panel's edit of that id the monospace font (handed out in font,
// for the caller to keep while the edit shows it), lays it out as placed and
// anchors it to grow with the panel. The edit; null, traced, when the panel
// has none. A panel that cannot tell its size leaves the edit where it is.
CZorPtr<IZorUiEditControl> QmdeFillPanelWithMonospaceEdit(IZorUiWindow* panel, uint64_t editId,
                                                          const QmdeFillingEdit& placement, CZorPtr<IZorUiFont>& font);
