/*
 * Builds a frozen integer map from the class ids of the two formula return codes to their class
 * loaders, one entry per class, for readers that must rebuild stored codes.
 */
#include "math/ac/Compiler/Error/AccRcLoaders.h"

#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Sets/Map/IntegerMap.h"
#include "math/ac/Compiler/Error/AccLinkRc.h"
#include "math/ac/Compiler/Error/AccRc.h"

namespace {

template <class T>
void AddLoader(XZorIntegerMap::Builder& b)
{
    const auto loader = ZorNew<CZorClassLoader<T>>();
    // Keyed by the class's kClassId, the same value its GetClassId returns.
    b->Set(T::kClassId, loader->AsBase());
}

} // namespace

CZorPtr<IZorIntegerMap> ZorAccRegisterRcLoaders()
{
    XZorIntegerMap::Builder b;
    XZorIntegerMap::New(b);
    AddLoader<CZorAccRc>(b);
    AddLoader<CZorAccLinkRc>(b);
    CZorPtr<IZorIntegerMap> out;
    XZorIntegerMap::Freeze(b, out);
    return out;
}
