#include "desktop/Nodes/Special/Kinds/RadioPanel.h"

#include "desktop/Nodes/Tabs/PanelTemplate.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Styles.h"

#include <vector>

namespace pui = zor::platform::ui;

void QmdeAddSpecialRadioPanel(pui::HINSTANCE instance, uint16_t id, const char16_t* caption,
                              const std::array<const char16_t*, kQmdeSpecialRadioCount>& labels)
{
    std::vector<pui::DialogItemTemplate> items;
    items.push_back({u"Static", caption, -1, 6, 4, 229, 17, pui::WS_VISIBLE, 0});
    int y = 26;
    for (uint64_t i = 0; i < kQmdeSpecialRadioCount; ++i, y += 20)
        items.push_back({u"Button", labels[i], static_cast<int>(kQmdeSpecialFirstRadio + i), 6, y, 231, 10,
                         pui::WS_VISIBLE | pui::WS_TABSTOP | pui::BS_RADIOBUTTON, 0});
    QmdeAddPanelTemplate(instance, id, 237, 252, std::move(items));
}
