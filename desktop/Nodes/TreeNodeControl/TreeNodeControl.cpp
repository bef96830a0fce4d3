/*
 * Reads a project tree through its storage keys without changing it. Source collection walks nodes
 * and children in order. It keeps source and special-source keys and follows each link to its
 * target. A stack of the keys being expanded turns any repeat into a failure. ComposeSourceText
 * joins the collected texts. The Find functions run a class-id visitor that stops at the first
 * match. Labels and the root come from climbing parent keys.
 */
#include "desktop/Nodes/TreeNodeControl/TreeNodeControl.h"

#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Values/String.h"
#include "desktop/Nodes/Link/NodeLink.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "desktop/Nodes/Source/NodeSource.h"
#include "desktop/Nodes/Special/NodeSpecial.h"
#include "desktop/Nodes/TreeNodeControl/GetNodeByClassId.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"

#include <algorithm>
#include <vector>

namespace {

uint64_t ClassIdOf(IZorBase* node)
{
    auto classId = CZorPtr<IZorClassId>::Query(node);
    // Zero when the node has no class id, which matches none of the kinds tested below.
    return classId ? classId->GetClassId() : 0;
}

// One collection: the keys gathered so far and the chain of folders and links
// whose children or target are being collected right now, in which a key met
// again closes a circle.
class CSourceCollection {
public:
    explicit CSourceCollection(bool gather) noexcept : gather_(gather) {}

    bool Collect(IZorStnKey* start, bool followSiblings)
    {
        CZorPtr<IZorStnKey> key(start);
        while (key) {
            CZorPtr<IZorUiExpTreeNode> node = ZorUiExpNodeOf(key.Get());
            // A key without a tree node ends the walk and counts as success; keys already
            // collected stay.
            if (!node)
                return true;
            if (!CollectNode(key.Get(), node.Get()))
                return false;
            CZorPtr<IZorStnKey> child = ZorUiExpFirstChildKey(node.Get());
            // Children are collected before the next sibling, so keys come out in pre-order.
            if (child && !Descend(key.Get(), child.Get(), true))
                return false;
            if (!followSiblings)
                return true;
            key = ZorUiExpNextKey(node.Get());
        }
        return true;
    }

    void Freeze(CZorPtr<IZorArray>& out) { keys_.Freeze(out); }
    bool PathIsEmpty() const noexcept { return path_.empty(); }

private:
    bool CollectNode(IZorStnKey* key, IZorUiExpTreeNode* node)
    {
        const uint64_t classId = ClassIdOf(node);
        if (classId == kQmdeNodeSourceClassId || classId == kQmdeNodeSpecialClassId) {
            // A deleted source fails the whole collection rather than being left out.
            if (key->IsDetached())
                return false;
            if (gather_)
                keys_.Append(key);
            return true;
        }
        if (classId != kQmdeNodeLinkClassId)
            return true;
        auto link = CZorPtr<IQmdeNodeLink>::Query(node);
        CZorPtr<IZorStnKey> target;
        if (link)
            link->GetTarget(target);
        if (!target)
            return true;
        if (target->IsDetached())
            return false;
        // Only the target is collected, not its siblings, with the link's key on the path.
        return Descend(key, target.Get(), false);
    }

    // Collects from next with key on the path; a key already there is a circle.
    bool Descend(IZorStnKey* key, IZorStnKey* next, bool followSiblings)
    {
        // Example: link L inside folder F targets F. Collect(F) descends to L with F on the path.
        // L descends to F with L on the path, and F's child L then finds F already on the path, so
        // the walk fails.
        if (std::find(path_.begin(), path_.end(), key) != path_.end())
            return false;
        path_.push_back(key);
        const bool collected = Collect(next, followSiblings);
        path_.pop_back();
        return collected;
    }

    bool gather_;
    XZorUiExpObjectList keys_;
    std::vector<IZorStnKey*> path_;
};

CZorPtr<IZorString> Joined(std::u16string_view head, IZorString* tail)
{
    XZorString::Builder b;
    XZorString::FromTextLength(b, head.data(), head.size());
    if (tail)
        XZorString::AppendLength(b, tail->GetText(), tail->GetLength());
    CZorPtr<IZorString> out;
    XZorString::Freeze(b, out);
    return out;
}

CZorPtr<IZorStnKey> FindByClassId(uint64_t classId, IZorStnKey* start)
{
    XQmdeTncGetNodeByClassId visitor(classId);
    visitor.WithSiblings = true;
    visitor.Enumerate(start);
    return visitor.Found();
}

} // namespace

bool XQmdeTreeNodeControl::CollectSources(IZorStnKey* start, bool followSiblings, CZorPtr<IZorArray>* out)
{
    CSourceCollection collection(out != nullptr);
    const bool collected = collection.Collect(start, followSiblings);
    // Every Descend pops what it pushed, so the path should be empty after any walk; anything left
    // is traced.
    if (!collection.PathIsEmpty())
        ZOR_TRACE();
    // On failure nothing is frozen, so *out stays as the caller passed it.
    if (collected && out)
        collection.Freeze(*out);
    return collected;
}

