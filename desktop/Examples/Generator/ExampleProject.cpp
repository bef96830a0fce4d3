/*
 * Builds an example's project tree in memory. The constructor creates a storage, has the
 * application lay out a new project in it, and rebuilds the tree's backward links. It then finds
 * the default tree's nodes by walking first-child and next-sibling links. Lay replaces those
 * default nodes with the layout's own and inserts the shared folder, sources, links, further
 * models and stocks. Finish then checks the trees. Every failure goes through Fail into the texts'
 * errors, prefixed with the texts folder. The destructor clears the storage unless Keep was
 * called.
 */
#include "desktop/Examples/Generator/ExampleProject.h"

#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Reals.h"
#include "core/common/Values/String.h"
#include "desktop/MainTree/Callback/ProjectCallback.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/Nodes/Folder/FolderNode.h"
#include "desktop/Nodes/Link/LinkNode.h"
#include "desktop/Nodes/Model/AtomicConfig.h"
#include "desktop/Nodes/Model/ModelNode.h"
#include "desktop/Nodes/Modelling/ModellingNode.h"
#include "desktop/Nodes/Project/ProjectNode.h"
#include "desktop/Nodes/Source/SourceNode.h"
#include "desktop/Nodes/Special/SpecialNode.h"
#include "desktop/Nodes/Trading/StockNode.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "explorer/TreeView/TreeControl/TreeControlInit.h"
#include "explorer/TreeView/TreeControl/TreeControlInsert.h"
#include "project/storage/Storage/Storage.h"

#include <string>

namespace {

// Null for an empty list, as a model without such values keeps none.
template <class Value, class Make>
CZorPtr<IZorObjectMap> MapOf(const std::vector<std::pair<std::u16string_view, Value>>& entries, Make make)
{
    // An empty list gives null rather than an empty map.
    if (entries.empty())
        return nullptr;
    XZorObjectMap::Builder b;
    XZorObjectMap::New(b);
    for (const auto& [id, value] : entries)
        b->Set(XZorString::Of(id).Get(), make(value)->AsBase());
    CZorPtr<IZorObjectMap> out;
    XZorObjectMap::Freeze(b, out);
    return out;
}

} // namespace

QmdeExampleProject::QmdeExampleProject(IZorUiExpApplication* application, QmdeExampleTexts& texts) : texts_(texts)
{
    // A failed creation leaves storage_ null, which the next check catches.
    ZorStnCreateStorage(storage_);
    if (!storage_ || !application || !application->InitNewProject(storage_.Get(), u"Project1")) {
        Fail("the application could not lay out a new project");
        return;
    }
    project_ = XQmdeStorageRoot::GetProjectTop(storage_.Get());
    // The default tree keeps only forward links; the inserts below need the
    // backward ones the explorer rebuilds when it opens a project.
    if (!project_ || !XZorUiExpTreeControlInit::LinkSubtree(project_.Get(), nullptr, nullptr)) {
        Fail("the new project's tree cannot be linked");
        return;
    }
    // Both helpers yield null for a key without a node, so one missing node makes every lookup
    // below it null.
    const auto child = [](IZorStnKey* key) {
        const auto node = ZorUiExpNodeOf(key);
        return node ? ZorUiExpFirstChildKey(node.Get()) : nullptr;
    };
    const auto next = [](IZorStnKey* key) {
        const auto node = ZorUiExpNodeOf(key);
        return node ? ZorUiExpNextKey(node.Get()) : nullptr;
    };
    // The default shape is project, then strategy, then model, then source; the strategy's next
    // sibling is trading, then portfolio, then cash; the portfolio's next sibling is broker.
    strategy_ = child(project_.Get());
    model_ = child(strategy_.Get());
    source_ = child(model_.Get());
    trading_ = next(strategy_.Get());
    portfolio_ = child(trading_.Get());
    cash_ = child(portfolio_.Get());
    broker_ = next(portfolio_.Get());
    // Only the ends of the chains are checked: each was reached through its ancestors, so a
    // missing ancestor also leaves them null.
    if (!source_ || !cash_ || !broker_)
        Fail("the new project's tree is not the default one");
}

QmdeExampleProject::~QmdeExampleProject()
{
    // Runs whether or not building succeeded; only a storage handed over through Keep survives.
    if (storage_ && !kept_)
        storage_->Clear();
}

void QmdeExampleProject::Fail(std::string message)
{
    // For example, the folder "texts/Macd_Fixed/" gives "texts/Macd_Fixed/: a node cannot be
    // stored".
    texts_.AddError(texts_.Folder() + ": " + message);
}

