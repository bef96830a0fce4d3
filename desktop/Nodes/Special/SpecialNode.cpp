/*
 * Implements the special source node: a kind id and a settings bag, from which a tab of that kind
 * is built on demand to produce the formula text. The constructor fills a missing label and
 * missing settings from a keyless tab. GetSourceText finds the node's key in the tree and builds a
 * tab over it. StoredFields is the single field list that both Serialize and LoadSpecialNode walk,
 * so the record is written and read in the same order. QmdeAddSpecialMenu registers the context
 * menu once per module.
 */
#include "desktop/Nodes/Special/SpecialNode.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Serialization/BagFields.h"
#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Serialization/StoredFields.h"
#include "desktop/Nodes/TreeViewNode/NodeFields.h"
#include "desktop/Nodes/Special/SpecialClassFactory.h"
#include "desktop/Nodes/Special/SpecialProperty.h"
#include "explorer/MainWindow/CommandIds.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resource.h"

#include <memory>
#include <tuple>

namespace pui = zor::platform::ui;

static_assert(CZorClassLoader<CQmdeNodeSpecial>::kClassId == kQmdeNodeSpecialLoaderId);

CQmdeNodeSpecial::CQmdeNodeSpecial(IZorBase* nodeId, IZorString* label, uint64_t kind, IZorBase* settings)
    : CZorBaseImpl(nodeId, label, kImage), kind_(kind)
{
    settings_.QueryFrom(settings);
    // A given label wins: the kind is not consulted, so neither its name nor its default settings
    // are taken, and settings_ may stay null.
    if (label_)
        return;
    // A tab without a key is enough to name the kind; when no settings were given it starts from
    // the kind's defaults, which GetSettings then hands back into settings_.
    if (const auto tab = CreateSpecialTab(nullptr, kind_, settings_.Get())) {
        tab->GetDefaultName(label_);
        if (!settings_)
            tab->GetSettings(settings_);
    }
    // Reached for an unknown kind, for which CreateSpecialTab returns null, or for a tab that
    // gives no name.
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
    // Cleared first so that each path below ends with a non-null string.
    out.Reset();
    const CZorPtr<IZorStnKey> key = XZorUiExpTreeControl::FindNodeKey(static_cast<IZorUiExpTreeNode*>(this));
    if (!key) {
        ZOR_TRACE();
        out = XZorString::Of(u"");
        return;
    }
    // A fresh tab over the key on every call, so the text always follows the stored kind and
    // settings_; nothing is cached.
    const auto tab = CreateSpecialTab(key.Get(), kind_, settings_.Get());
    if (!tab) {
        ZOR_TRACE();
        out = XZorString::Of(u"");
        return;
    }
    tab->GetSourceText(out);
    // A tab that leaves the text null also yields the empty string.
    if (!out)
        out = XZorString::Of(u"");
}

// A failed read of the bag is passed on as the stream gave it; a bag must
// name the kind.
auto CQmdeNodeSpecial::StoredFields() noexcept
{
    // The tuple's order is the record's order: the base record first, then one bag with kind_
    // under kQmdeSpecialKindKey and settings_ under kQmdeSpecialSettingsKey.
    return std::tuple{
        QmdeNodeBaseField{*this, ZorWriteSite{ZOR_SITE("SpecialNode.cpp:WriteBase")},
                          ZorReadSite{ZOR_SITE("SpecialNode.cpp:ReadBase")}},
        ZorBagField{ZorWriteSite{ZOR_SITE("SpecialNode.cpp:WriteBag")}, ZorPassedOn{},
                    ZorKindSite{ZOR_SITE("SpecialNode.cpp:BagNotBag")},
                    std::tuple{
                        ZorBagValue{kind_, kQmdeSpecialKindKey, ZorNullSite{ZOR_SITE("SpecialNode.cpp:NoKind")}},
                        ZorBagObject{settings_, kQmdeSpecialSettingsKey,
                                     ZorKindSite{ZOR_SITE("SpecialNode.cpp:SettingsNotBag")}, ZorBagNull::noEntry},
                    }},
    };
}

CZorPtr<IZorRc> CQmdeNodeSpecial::Serialize(IZorDataStreamO& out)
{
    return ZorWriteFields(out, StoredFields());
}

CZorPtr<IZorRc> CQmdeNodeSpecial::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    // Delegates to the friend function, which can reach the private StoredFields.
    return LoadSpecialNode(in, registry, out);
}

CZorPtr<IZorRc> LoadSpecialNode(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    // An empty node made with the loading tag; ZorLoadFields fills it through the same field list
    // that Serialize writes.
    const auto node = ZorNew<CQmdeNodeSpecial>(QmdeNodeForLoading{});
    return ZorLoadFields(in, registry, node->StoredFields(), node, out);
}

void QmdeAddSpecialMenu(pui::HINSTANCE instance)
{
    // Already in the module's resources: the call returns without adding a second copy.
    if (pui::FindResourceData(instance, pui::ResourceKind::Menu, kQmdeSpecialMenu))
        return;
    auto menu = std::make_shared<pui::MenuResource>();
    pui::MenuTemplateItem popup;
    popup.text = u"Special";
    // The separator row has empty text and command id 0; the others carry the tree's cut, copy,
    // delete and rename command ids.
    popup.items = {{u"Cu&t      Ctrl+X", ZorUiExpCmdCut, 0, {}},
                   {u"&Copy     Ctrl+C", ZorUiExpCmdCopy, 0, {}},
                   {u"", 0, pui::MF_SEPARATOR, {}},
                   {u"Delete", ZorUiExpCmdDelete, 0, {}},
                   {u"Rename", ZorUiExpCmdRename, 0, {}}};
    menu->items.push_back(std::move(popup));
    // A failed registration is only traced.
    if (!pui::AddResource(instance, pui::ResourceKind::Menu, kQmdeSpecialMenu, std::move(menu)))
        ZOR_TRACE();
}
