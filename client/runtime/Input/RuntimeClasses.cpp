/*
 * Builds the runtime's class registry by filling one fresh map builder and freezing it into out.
 * The core, numerics and formula return-code registries are copied in first, in that order. One
 * new loader per runtime class is then added, each keyed by the class id the loader itself
 * reports.
 */
#include "client/runtime/Input/RuntimeClasses.h"

#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/AtomicModel/AtomicSolution/AtomicPoint/AtomicPoint.h"
#include "client/runtime/Input/AtomicModel/AtomicSolution/AtomicSolution.h"
#include "client/runtime/Input/Config/PortParams.h"
#include "client/runtime/Input/Config/ProjectConfig.h"
#include "client/runtime/Input/CumulativeData.h"
#include "client/runtime/Input/Project.h"
#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Serialization/CoreClasses.h"
#include "core/common/Sets/Map/IntegerMap.h"
#include "math/ac/Compiler/Error/AccRcLoaders.h"
#include "math/ac/Interface/SourceFactory/StdSourceFactory/AcStdSourceFactory.h"
#include "numerics/Registry.h"

namespace {

template <class T>
void AddLoader(XZorIntegerMap::Builder& b)
{
    const auto loader = ZorNew<CZorClassLoader<T>>();
    // The key comes from the loader's own GetLoadedClassId, so an entry cannot name a class other
    // than the one it loads; the value is stored through its IZorClassLoader base.
    b->Set(loader->GetLoadedClassId(), static_cast<IZorClassLoader*>(loader.Get()));
}

} // namespace

void QmrtRegisterClasses(CZorPtr<IZorIntegerMap>& out)
{
    XZorIntegerMap::Builder b;
    XZorIntegerMap::New(b);
    // Later registries replace earlier entries of the same class id.
    CZorPtr<IZorIntegerMap> core;
    ZorCoreRegisterClasses(core);
    XZorIntegerMap::AddAll(b, core.Get());
    CZorPtr<IZorIntegerMap> numerics;
    ZorLabRegisterClasses(numerics);
    XZorIntegerMap::AddAll(b, numerics.Get());
    // Added after the numerics registry, so a return-code loader wins any class id the two share.
    XZorIntegerMap::AddAll(b, ZorAccRegisterRcLoaders().Get());

    // The runtime's loaders come last, so each one replaces any library entry that has the same
    // class id.
    AddLoader<CZorAcStdSourceFactory>(b);
    AddLoader<CQmrtProjectData>(b);
    AddLoader<CQmrtAtomicData>(b);
    AddLoader<CQmrtProjectConfig>(b);
    AddLoader<CQmrtPortParams>(b);
    AddLoader<CQmrtCumulativeData>(b);
    AddLoader<CQmrtAtomicSolution>(b);
    AddLoader<CQmrtAtomicPoint>(b);
    XZorIntegerMap::Freeze(b, out);
}
