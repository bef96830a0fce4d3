#include "desktop/Nodes/Instruction/ManualInstructionNode.h"

#include "client/runtime/Input/ReadObjectField.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Serialization/ClassLoader.h"
#include "desktop/Nodes/Instruction/ManualInstructionProperty.h"
#include "desktop/Nodes/Tabs/FormattedText.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resource.h"

#include <memory>

namespace pui = zor::platform::ui;

static_assert(CZorClassLoader<CQmdeNodeManualInstruction>::kClassId == kQmdeNodeManualInstructionLoaderId);

namespace {

const char16_t* SideSign(int32_t side)
{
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
    return QmdeFormatted(u"%s %s %d", symbol ? symbol->GetText() : u"", SideSign(instruction->GetSide()),
                         static_cast<int32_t>(static_cast<uint32_t>(instruction->GetShares())));
}

CZorPtr<IQmrtPortInstruction> InstructionOf(IZorBase* object)
{
    return CZorPtr<IQmrtPortInstruction>::Query(object);
}

} // namespace

CQmdeNodeManualInstruction::CQmdeNodeManualInstruction(IZorBase* nodeId, IZorBase* instruction)
    : CZorBaseImpl(nodeId, LabelOf(InstructionOf(instruction).Get()).Get(), kImage),
      instruction_(InstructionOf(instruction))
{
}

void CQmdeNodeManualInstruction::AddResources(pui::HINSTANCE instance)
{
    if (pui::FindResourceData(instance, pui::ResourceKind::Menu, kQmdeManualInstructionMenu))
        return;
    auto menu = std::make_shared<pui::MenuResource>();
    pui::MenuTemplateItem popup;
    popup.text = u"Instruction";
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

CZorPtr<IZorRc> CQmdeNodeManualInstruction::Serialize(IZorDataStreamO& out)
{
    if (auto rc = WriteBase(out))
        return ZorRcStack(ZOR_SITE("ManualInstructionNode.cpp:WriteBase"), rc);
    if (auto rc = out.WriteObject(instruction_.Get()))
        return ZorRcStack(ZOR_SITE("ManualInstructionNode.cpp:WriteInstruction"), rc);
    if (auto rc = QmdeWriteEmptyBag(out))
        return ZorRcStack(ZOR_SITE("ManualInstructionNode.cpp:WriteBag"), rc);
    return nullptr;
}

CZorPtr<IZorRc> CQmdeNodeManualInstruction::Load(IZorDataStreamI& in, IZorIntegerMap* registry,
                                                 CZorPtr<IZorBase>& out)
{
    const auto node = ZorNew<CQmdeNodeManualInstruction>(QmdeNodeForLoading{});
    if (auto rc = node->ReadBase(in, registry))
        return ZorRcStack(ZOR_SITE("ManualInstructionNode.cpp:ReadBase"), rc);
    constexpr uint64_t kNoInstructionSite = ZOR_SITE("ManualInstructionNode.cpp:NoInstruction");
    if (auto rc = QmrtReadRequiredObject(in, registry, ZOR_SITE("ManualInstructionNode.cpp:ReadInstruction"),
                                         kNoInstructionSite, kNoInstructionSite, node->instruction_))
        return rc;
    if (auto rc = QmdeSkipBag(in, registry))
        return ZorRcStack(ZOR_SITE("ManualInstructionNode.cpp:ReadBag"), rc);
    out.Assign(static_cast<IQmdeNodeManualInstruction*>(node.Get()));
    return nullptr;
}