bool XQmdeTreeNodeControl::ComposeSourceText(IZorStnKey* start, CZorPtr<IZorString>& out, bool followSiblings)
{
    CZorPtr<IZorArray> keys;
    if (!CollectSources(start, followSiblings, &keys))
        return false;
    XZorString::Builder b;
    XZorString::New(b);
    for (uint64_t i = 0; i < keys->GetCount(); ++i) {
        CZorPtr<IZorBase> key;
        keys->Get(key, i);
        // A key whose node is a special source, not a source, adds no text.
        auto source = CZorPtr<IQmdeNodeSource>::Query(ZorUiExpNodeOf(CZorPtr<IZorStnKey>::Query(key).Get()));
        CZorPtr<IZorString> text;
        if (source)
            source->GetSourceText(text);
        if (text)
            XZorString::AppendLength(b, text->GetText(), text->GetLength());
    }
    XZorString::Freeze(b, out);
    return true;
}

CZorPtr<IZorString> XQmdeTreeNodeControl::GetNodeLabelText(IZorStnKey* start)
{
    // Returns an empty string rather than null.
    if (!start)
        return Joined(u"", nullptr);
    CZorPtr<IZorString> result;
    CZorPtr<IZorStnKey> key(start);
    while (key) {
        CZorPtr<IZorUiExpTreeNode> node = ZorUiExpNodeOf(key.Get());
        if (!node)
            return Joined(u"?/", result.Get());
        CZorPtr<IZorString> label;
        node->GetText(label);
        if (key->IsDetached())
            return Joined(u"(deleted) ", label.Get());
        // Each parent's label goes in front. Example: B under A under root R gives "B", then
        // "A/B", then "R/A/B", and finally "$/R/A/B".
        if (result) {
            XZorString::Builder b;
            XZorString::FromTextLength(b, label ? label->GetText() : u"", label ? label->GetLength() : 0);
            XZorString::Append(b, u"/");
            XZorString::AppendLength(b, result->GetText(), result->GetLength());
            XZorString::Freeze(b, result);
        } else {
            // A node with no label starts the path as an empty string.
            result = label ? label : Joined(u"", nullptr);
        }
        key = ZorUiExpParentKey(node.Get());
    }
    return Joined(u"$/", result.Get());
}

CZorPtr<IZorStnKey> XQmdeTreeNodeControl::FindModellingKey(IZorStnKey* start)
{
    return FindByClassId(kQmdeNodeModellingClassId, start);
}

CZorPtr<IZorStnKey> XQmdeTreeNodeControl::FindTradingKey(IZorStnKey* start)
{
    return FindByClassId(kQmdeNodeTradingClassId, start);
}

CZorPtr<IZorStnKey> XQmdeTreeNodeControl::FindBrokerKey(IZorStnKey* start)
{
    return FindByClassId(kQmdeNodeBrokerClassId, start);
}

CZorPtr<IZorStnKey> XQmdeTreeNodeControl::FindPortKey(IZorStnKey* start)
{
    return FindByClassId(kQmdeNodePortClassId, start);
}

CZorPtr<IZorStnKey> XQmdeTreeNodeControl::WalkToRoot(IZorStnKey* start)
{
    CZorPtr<IZorStnKey> key(start);
    while (key) {
        CZorPtr<IZorUiExpTreeNode> node = ZorUiExpNodeOf(key.Get());
        // A key with no node is traced and taken as the top.
        if (!node) {
            ZOR_TRACE();
            return key;
        }
        CZorPtr<IZorStnKey> parent = ZorUiExpParentKey(node.Get());
        if (!parent)
            return key;
        key = std::move(parent);
    }
    return key;
}

bool XQmdeTreeNodeControl::HasOptimizationResults(IZorStnKey* start)
{
    CZorPtr<IZorArray> models;
    // The false argument is passed through as given; the matches come back in models as keys.
    XZorUiExpTreeControl::FindChildrenByClass(kQmdeNodeModelClassId, false, start, models);
    for (uint64_t i = 0; models && i < models->GetCount(); ++i) {
        CZorPtr<IZorBase> element;
        models->Get(element, i);
        auto key = CZorPtr<IZorStnKey>::Query(element);
        CZorPtr<IZorBase> object;
        // Reading a key's object never fails.
        if (key)
            (void)key->GetObject(object);
        auto model = CZorPtr<IQmdeNodeModel>::Query(object);
        if (!model) {
            ZOR_TRACE();
            continue;
        }
        CZorPtr<IQmrtAtomicResults> results;
        // A failing GetResults skips that model instead of ending the search.
        if (CZorPtr<IZorRc> rc = model->GetResults(results))
            continue;
        // Any one model with results is enough.
        if (results)
            return true;
    }
    return false;
}
