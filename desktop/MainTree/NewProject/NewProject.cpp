/*
 * Fills a new storage with the starting project: after initializing the storage root, it hangs a
 * fresh project key from the project root key and builds the Project, Strategy, Model1, Source1,
 * Trading, Port, Cash and Broker nodes. Layout makes each node's key and stores the node under it,
 * and the nodes are then wired through first-child and next keys. Strategy holds Model1, which
 * holds Source1; Trading is Strategy's next sibling and holds Port, which holds Cash and has
 * Broker as its next. The first failure returns false, leaving whatever was already stored in
 * place.
 */
#include "desktop/MainTree/NewProject/NewProject.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/String.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/Nodes/Broker/BrokerNode.h"
#include "desktop/Nodes/Broker/StdBrokerParams.h"
#include "desktop/Nodes/Model/ModelNode.h"
#include "desktop/Nodes/Modelling/ModellingNode.h"
#include "desktop/Nodes/Project/ProjectNode.h"
#include "desktop/Nodes/Source/SourceNode.h"
#include "desktop/Nodes/Trading/StockNode.h"
#include "desktop/Nodes/Trading/TradingNode.h"

namespace {

// Starting values of the template: the cash node's amount, the model's volatility and the broker's
// base and per-share costs.
constexpr double kStartingCash = 100000;
constexpr double kModelVolatility = 0.2;
constexpr double kBrokerBaseCost = 4;
constexpr double kBrokerPerShareCost = 0.001;

// Makes the storage keys in the order the nodes are added and puts each
// node under its key.
class Layout {
public:
    // The storage is not owned and must outlive the Layout.
    explicit Layout(IZorStnStorage* storage) noexcept : storage_(storage) {}

    CZorPtr<IZorStnKey> NewKey()
    {
        CZorPtr<IZorStnKey> key;
        // NewKey reports failure by a nonzero return.
        if (storage_->NewKey(key)) {
            ZOR_TRACE();
            return nullptr;
        }
        return key;
    }

    // The node's key, or null after a trace.
    template <class Node>
    CZorPtr<IZorStnKey> Add(const CZorPtr<Node>& node)
    {
        auto key = NewKey();
        if (key && Store(key.Get(), node))
            return key;
        return nullptr;
    }

    // SetObject takes the node as IZorUiExpTreeNode, so each node type must convert to it; a
    // nonzero return is a failure.
    template <class Node>
    static bool Store(IZorStnKey* key, const CZorPtr<Node>& node)
    {
        if (key->SetObject(static_cast<IZorUiExpTreeNode*>(node.Get()))) {
            ZOR_TRACE();
            return false;
        }
        return true;
    }

private:
    IZorStnStorage* storage_;
};

} // namespace

bool QmdeInitNewProject(IZorBase* storageObject, const char16_t* name)
{
    const auto storage = CZorPtr<IZorStnStorage>::Query(storageObject);
    if (!storage) {
        ZOR_TRACE();
        return false;
    }
    if (XQmdeStorageRoot::Init(storage.Get())) {
        ZOR_TRACE();
        return false;
    }
    const auto projectRoot = XQmdeStorageRoot::GetProjectRootKey(storage.Get());
    Layout layout(storage.Get());
    const auto projectKey = layout.NewKey();
    if (!projectRoot || !projectKey)
        return false;
    // The project root key's object is the project key itself, not a node.
    if (projectRoot->SetObject(projectKey.Get())) {
        ZOR_TRACE();
        return false;
    }
    // A null name gives an empty project name.
    const auto project =
        ZorNew<CQmdeNodeProject>(nullptr, XZorString::Of(name ? name : u"").Get(), XZorString::Of(u"").Get());
    if (!Layout::Store(projectKey.Get(), project))
        return false;

    const auto strategy = ZorNew<CQmdeNodeModelling>(nullptr, XZorString::Of(u"Strategy").Get(), 0,
                                                     CQmdeNodeModelling::NewDefaultPortParams().Get(),
                                                     CQmdeNodeModelling::kDefaultOptimizationTime, nullptr, true, 0);
    const auto strategyKey = layout.Add(strategy);
    if (!strategyKey)
        return false;
    project->SetFirstChildKey(strategyKey.Get());

    const auto model = ZorNew<CQmdeNodeModel>(nullptr, XZorString::Of(u"Model1").Get(), nullptr, kModelVolatility,
                                              nullptr, nullptr, nullptr, nullptr, nullptr, true, nullptr, 0);
    const auto modelKey = layout.Add(model);
    if (!modelKey)
        return false;
    strategy->SetFirstChildKey(modelKey.Get());

    const auto source = ZorNew<CQmdeNodeSource>(nullptr, XZorString::Of(u"Source1").Get(), XZorString::Of(u"").Get());
    const auto sourceKey = layout.Add(source);
    if (!sourceKey)
        return false;
    model->SetFirstChildKey(sourceKey.Get());

    const auto trading = ZorNew<CQmdeNodeTrading>(nullptr);
    const auto tradingKey = layout.Add(trading);
    if (!tradingKey)
        return false;
    strategy->SetNextKey(tradingKey.Get());

    const auto port = ZorNew<CQmdeNodePort>(nullptr);
    const auto portKey = layout.Add(port);
    if (!portKey)
        return false;
    trading->SetFirstChildKey(portKey.Get());

    const auto cash = ZorNew<CQmdeNodeCash>(nullptr, kStartingCash);
    const auto cashKey = layout.Add(cash);
    if (!cashKey)
        return false;
    port->SetFirstChildKey(cashKey.Get());

    // The broker's key is taken before its parameters and node are built, so a key failure returns
    // before building them.
    const auto brokerKey = layout.NewKey();
    if (!brokerKey)
        return false;
    const auto params = ZorNew<CQmdeStdBrokerParams>(kBrokerBaseCost, kBrokerPerShareCost, nullptr, nullptr, 0);
    const auto broker = ZorNew<CQmdeNodeBroker>(nullptr, CQmdeNodeBroker::kDefaultMaximumCost,
                                                static_cast<IQmdeBrokerParams*>(params.Get()));
    if (!Layout::Store(brokerKey.Get(), broker))
        return false;
    port->SetNextKey(brokerKey.Get());
    return true;
}
