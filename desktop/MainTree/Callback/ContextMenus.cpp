/*
 * Builds the context menu templates of the project tree's nodes in code and registers each one
 * under its menu id in the module's resources, so a later lookup by id finds it. Shared items are
 * built once as file-level constants. Each Menu pairs an id with its items. QmdeAddContextMenus
 * skips ids that are already present, so calling it again adds nothing.
 */
#include "desktop/MainTree/Callback/ContextMenus.h"

#include "core/common/Object/Tracer.h"
#include "desktop/MainTree/Callback/ProjectResources.h"
#include "desktop/Nodes/Broker/NodeBroker.h"
#include "desktop/Nodes/Instruction/NodeManualInstruction.h"
#include "explorer/MainWindow/CommandIds.h"
#include "platform/ui/Resource.h"

#include <memory>
#include <vector>

namespace pui = zor::platform::ui;

namespace {

using Items = std::vector<pui::MenuTemplateItem>;

// A pop-up item: the text, with both numeric fields set to zero, holding the given items as its
// submenu.
pui::MenuTemplateItem Popup(const char16_t* text, Items items)
{
    return {text, 0, 0, std::move(items)};
}

// A default-built item, placed between groups of items.
const pui::MenuTemplateItem kSeparator{};

const pui::MenuTemplateItem kCut = QmdeMenuItem(u"Cu&t      Ctrl+X", ZorUiExpCmdCut);
const pui::MenuTemplateItem kCopy = QmdeMenuItem(u"&Copy     Ctrl+C", ZorUiExpCmdCopy);
const pui::MenuTemplateItem kPaste = QmdeMenuItem(u"&Paste    Ctrl+V", ZorUiExpCmdPaste);
const pui::MenuTemplateItem kPasteLink = QmdeMenuItem(u"Paste &Link", ZorUiExpCmdPasteLink);
const pui::MenuTemplateItem kDelete = QmdeMenuItem(u"Delete", ZorUiExpCmdDelete);
const pui::MenuTemplateItem kRename = QmdeMenuItem(u"Rename", ZorUiExpCmdRename);
const pui::MenuTemplateItem kFolder = QmdeMenuItem(u"&Folder", kQmdeCmdInsertFolder);
const pui::MenuTemplateItem kSource = QmdeMenuItem(u"&Source", kQmdeCmdInsertSource);
const pui::MenuTemplateItem kModel = QmdeMenuItem(u"&Model", kQmdeCmdInsertModel);
const pui::MenuTemplateItem kSymbols = QmdeMenuItem(u"&Stock Symbols", kQmdeCmdInsertSymbols);
const pui::MenuTemplateItem kInterestRate = QmdeMenuItem(u"&Interest Rate", kQmdeCmdInsertInterestRate);
const pui::MenuTemplateItem kPriceTimeSeries =
    QmdeMenuItem(u"&Historical Prices Source", kQmdeCmdInsertPriceTimeSeries);

// The Special Source pop-up with the five special sources that have menu items. The trading menu
// builds its own pop-up with three of them.
pui::MenuTemplateItem AllSpecials()
{
    return Popup(u"Special Source",
                 {kSymbols, QmdeMenuItem(u"&Historical Dates", kQmdeCmdInsertHistoricalDates), kInterestRate,
                  kPriceTimeSeries, QmdeMenuItem(u"&Volatility", kQmdeCmdInsertVolatility)});
}

struct Menu {
    uint64_t id;
    Items items;
};

// Built anew on each call, so the caller can move the items out of the result.
std::vector<Menu> Menus()
{
    return {
        {kQmdeMenuSourceFolder,
         {kCut, kCopy, kSeparator, kPaste, kPasteLink, kSeparator, Popup(u"Insert", {kSource, kFolder, AllSpecials()}),
          kDelete, kRename}},
        {kQmdeMenuModelsFolder,
         {kCut, kCopy, kSeparator, kPaste, kSeparator, Popup(u"Insert", {kModel, kFolder}), kDelete, kRename}},
        {kQmdeMenuSource, {kCut, kCopy, kSeparator, kDelete, kRename}},
        {kQmdeMenuProject,
         {kRename, kSeparator, kPaste, kPasteLink, kSeparator, Popup(u"Insert", {kFolder, kSource, AllSpecials()})}},
        {kQmdeMenuLink, {kCut, kCopy, kSeparator, kPaste, kPasteLink, kSeparator, kDelete}},
        {kQmdeMenuManualInstruction, {QmdeMenuItem(u"&Done", kQmdeCmdInstructionDone), kSeparator, kDelete}},
        {kQmdeMenuBroker, {QmdeMenuItem(u"Claculate &Instructions", kQmdeCmdCalculateInstructions)}},
        {kQmdeMenuSpecial, {kCut, kCopy, kSeparator, kDelete, kRename}},
        {kQmdeMenuModel,
         {kCopy, kSeparator, kPaste, kPasteLink, kSeparator, Popup(u"Insert", {kFolder, kSource, AllSpecials()}),
          kDelete, kRename}},
        {kQmdeMenuModelling, {kPaste, kSeparator, Popup(u"Insert", {kModel, kFolder}), kRename}},
        {kQmdeMenuTrading,
         {kPaste, kPasteLink, kSeparator,
          Popup(u"Insert", {kSource, kFolder, Popup(u"Special Source", {kSymbols, kInterestRate, kPriceTimeSeries})})}},
        {kQmdeMenuPort, {QmdeMenuItem(u"Insert &Stock", kQmdeCmdInsertStock)}},
        {kQmdeMenuStock, {QmdeMenuItem(u"Change &Symbol", ZorUiExpCmdRename), kDelete}},
    };
}

} // namespace

void QmdeAddContextMenus(pui::HINSTANCE instance)
{
    // The temporary vector lives for the whole loop, and each menu's items are moved out exactly
    // once.
    for (Menu& menu : Menus()) {
        // Every id here fits in 32 bits; the largest is 7607.
        const auto id = static_cast<uint32_t>(menu.id);
        // An id that is already registered, by an earlier call or otherwise, is left as it is.
        if (pui::FindResourceData(instance, pui::ResourceKind::Menu, id))
            continue;
        auto resource = std::make_shared<pui::MenuResource>();
        // The menu's one pop-up holds the items the context menu shows.
        resource->items = {Popup(u"", std::move(menu.items))};
        // A failed add is only traced; the remaining menus are still tried.
        if (!pui::AddResource(instance, pui::ResourceKind::Menu, id, resource))
            ZOR_TRACE();
    }
}
