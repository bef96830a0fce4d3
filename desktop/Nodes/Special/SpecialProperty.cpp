/*
 * Builds the special node's property pane from its key and turns edits made on it back into a
 * node. Create reads the node's kind and settings through the key, puts the kind's tab first when
 * the factory yields one that is also a panel callback, and then appends the "Source Code" tab.
 * This order lets KindTab here, and the source tab's OnActivate, find the kind tab at index 0.
 * Apply compares the kind tab's current settings with the node's and hands out a new node only
 * when they differ.
 */
#include "desktop/Nodes/Special/SpecialProperty.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsInterface.h"
#include "core/common/Values/String.h"
#include "desktop/Nodes/Special/SourceCodeTab.h"
#include "desktop/Nodes/Special/SpecialClassFactory.h"
#include "desktop/Nodes/Special/SpecialNode.h"
#include "project/storage/Key/KeyPointer.h"
#include "ui/Frame/Control/Tab/TabItem.h"

namespace {

constexpr uint64_t kNoImage = 0;
constexpr uint64_t kSourceCodeImage = 1;

void AppendTab(XZorArray::Builder& tabs, IZorUiPanelCallback* callback, IZorString* title, uint64_t image)
{
    // A null title gives an untitled tab.
    const auto item = ZorNew<CZorUiTabItem>(callback, title ? title->GetText() : u"", image);
    XZorArray::Append(tabs, static_cast<IZorUiTabItem*>(item.Get()));
}

CZorPtr<IQmdeNodeSpecialTab> KindTab(IZorArray* tabs)
{
    CZorPtr<IZorBase> first;
    // Null or empty tabs leave first null; each Query below then yields null, and so does the
    // result.
    if (tabs && tabs->GetCount() > 0)
        tabs->Get(first, 0);
    CZorPtr<IZorUiPanelCallback> callback;
    if (const auto item = CZorPtr<IZorUiTabItem>::Query(first))
        item->GetPanelCallback(callback);
    return CZorPtr<IQmdeNodeSpecialTab>::Query(callback);
}

} // namespace

CZorPtr<IZorUiExpProperty> CQmdeNodeSpecialProperty::Create(IZorStnKey* key)
{
    XZorArray::Builder tabs;
    XZorArray::New(tabs);
    CZorPtr<IQmdeNodeSpecial> node;
    // Node stays null when the key names no special node; then no kind tab is made.
    CZorStxKeyPointer<IQmdeNodeSpecial>::Get(key, node);
    CZorPtr<IQmdeNodeSpecialTab> tab;
    if (node) {
        CZorPtr<IZorCompatibleParams> settings;
        node->GetSettings(settings);
        tab = CreateSpecialTab(key, node->GetKind(), settings.Get());
    }
    // The kind tab is added only when it also answers IZorUiPanelCallback; otherwise the pane
    // holds just "Source Code".
    if (const auto callback = CZorPtr<IZorUiPanelCallback>::Query(tab)) {
        CZorPtr<IZorString> title;
        tab->GetDefaultName(title);
        AppendTab(tabs, callback.Get(), title.Get(), kNoImage);
    } else {
        ZOR_TRACE();
    }
    const auto source = ZorNew<CQmdeSpecialSourceCallback>(key);
    CZorPtr<IZorString> title = XZorString::Of(u"Source Code");
    AppendTab(tabs, static_cast<IZorUiPanelCallback*>(source.Get()), title.Get(), kSourceCodeImage);
    CZorPtr<IZorArray> array;
    XZorArray::Freeze(tabs, array);
    // The key is stored as the property's node; Apply queries node_ back to a key.
    const auto property = ZorNew<CQmdeNodeSpecialProperty>(kClassId, CZorPtr<IZorBase>(key), nullptr, std::move(array));
    return CZorPtr<IZorUiExpProperty>(property.Get());
}

bool CQmdeNodeSpecialProperty::Apply(CZorPtr<IZorBase>& outReplacement)
{
    outReplacement.Reset();
    // The node is looked up again through the key, so Apply works on the node currently behind it.
    const auto node = CZorStxKeyPointer<IQmdeNodeSpecial>::Get(CZorPtr<IZorStnKey>::Query(node_).Get());
    if (!node) {
        ZOR_TRACE();
        return false;
    }
    CZorPtr<IZorArray> tabs;
    GetTabs(tabs);
    // Whatever sits first; with only "Source Code" shown it is not a kind tab and KindTab yields
    // null.
    const auto tab = KindTab(tabs.Get());
    // Only "Source Code" is shown: nothing can have been edited.
    if (!tab)
        return true;
    CZorPtr<IZorCompatibleParams> stored;
    node->GetSettings(stored);
    CZorPtr<IZorCompatibleParams> edited;
    tab->GetSettings(edited);
    // Equal settings need no replacement: true, with outReplacement left reset.
    if (ZorComparable::Compare(stored.Get(), edited.Get()) == 0)
        return true;
    CZorPtr<IZorString> label;
    // The current label is carried over so that a rename survives; a non-null label also keeps the
    // constructor from looking up the kind's name.
    CZorPtr<IZorUiExpTreeNode>::Query(node)->GetText(label);
    const auto replacement =
        ZorNew<CQmdeNodeSpecial>(QmdeNodeIdOf(node.Get()).Get(), label.Get(), node->GetKind(), edited.Get());
    outReplacement.Assign(static_cast<IZorUiExpTreeNode*>(replacement.Get()));
    return true;
}
