/*
 * Builds the core registry, which maps the class id of each storable core class to a new loader
 * for that class. RegisterAll expands its class list into one Register call per class into a
 * mutable builder, and the builder is then frozen into the caller's map.
 */
#include "core/common/Serialization/CoreClasses.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Sets/Arrays/Array.h"
#include "core/common/Sets/Arrays/ArrayV.h"
#include "core/common/Sets/Map/IntegerMap.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/System/Times/Date.h"
#include "core/common/Values/Blocks/BlockBool.h"
#include "core/common/Values/Blocks/BlockInteger.h"
#include "core/common/Values/Blocks/BlockReal.h"
#include "core/common/Values/Bools.h"
#include "core/common/Values/Buffers/BufferV.h"
#include "core/common/Values/CompatibleParams/CompatibleParams.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Reals.h"
#include "core/common/Values/String.h"

namespace {

template <class T>
void Register(XZorIntegerMap::Builder& registry)
{
    // The loader is keyed by the class it loads (T::kClassId), not by its own offset id, because a
    // reader looks up the id stored in front of a body.
    const auto loader = CZorPtr<IZorClassLoader>::Query(ZorNew<CZorClassLoader<T>>());
    registry->Set(loader->GetLoadedClassId(), loader.Get());
}

template <class... Classes>
void RegisterAll(XZorIntegerMap::Builder& registry)
{
    // Keeps ZorCoreClassCount in step with the list; adding a class without updating the count
    // fails to compile.
    static_assert(sizeof...(Classes) == ZorCoreClassCount);
    (Register<Classes>(registry), ...);
}

} // namespace

void ZorCoreRegisterClasses(CZorPtr<IZorIntegerMap>& out)
{
    XZorIntegerMap::Builder registry;
    // The builder is created before any Register call and frozen only after all of them.
    XZorIntegerMap::New(registry);
    RegisterAll<CZorObjectMap, CZorObjectMapV, CZorIntegerMap, CZorIntegerMapV, CZorString, CZorInteger,
                CZorIntegerV, CZorBlockInteger, CZorBlockIntegerM, CZorBlockIntegerV, CZorBool, CZorBlockBool,
                CZorBlockBoolM, CZorBlockBoolV, CZorReal, CZorRealV, CZorBlockReal, CZorBlockRealM, CZorBlockRealV,
                CZorTimestamp, CZorArray, CZorArrayM, CZorArrayV, CZorCompatibleParams, CZorDate, CZorBufferV,
                CZorRc, CZorRcStack>(registry);
    XZorIntegerMap::Freeze(registry, out);
}
