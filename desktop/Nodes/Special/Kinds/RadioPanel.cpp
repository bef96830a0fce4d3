/*
 * Builds a panel template of a caption over three radio buttons, ids kQmdeSpecialFirstRadio
 * onward.
 */
#include "desktop/Nodes/Special/Kinds/RadioPanel.h"

#include "desktop/Nodes/Tabs/TemplateItems.h"
#include "desktop/Nodes/Tabs/PanelTemplate.h"

#include <vector>

namespace pui = zor::platform::ui;

void QmdeAddSpecialRadioPanel(pui::HINSTANCE instance, uint16_t id, const char16_t* caption,
                              const std::array<const char16_t*, kQmdeSpecialRadioCount>& labels)
{
    std::vector<pui::DialogItemTemplate> items{QmdeStaticText(caption, 6, 4, 229, 17)};
    // Buttons stack 20 units apart from y 26: i 2 gives button 302 at y 66.
    for (uint64_t i = 0; i < kQmdeSpecialRadioCount; ++i)
        items.push_back(QmdeRadioButton(kQmdeSpecialFirstRadio + i, labels[i], 6, 26 + 20 * static_cast<int>(i), 231, 10));
    QmdeAddPanelTemplate(instance, id, 237, 252, std::move(items));
}