CZorPtr<IZorStnKey> QmdeExampleProject::Store(IZorBase* node, IZorStnKey* parent, IZorStnKey* after, bool first)
{
    CZorPtr<IZorStnKey> key;
    // NewKey and SetObject signal failure with a non-zero result.
    if (!node || !parent || storage_->NewKey(key) || key->SetObject(node)) {
        Fail("a node cannot be stored");
        return nullptr;
    }
    // The parent alone puts the node first.
    CZorPtr<IZorStnKey> previous(after);
    // An explicit after always wins. Without one, first decides: false appends the node as the
    // last child, and true leaves previous null.
    if (!first && !previous)
        previous = XZorUiExpTreeControl::GetLastChild(parent);
    // On failure null is returned, so callers that add children under the key skip them.
    if (!XZorUiExpTreeControlInsert::Insert(key.Get(), parent, previous.Get(), nullptr)) {
        Fail("a node cannot be linked");
        return nullptr;
    }
    return key;
}

void QmdeExampleProject::Replace(IZorStnKey* key, IZorBase* node)
{
    // The key keeps its place and only its object changes; the fresh node takes over all four
    // links of the old one, so the tree around it stays the same.
    const auto old = ZorUiExpNodeOf(key);
    const auto fresh = CZorPtr<IZorUiExpTreeNode>::Query(node);
    if (!old || !fresh) {
        Fail("a node of the default tree cannot be replaced");
        return;
    }
    fresh->SetParentKey(ZorUiExpParentKey(old.Get()).Get());
    fresh->SetPreviousKey(ZorUiExpPreviousKey(old.Get()).Get());
    fresh->SetNextKey(ZorUiExpNextKey(old.Get()).Get());
    fresh->SetFirstChildKey(ZorUiExpFirstChildKey(old.Get()).Get());
    // The links are set before the object is stored, so the stored node is already complete.
    if (key->SetObject(node))
        Fail("a node of the default tree cannot be replaced");
}

CZorPtr<IZorBase> QmdeExampleProject::MakeSource(const QmdeExampleSource& source)
{
    // A non-zero special kind makes a special node, with its label left null when empty. Kind zero
    // makes a text source whose label also names the text to take.
    if (source.specialKind) {
        const auto label = source.label.empty() ? nullptr : XZorString::Of(source.label);
        return CZorPtr<IZorBase>(
            ZorNew<CQmdeNodeSpecial>(nullptr, label.Get(), source.specialKind, source.settings.Get())->AsBase());
    }
    // When the texts hold no such text there is no node, and no Fail is added here.
    const CZorPtr<IZorString> text = texts_.Take(source.label);
    if (!text)
        return nullptr;
    const auto node = ZorNew<CQmdeNodeSource>(nullptr, XZorString::Of(source.label).Get(), text.Get());
    return CZorPtr<IZorBase>(node->AsBase());
}

CZorPtr<IZorStnKey> QmdeExampleProject::AddSourceFolder(std::u16string_view label, IZorStnKey* parent,
                                                        IZorStnKey* after)
{
    const auto folder = ZorNew<CQmdeNodeFolder>(XZorString::Of(label).Get(), kQmdeFolderKindSource);
    return Store(folder->AsBase(), parent, after, false);
}

CZorPtr<IZorStnKey> QmdeExampleProject::AddSource(const QmdeExampleSource& source, IZorStnKey* parent,
                                                  IZorStnKey* after)
{
    const auto node = MakeSource(source);
    // A source that cannot be made stores nothing and returns null.
    return node ? Store(node.Get(), parent, after, false) : nullptr;
}

CZorPtr<IZorStnKey> QmdeExampleProject::AddLink(IZorStnKey* target, IZorStnKey* parent, IZorStnKey* after)
{
    return Store(ZorNew<CQmdeNodeLink>(nullptr, target)->AsBase(), parent, after, false);
}

namespace {

CZorPtr<IZorBase> ModelNode(const QmdeExampleModel& model)
{
    // Empty self-test lists become null maps through MapOf.
    const auto discrete = MapOf(model.selfTestDiscrete, [](int64_t index) { return ZorNew<CZorInteger>(index); });
    const auto real = MapOf(model.selfTestReal, [](double value) { return ZorNew<CZorReal>(value); });
    const auto config = ZorNew<CQmdeAtomicConfig>(model.discreteIterations);
    return CZorPtr<IZorBase>(ZorNew<CQmdeNodeModel>(nullptr, XZorString::Of(model.label).Get(), nullptr,
                                                    model.selfTestVolatility, discrete.Get(), real.Get(), nullptr,
                                                    nullptr, config->AsBase(), true, nullptr, 0)
                                 ->AsBase());
}

} // namespace

