/*
 * Registers dialog templates in a module's resources and lays out columns of static text for them.
 * A panel is a dialog with an empty caption and the shared child style. Registration skips any id
 * the module already holds, so repeated setup keeps the first template registered under that id.
 */
#include "desktop/Nodes/Tabs/PanelTemplate.h"

#include "core/common/Object/Tracer.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"

#include <memory>
#include <utility>

namespace pui = zor::platform::ui;

void QmdeAddPanelTemplate(pui::HINSTANCE instance, uint16_t id, int cx, int cy,
                          std::vector<pui::DialogItemTemplate> items)
{
    QmdeAddDialogTemplate(instance, id, u"", cx, cy, kQmdePanelStyle, std::move(items));
}

void QmdeAddDialogTemplate(pui::HINSTANCE instance, uint16_t id, const char16_t* caption, int cx, int cy,
                           pui::DWORD style, std::vector<pui::DialogItemTemplate> items)
{
    // When a resource of that id exists, the new items are dropped without a trace.
    if (pui::FindResourceData(instance, pui::ResourceKind::Dialog, id))
        return;
    auto dialog = std::make_shared<pui::DialogTemplate>();
    dialog->caption = caption;
    dialog->cx = cx;
    dialog->cy = cy;
    dialog->pointSize = 8;
    dialog->face = u"MS Shell Dlg";
    dialog->style = style;
    dialog->items = std::move(items);
    // A failed add is only traced, and callers get no result to check.
    if (!pui::AddResource(instance, pui::ResourceKind::Dialog, id, std::move(dialog)))
        ZOR_TRACE();
}

std::vector<pui::DialogItemTemplate> QmdeStaticLines(std::initializer_list<const char16_t*> lines, int cx)
{
    std::vector<pui::DialogItemTemplate> items;
    int y = kQmdePanelMargin;
    for (const char16_t* line : lines) {
        items.push_back(pui::DialogItemTemplate{u"Static", line, -1, kQmdePanelMargin, y, cx - 2 * kQmdePanelMargin,
                                                kQmdePanelStaticHeight, pui::WS_VISIBLE, 0});
        // Lines start at y 7 and step by 10, so the third line sits at y 27 and is 8 units tall.
        y += kQmdePanelLineHeight;
    }
    return items;
}
