#include "desktop/Nodes/Special/SpecialNode.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"
#include "desktop/Nodes/Special/SpecialClassFactory.h"
#include "desktop/Nodes/Special/SpecialProperty.h"
#include "explorer/MainWindow/CommandIds.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resource.h"

#include <memory>

namespace pui = zor::platform::ui;

static_assert(CZorClassLoader<CQmdeNodeSpecial>::kClassId == kQmdeNodeSpecialLoaderId);

CQmdeNodeSpecial::CQmdeNodeSpecial(IZorBase* nodeId, IZorString* label, uint64_t kind, IZorBase* settings)
    : CZorBaseImpl(nodeId, label, kImage), kind_(kind)
{
    settings_.QueryFrom(settings);
    if (label_)
        return;
    if (const auto tab = CreateSpecialTab(nullptr, kind_, settings_.Get())) {
        tab->GetDefaultName(label_);
        if (!settings_)
            tab->GetSettings(settings_);
    }
    if (!label_) {
        label_ = XZorString::Of(u"Source");
    }
}

void CQmdeNodeSpecial::CreateProperty(CZorPtr<IZorUiExpProperty>& out)
{
    const CZorPtr<IZorStnKey> key = XZorUiExpTreeControl::FindNodeKey(static_cast<IZorUiExpTreeNode*>(this));
    out = CQmdeNodeSpecialProperty::Create(key.Get());
}

void CQmdeNodeSpecial::GetSourceText(CZorPtr<IZorString>& out)
{
    out.Reset();
    const CZorPtr<IZorStnKey> key = XZorUiExpTreeControl::FindNodeKey(static_cast<IZorUiExpTreeNode*>(this));
    if (!key) {
        ZOR_TRACE();
        out = XZorString::Of(u"");
        return;
    }
    const auto tab = CreateSpecialTab(key.Get(), kind_, settings_.Get());
    if (!tab) {
        ZOR_TRACE();
        out = XZorString::Of(u"");
        return;
    }
    tab->GetSourceText(out);
    if (!out)
        out = XZorString::Of(u"");
}

CZorPtr<IZorRc> CQmdeNodeSpecial::Serialize(IZorDataStreamO& out)
{
    if (auto rc = WriteBase(out))
        return ZorRcStack(ZOR_SITE("SpecialNode.cpp:WriteBase"), rc);
    XZorCompatibleParams bag;
    bag.SetUnsigned(kQmdeSpecialKindKey, kind_);
    if (settings_)
        bag.Objects()->Set(kQmdeSpecialSettingsKey, settings_.Get());
    if (auto rc = bag.Write(out))
        return ZorRcStack(ZOR_SITE("SpecialNode.cpp:WriteBag"), rc);
    return nullptr;
}

CZorPtr<IZorRc> CQmdeNodeSpecial::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    return LoadSpecialNode(in, registry, out);
}

CZorPtr<IZorRc> LoadSpecialNode(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    const auto node = ZorNew<CQmdeNodeSpecial>(QmdeNodeForLoading{});
    if (auto rc = node->ReadBase(in, registry))
        return ZorRcStack(ZOR_SITE("SpecialNode.cpp:ReadBase"), rc);
    CZorPtr<IZorCompatibleParams> bag;
    if (auto rc = QmdeReadBag(in, registry, ZOR_SITE("SpecialNode.cpp:BagNotBag"), bag))
        return rc;
    if (bag) {
        if (!bag->GetUnsigned(kQmdeSpecialKindKey, &node->kind_))
            return ZorRcNew(ZOR_SITE("SpecialNode.cpp:NoKind"), ZorErrBadData, 0);
        CZorPtr<IZorBase> settings;
        bag->GetObject(kQmdeSpecialSettingsKey, &settings);
        if (settings) {
            node->settings_.QueryFrom(settings);
            if (!node->settings_)
                return ZorRcNew(ZOR_SITE("SpecialNode.cpp:SettingsNotBag"), ZorErrBadData, 0);
        }
    }
    out.Assign(static_cast<IZorUiExpTreeNode*>(node.Get()));
    return nullptr;
}

void QmdeAddSpecialMenu(pui::HINSTANCE instance)
{
    if (pui::FindResourceData(instance, pui::ResourceKind::Menu, kQmdeSpecialMenu))
        return;
    auto menu = std::make_shared<pui::MenuResource>();
    pui::MenuTemplateItem popup;
    popup.text = u"Special";
    popup.items = {{u"Cu&t      Ctrl+X", ZorUiExpCmdCut, 0, {}},
                   {u"&Copy     Ctrl+C", ZorUiExpCmdCopy, 0, {}},
                   {u"", 0, pui::MF_SEPARATOR, {}},
                   {u"Delete", ZorUiExpCmdDelete, 0, {}},
                   {u"Rename", ZorUiExpCmdRename, 0, {}}};
    menu->items.push_back(std::move(popup));
    if (!pui::AddResource(instance, pui::ResourceKind::Menu, kQmdeSpecialMenu, std::move(menu)))
        ZOR_TRACE();
}
