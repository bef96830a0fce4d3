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
    const pui::MenuTemplateItem separator{};
    auto menu = std::make_shared<pui::MenuResource>();
    menu->items = {
        {u"&File",
         0,
         0,
         {QmdeMenuItem(u"&Examples ...", kQmdeCmdExamples),
          {u"New",
           0,
           0,
           {QmdeMenuItem(u"&New Project      Ctrl+N", kQmdeCmdNewProject),
            QmdeMenuItem(u"New Empty Project", ZorUiExpCmdNew)}},
          QmdeMenuItem(u"&Open     Ctrl+O", ZorUiExpCmdOpen),
          separator,
          QmdeMenuItem(u"E&xit", ZorUiExpCmdExit)}},
        QmdeHelpMenu(),
    };
    return menu;
}

} // namespace

void QmdeAddEmptyResources(pui::HINSTANCE instance)
{
    if (!pui::FindResourceData(instance, pui::ResourceKind::Menu, static_cast<uint32_t>(kQmdeEmptyMenu))) {
        if (!pui::AddResource(instance, pui::ResourceKind::Menu, static_cast<uint32_t>(kQmdeEmptyMenu), EmptyMenu()))
            ZOR_TRACE();
    }
}
