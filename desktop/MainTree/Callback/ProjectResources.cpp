/*
 * Builds the project pane's menus and keys: a main menu of File, Edit, Execution and Help pop-ups,
 * registered once under kQmdeProjectMenu, plus the F4 and Ctrl+N accelerators. QmdeMenuItem,
 * QmdeFileMenu and QmdeHelpMenu are shared with the no-project menu, so both main menus start and
 * end alike. QmdeAddProjectResources registers the main menu, then hands the same instance on for
 * the context menus.
 */
#include "desktop/MainTree/Callback/ProjectResources.h"

#include "core/common/Object/Tracer.h"
#include "desktop/MainTree/Callback/CommandIds.h"
#include "desktop/MainTree/Callback/ContextMenus.h"
#include "desktop/Nodes/Broker/NodeBroker.h"
#include "explorer/MainWindow/CommandIds.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Resource.h"

#include <memory>
#include <utility>
#include <vector>

namespace pui = zor::platform::ui;

namespace {

// An all-default item, with no text, id 0 and no children, put wherever a pop-up shows a
// separator.
const pui::MenuTemplateItem kSeparator{};

std::shared_ptr<pui::MenuResource> ProjectMenu()
{
    auto menu = std::make_shared<pui::MenuResource>();
    // The shortcut after an item's text is only a label; of these, just Ctrl+N is bound by
    // QmdeAcceleratorEntries.
    menu->items = {
        QmdeFileMenu(u"&New Project           Ctrl+N",
                     {QmdeMenuItem(u"&Save     Ctrl+S", ZorUiExpCmdSave), QmdeMenuItem(u"Save &As", ZorUiExpCmdSaveAs)}),
        {u"&Edit",
         0,
         0,
         {QmdeMenuItem(u"&Undo     Ctrl+Z", ZorUiExpCmdUndo), QmdeMenuItem(u"&Redo     Ctrl+Y", ZorUiExpCmdRedo),
          kSeparator, QmdeMenuItem(u"Cu&t      Ctrl+X", ZorUiExpCmdCut),
          QmdeMenuItem(u"&Copy     Ctrl+C", ZorUiExpCmdCopy), QmdeMenuItem(u"&Paste    Ctrl+V", ZorUiExpCmdPaste),
          QmdeMenuItem(u"Paste &Link", ZorUiExpCmdPasteLink), QmdeMenuItem(u"&Delete", ZorUiExpCmdDelete)}},
        {u"E&xecution",
         0,
         0,
         {QmdeMenuItem(u"&Background Execution", kQmdeCmdBackgroundExecution), kSeparator,
          QmdeMenuItem(u"Optimize &Now", kQmdeCmdOptimizeNow),
          QmdeMenuItem(u"Cancel Optimization", kQmdeCmdCancelOptimization),
          QmdeMenuItem(u"Delete Optimization Results", kQmdeCmdDeleteResults), kSeparator,
          QmdeMenuItem(u"&Calculate Broker Instructions", kQmdeCmdCalculateInstructions)}},
        QmdeHelpMenu(),
    };
    return menu;
}

} // namespace

pui::MenuTemplateItem QmdeMenuItem(const char16_t* text, uint64_t id)
{
    // A leaf item with a zero third field and no children; the id is narrowed to UINT, so command
    // ids must fit it.
    return {text, static_cast<pui::UINT>(id), 0, {}};
}

pui::MenuTemplateItem QmdeFileMenu(const char16_t* newProjectText, std::vector<pui::MenuTemplateItem> afterOpen)
{
    pui::MenuTemplateItem file{u"&File",
                               0,
                               0,
                               {QmdeMenuItem(u"&Examples ...", kQmdeCmdExamples),
                                {u"New",
                                 0,
                                 0,
                                 {QmdeMenuItem(newProjectText, kQmdeCmdNewProject),
                                  QmdeMenuItem(u"New Empty Project", ZorUiExpCmdNew)}},
                                QmdeMenuItem(u"&Open     Ctrl+O", ZorUiExpCmdOpen)}};
    // afterOpen goes between Open and the separator: Save and Save As here, while the empty menu
    // passes none and gets Examples, New, Open, separator, Exit.
    for (auto& item : afterOpen)
        file.items.push_back(std::move(item));
    file.items.push_back(kSeparator);
    file.items.push_back(QmdeMenuItem(u"E&xit", ZorUiExpCmdExit));
    return file;
}

pui::MenuTemplateItem QmdeHelpMenu()
{
    return {u"&Help",
            0,
            0,
            {QmdeMenuItem(u"&Contents ", ZorUiExpCmdHelp), kSeparator, QmdeMenuItem(u"Forum ...", kQmdeCmdForumPage),
             QmdeMenuItem(u"Contact Us ...", kQmdeCmdContactPage)}};
}

std::vector<pui::ACCEL> QmdeAcceleratorEntries()
{
    // F4 alone and Ctrl with N; 'N' is the uppercase letter because the virtual-key codes of
    // letters are their uppercase characters. Command ids are narrowed to WORD.
    return {
        {pui::FVIRTKEY, pui::VK_F4, static_cast<pui::WORD>(kQmdeCmdFirstCompileError)},
        {static_cast<pui::BYTE>(pui::FVIRTKEY | pui::FCONTROL), 'N', static_cast<pui::WORD>(kQmdeCmdNewProject)},
    };
}

void QmdeAddProjectResources(pui::HINSTANCE instance)
{
    // Looked up first, so a later call doesn't add menu kQmdeProjectMenu twice; a failed add is
    // only traced.
    if (!pui::FindResourceData(instance, pui::ResourceKind::Menu, static_cast<uint32_t>(kQmdeProjectMenu))) {
        if (!pui::AddResource(instance, pui::ResourceKind::Menu, static_cast<uint32_t>(kQmdeProjectMenu),
                              ProjectMenu()))
            ZOR_TRACE();
    }
    // Runs on every call, whether the main menu was just added or not.
    QmdeAddContextMenus(instance);
}
