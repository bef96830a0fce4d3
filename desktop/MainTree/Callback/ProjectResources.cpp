#include "desktop/MainTree/Callback/ProjectResources.h"

#include "core/common/Object/Tracer.h"
#include "desktop/MainTree/Callback/CommandIds.h"
#include "desktop/MainTree/Callback/ContextMenus.h"
#include "desktop/Nodes/Broker/NodeBroker.h"
#include "explorer/MainWindow/CommandIds.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Resource.h"

#include <memory>

namespace pui = zor::platform::ui;

namespace {

pui::MenuTemplateItem Item(const char16_t* text, uint64_t id)
{
    return {text, static_cast<pui::UINT>(id), 0, {}};
}

const pui::MenuTemplateItem kSeparator{};

std::shared_ptr<pui::MenuResource> ProjectMenu()
{
    auto menu = std::make_shared<pui::MenuResource>();
    menu->items = {
        {u"&File",
         0,
         0,
         {Item(u"&Examples ...", kQmdeCmdExamples),
          {u"New",
           0,
           0,
           {Item(u"&New Project           Ctrl+N", kQmdeCmdNewProject), Item(u"New Empty Project", ZorUiExpCmdNew)}},
          Item(u"&Open     Ctrl+O", ZorUiExpCmdOpen), Item(u"&Save     Ctrl+S", ZorUiExpCmdSave),
          Item(u"Save &As", ZorUiExpCmdSaveAs), kSeparator, Item(u"E&xit", ZorUiExpCmdExit)}},
        {u"&Edit",
         0,
         0,
         {Item(u"&Undo     Ctrl+Z", ZorUiExpCmdUndo), Item(u"&Redo     Ctrl+Y", ZorUiExpCmdRedo), kSeparator,
          Item(u"Cu&t      Ctrl+X", ZorUiExpCmdCut), Item(u"&Copy     Ctrl+C", ZorUiExpCmdCopy),
          Item(u"&Paste    Ctrl+V", ZorUiExpCmdPaste), Item(u"Paste &Link", ZorUiExpCmdPasteLink),
          Item(u"&Delete", ZorUiExpCmdDelete)}},
        {u"E&xecution",
         0,
         0,
         {Item(u"&Background Execution", kQmdeCmdBackgroundExecution), kSeparator,
          Item(u"Optimize &Now", kQmdeCmdOptimizeNow), Item(u"Cancel Optimization", kQmdeCmdCancelOptimization),
          Item(u"Delete Optimization Results", kQmdeCmdDeleteResults), kSeparator,
          Item(u"&Calculate Broker Instructions", kQmdeCmdCalculateInstructions)}},
        QmdeHelpMenu(),
    };
    return menu;
}

} // namespace

pui::MenuTemplateItem QmdeHelpMenu()
{
    return {u"&Help",
            0,
            0,
            {Item(u"&Contents ", ZorUiExpCmdHelp), kSeparator, Item(u"Forum ...", kQmdeCmdForumPage),
             Item(u"Contact Us ...", kQmdeCmdContactPage)}};
}

std::vector<pui::ACCEL> QmdeAcceleratorEntries()
{
    return {
        {pui::FVIRTKEY, pui::VK_F4, static_cast<pui::WORD>(kQmdeCmdFirstCompileError)},
        {static_cast<pui::BYTE>(pui::FVIRTKEY | pui::FCONTROL), 'N', static_cast<pui::WORD>(kQmdeCmdNewProject)},
    };
}

void QmdeAddProjectResources(pui::HINSTANCE instance)
{
    if (!pui::FindResourceData(instance, pui::ResourceKind::Menu, static_cast<uint32_t>(kQmdeProjectMenu))) {
        if (!pui::AddResource(instance, pui::ResourceKind::Menu, static_cast<uint32_t>(kQmdeProjectMenu),
                              ProjectMenu()))
            ZOR_TRACE();
    }
    QmdeAddContextMenus(instance);
}
