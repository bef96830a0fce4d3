/*
 * Builds the no-project main menu from the shared File and Help pop-ups and registers it once
 * under kQmdeEmptyMenu.
 */
#include "desktop/MainTree/Empty/EmptyResources.h"

#include "core/common/Object/Tracer.h"
#include "desktop/MainTree/Callback/CommandIds.h"
#include "desktop/MainTree/Callback/ProjectResources.h"
#include "explorer/MainWindow/CommandIds.h"
#include "platform/ui/Resource.h"

#include <memory>

namespace pui = zor::platform::ui;

namespace {

std::shared_ptr<pui::MenuResource> EmptyMenu()
{
    auto menu = std::make_shared<pui::MenuResource>();
    // No afterOpen items, so File holds nothing between Open and the separator.
    menu->items = {
        QmdeFileMenu(u"&New Project      Ctrl+N", {}),
        QmdeHelpMenu(),
    };
    return menu;
}

} // namespace

void QmdeAddEmptyResources(pui::HINSTANCE instance)
{
    // Looked up first, so repeated controllers register it once; a failed add is only traced.
    if (!pui::FindResourceData(instance, pui::ResourceKind::Menu, static_cast<uint32_t>(kQmdeEmptyMenu))) {
        if (!pui::AddResource(instance, pui::ResourceKind::Menu, static_cast<uint32_t>(kQmdeEmptyMenu), EmptyMenu()))
            ZOR_TRACE();
    }
}