CZorPtr<IZorStnKey> QmdeExampleProject::AddModel(const QmdeExampleModel& model, IZorStnKey* parent,
                                                 IZorStnKey* after)
{
    // Sources are added only under a stored model, each appended as its last child in list order.
    const auto key = Store(ModelNode(model).Get(), parent, after, false);
    for (const QmdeExampleSource& source : model.sources)
        if (key)
            AddSource(source, key.Get());
    return key;
}

CZorPtr<IZorStnKey> QmdeExampleProject::AddStock(std::u16string_view symbol, double shares)
{
    const auto stock = ZorNew<CQmdeNodeStock>(nullptr, XZorString::Of(symbol).Get(), shares, false);
    // Stocks are appended under the portfolio, after the cash and any earlier stocks.
    return Store(stock->AsBase(), portfolio_.Get(), nullptr, false);
}

void QmdeExampleProject::SetProject(std::u16string_view label, std::u16string_view description)
{
    const auto project =
        ZorNew<CQmdeNodeProject>(nullptr, XZorString::Of(label).Get(), XZorString::Of(description).Get());
    Replace(project_.Get(), project->AsBase());
}

void QmdeExampleProject::SetStrategy(uint64_t optimizationTime, uint64_t seed)
{
    // The replacement strategy always carries the label "Strategy".
    Replace(strategy_.Get(), ZorNew<CQmdeNodeModelling>(nullptr, XZorString::Of(u"Strategy").Get(), 0,
                                                        CQmdeNodeModelling::NewDefaultPortParams().Get(),
                                                        optimizationTime, nullptr, true, seed)
                                 ->AsBase());
}

void QmdeExampleProject::SetModel(IZorStnKey* key, const QmdeExampleModel& model)
{
    Replace(key, ModelNode(model).Get());
}

void QmdeExampleProject::SetSource(IZorStnKey* key, const QmdeExampleSource& source)
{
    // When the source cannot be made, the default tree's source node is left as it was.
    if (const auto node = MakeSource(source))
        Replace(key, node.Get());
}

void QmdeExampleProject::SetCash(double amount)
{
    Replace(cash_.Get(), ZorNew<CQmdeNodeCash>(nullptr, amount)->AsBase());
}

void QmdeExampleProject::Lay(const QmdeExampleLayout& layout)
{
    // Does nothing after an earlier failure, such as in the constructor, when the default keys may
    // be null.
    if (!Ok())
        return;
    SetProject(layout.projectLabel, layout.description);
    SetStrategy(layout.optimizationTime, layout.seed);
    // First under the project, so that a reader meets the shared sources
    // before the models that use them.
    const auto sharedFolder = ZorNew<CQmdeNodeFolder>(XZorString::Of(layout.sharedFolder).Get(), kQmdeFolderKindSource);
    // A null after with first true puts the folder as the project's first child.
    const auto shared = Store(sharedFolder->AsBase(), project_.Get(), nullptr, true);
    for (const QmdeExampleSource& source : layout.shared)
        if (shared)
            AddSource(source, shared.Get());
    // The first model needs a source because that source fills the default tree's source node; the
    // shared folder is already stored by this point.
    if (layout.models.empty() || layout.models.front().sources.empty()) {
        Fail("an example needs a model with a source of its own");
        return;
    }
    // Only the first model reuses the default model node. Any later model is appended as the
    // strategy's last child, after the models before it.
    for (size_t i = 0; i < layout.models.size(); ++i) {
        const QmdeExampleModel& model = layout.models[i];
        CZorPtr<IZorStnKey> key;
        if (i == 0) {
            // The default tree's model and source take the first model's
            // settings and first source.
            key = model_;
            SetModel(key.Get(), model);
            SetSource(source_.Get(), model.sources.front());
            for (size_t k = 1; k < model.sources.size(); ++k)
                AddSource(model.sources[k], key.Get());
        } else {
            key = AddModel(model, strategy_.Get());
        }
        // The link stands first: a model's own sources build on the shared ones.
        if (key && shared)
            Store(ZorNew<CQmdeNodeLink>(nullptr, shared.Get())->AsBase(), key.Get(), nullptr, true);
    }
    // The trading side gets its own link to the shared folder, placed right after the broker.
    if (shared)
        AddLink(shared.Get(), trading_.Get(), broker_.Get());
    // The default cash node is replaced with the layout's amount, and the stocks follow it under
    // the portfolio.
    SetCash(layout.cash);
    for (const auto& [symbol, shares] : layout.stocks)
        AddStock(symbol, shares);
}

bool QmdeExampleProject::Finish()
{
    // The trees are checked only when nothing has failed yet. The result is whatever texts_.Finish
    // makes of the texts' errors, which also hold every error Fail added.
    if (Ok() && !CQmdeProjectCallback::CheckProjectTrees(storage_.Get()))
        Fail("the project's trees are not sound");
    return texts_.Finish();
}
