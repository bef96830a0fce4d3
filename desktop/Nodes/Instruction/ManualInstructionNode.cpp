/*
 * Implements the manual instruction node. It takes its label from its instruction once, at
 * construction, registers its context menu at most once per module, and hands out a property built
 * over itself. Serialize and Load share one field list: the node base record, the instruction
 * (marked required, with its own site), and a record end.
 */
#include "desktop/Nodes/Instruction/ManualInstructionNode.h"

#include "client/runtime/Input/RecordFields.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Serialization/StoredFields.h"
#include "desktop/Nodes/Instruction/ManualInstructionProperty.h"
#include "desktop/Nodes/Tabs/FormattedText.h"
#include "desktop/Nodes/TreeViewNode/NodeFields.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resource.h"

#include <memory>
#include <tuple>

namespace pui = zor::platform::ui;

// The build fails unless the loader's class id matches the loader id declared with the node's
// interface.
static_assert(CZorClassLoader<CQmdeNodeManualInstruction>::kClassId == kQmdeNodeManualInstructionLoaderId);

namespace {

const char16_t* SideSign(int32_t side)
{
    // Maps the side to the sign in the label; any side other than kBuy or kSell is traced.
    switch (side) {
    case CQmrtPortInstruction::kBuy:
        return u"+";
    case CQmrtPortInstruction::kSell:
        return u"-";
    default:
        ZOR_TRACE();
        return u"?";
    }
}

CZorPtr<IZorString> LabelOf(IQmrtPortInstruction* instruction)
{
    if (!instruction) {
        ZOR_TRACE();
        return nullptr;
    }
    CZorPtr<IZorString> symbol;
    instruction->GetSymbol(symbol);
    // Shares pass through 32 unsigned bits into a signed %d. Selling 250 shares of "ABC" gives
    // "ABC - 250", while 3000000000 shares would show as -1294967296. A missing symbol leaves an
    // empty text, so the label starts with a space.
    return QmdeFormatted(u"%s %s %d", symbol ? symbol->GetText() : u"", SideSign(instruction->GetSide()),
                         static_cast<int32_t>(static_cast<uint32_t>(instruction->GetShares())));
}

CZorPtr<IQmrtPortInstruction> InstructionOf(IZorBase* object)
{
    return CZorPtr<IQmrtPortInstruction>::Query(object);
}

} // namespace

// The instruction is queried twice, once for the label and once for the member; an object without
// the interface gives a traced null label and a null instruction.
CQmdeNodeManualInstruction::CQmdeNodeManualInstruction(IZorBase* nodeId, IZorBase* instruction)
    : CZorBaseImpl(nodeId, LabelOf(InstructionOf(instruction).Get()).Get(), kImage),
      instruction_(InstructionOf(instruction))
{
}

void CQmdeNodeManualInstruction::AddResources(pui::HINSTANCE instance)
{
    // A menu already registered under this id is left as it is, so repeated calls add nothing.
    if (pui::FindResourceData(instance, pui::ResourceKind::Menu, kQmdeManualInstructionMenu))
        return;
    auto menu = std::make_shared<pui::MenuResource>();
    pui::MenuTemplateItem popup;
    popup.text = u"Instruction";
    // Done carries the same command id as the tab's Done button, so both raise
    // kQmdeCmdInstructionDone.
    popup.items = {{u"&Done", static_cast<pui::UINT>(kQmdeCmdInstructionDone), 0, {}},
                   {u"", 0, pui::MF_SEPARATOR, {}},
                   {u"Delete", static_cast<pui::UINT>(kQmdeCmdDeleteNode), 0, {}}};
    menu->items.push_back(std::move(popup));
    if (!pui::AddResource(instance, pui::ResourceKind::Menu, kQmdeManualInstructionMenu, std::move(menu)))
        ZOR_TRACE();
}

void CQmdeNodeManualInstruction::CreateProperty(CZorPtr<IZorUiExpProperty>& out)
{
    out = CQmdeNodeManualInstructionProperty::Create(this);
}

auto CQmdeNodeManualInstruction::StoredFields() noexcept
{
    return std::tuple{
        QmdeNodeBaseField{*this, ZorWriteSite{ZOR_SITE("ManualInstructionNode.cpp:WriteBase")},
                          ZorReadSite{ZOR_SITE("ManualInstructionNode.cpp:ReadBase")}},
        ZorObjectField{instruction_, ZorWriteSite{ZOR_SITE("ManualInstructionNode.cpp:WriteInstruction")},
                       ZorReadSite{ZOR_SITE("ManualInstructionNode.cpp:ReadInstruction")},
                       ZorRequired::OneSite(ZOR_SITE("ManualInstructionNode.cpp:NoInstruction"))},
        QmrtRecordEndField{ZorWriteSite{ZOR_SITE("ManualInstructionNode.cpp:WriteBag")},
                           ZorReadSite{ZOR_SITE("ManualInstructionNode.cpp:ReadBag")}},
    };
}

CZorPtr<IZorRc> CQmdeNodeManualInstruction::Serialize(IZorDataStreamO& out)
{
    return ZorWriteFields(out, StoredFields());
}

CZorPtr<IZorRc> CQmdeNodeManualInstruction::Load(IZorDataStreamI& in, IZorIntegerMap* registry,
                                                 CZorPtr<IZorBase>& out)
{
    const auto node = ZorNew<CQmdeNodeManualInstruction>(QmdeNodeForLoading{});
    return ZorLoadFields(in, registry, node->StoredFields(), node, out);
}
