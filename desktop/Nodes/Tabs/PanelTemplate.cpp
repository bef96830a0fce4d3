#include "desktop/Nodes/Tabs/PanelTemplate.h"

#include "core/common/Object/Tracer.h"
#include "platform/ui/Resource.h"

#include <memory>
#include <utility>

namespace pui = zor::platform::ui;

void QmdeAddPanelTemplate(pui::HINSTANCE instance, uint16_t id, int cx, int cy,
                          std::vector<pui::DialogItemTemplate> items)
{
    if (pui::FindResourceData(instance, pui::ResourceKind::Dialog, id))
        return;
    auto dialog = std::make_shared<pui::DialogTemplate>();
    dialog->cx = cx;
    dialog->cy = cy;
    dialog->pointSize = 8;
    dialog->face = u"MS Shell Dlg";
    dialog->style = kQmdePanelStyle;
    dialog->items = std::move(items);
    if (!pui::AddResource(instance, pui::ResourceKind::Dialog, id, std::move(dialog)))
        ZOR_TRACE();
}
