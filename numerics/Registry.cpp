/*
 * Builds the numerics library's map from class id to loader. Each Register call makes a loader for
 * one class and files it under the id that loader reports, then the builder is frozen into out.
 */
#include "numerics/Registry.h"

#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Sets/Map/IntegerMap.h"
#include "numerics/Algebra/LinearAlgebra/Matrix.h"
#include "numerics/Algebra/LinearAlgebra/SymmetricMatrix.h"
#include "numerics/Minimization/MinDiscrete/MinDiscreteRestartPoint.h"

namespace {

template <class T>
void Register(XZorIntegerMap::Builder& b)
{
    const auto loader = ZorNew<CZorClassLoader<T>>();
    b->Set(loader->GetLoadedClassId(), static_cast<IZorClassLoader*>(loader.Get()));
}

} // namespace

void ZorLabRegisterClasses(CZorPtr<IZorIntegerMap>& out)
{
    XZorIntegerMap::Builder b;
    XZorIntegerMap::New(b);
    Register<CZorLabMatrix>(b);
    Register<CZorLabSymmetricMatrix>(b);
    // Adding a storable class means adding a Register line before the Freeze.
    Register<CZorLabMinDiscreteRestartPoint>(b);
    XZorIntegerMap::Freeze(b, out);
}
