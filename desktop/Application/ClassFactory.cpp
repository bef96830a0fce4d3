/*
 * Builds the registry that maps each class id to the loader that reads that class back. The core's
 * registry is copied into one builder first and the runtime's registry second. After them comes
 * one loader for each listed desktop class, and then the map is frozen into out. The builder must
 * be created before anything is added to it, and frozen only after the last addition.
 */
#include "desktop/Application/ClassFactory.h"

#include "client/runtime/Input/RuntimeClasses.h"
#include "client/runtime/Port/PortInstruction.h"
#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Serialization/CoreClasses.h"
#include "core/common/Sets/Map/IntegerMap.h"
#include "desktop/MainTree/ProjectSettings/ProjectSettings.h"
#include "desktop/Nodes/Broker/BrokerNode.h"
#include "desktop/Nodes/Broker/StdBrokerParams.h"
#include "desktop/Nodes/Folder/FolderNode.h"
#include "desktop/Nodes/Instruction/ManualInstructionNode.h"
#include "desktop/Nodes/Link/LinkNode.h"
#include "desktop/Nodes/Model/AtomicConfig.h"
#include "desktop/Nodes/Model/ModelNode.h"
#include "desktop/Nodes/Modelling/ModellingNode.h"
#include "desktop/Nodes/Project/ProjectNode.h"
#include "desktop/Nodes/Source/SourceNode.h"
#include "desktop/Nodes/Special/SpecialNode.h"
#include "desktop/Nodes/Trading/StockNode.h"
#include "desktop/Nodes/Trading/TradingNode.h"

namespace {

// The comma fold runs the lambda once for each class in the pack, from left to right. Each loader
// is stored under the class id it reports itself, so two classes that report the same id land on
// the same key.
template <class... Classes>
void AddLoaders(XZorIntegerMap::Builder& b)
{
    (
        [&b] {
            const auto loader = ZorNew<CZorClassLoader<Classes>>();
            b->Set(loader->GetLoadedClassId(), static_cast<IZorClassLoader*>(loader.Get()));
        }(),
        ...);
}

// The library's register function fills a fresh registry, and every entry of that registry is then
// copied into the builder.
void AddRegistry(XZorIntegerMap::Builder& b, void (*registerClasses)(CZorPtr<IZorIntegerMap>&))
{
    CZorPtr<IZorIntegerMap> registry;
    registerClasses(registry);
    XZorIntegerMap::AddAll(b, registry.Get());
}

} // namespace

void QmdeBuildClassFactory(CZorPtr<IZorIntegerMap>& out)
{
    XZorIntegerMap::Builder b;
    // New must come before the builder is used, because AddAll and Set both write into the builder
    // it creates.
    XZorIntegerMap::New(b);
    AddRegistry(b, &ZorCoreRegisterClasses);
    AddRegistry(b, &QmrtRegisterClasses);
    AddLoaders<CQmdeNodeProject, CQmdeNodeSource, CQmdeNodeFolder, CQmdeNodeLink, CQmdeNodeModel, CQmdeAtomicConfig,
               CQmdeProjectSettings, CQmdeNodeModelling, CQmdeNodeTrading, CQmdeNodePort, CQmdeNodeStock,
               CQmdeNodeCash, CQmdeNodeBroker, CQmdeStdBrokerParams, CQmdeNodeManualInstruction,
               CQmrtPortInstruction, CQmdeNodeSpecial>(b);
    // Freezing happens only after all three sources have been added. out receives the finished
    // map.
    XZorIntegerMap::Freeze(b, out);
}
