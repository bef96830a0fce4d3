#include "desktop/Nodes/Model/AtomicConfig.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"
#include "desktop/Nodes/TreeViewNode/TreeViewNode.h"

static_assert(CZorClassLoader<CQmdeAtomicConfig>::kClassId == kQmdeAtomicConfigLoaderId);

int64_t CQmdeAtomicConfig::Compare(IZorClassId* other)
{
    if (other && other->GetClassId() == kClassId) {
        const auto config = CZorPtr<IQmrtAtomicConfig>::Query(other);
        if (config)
            return ZorComparable::CompareUnsigned(discreteIterations_, config->GetMaxDiscreteIterations());
    }
    ZOR_TRACE();
    return ZorComparable::CompareClassIds(static_cast<IQmrtAtomicConfig*>(this), other);
}

CZorPtr<IZorRc> CQmdeAtomicConfig::Serialize(IZorDataStreamO& out)
{
    XZorCompatibleParams bag;
    bag.SetUnsigned(kIterationsKey, discreteIterations_);
    if (auto rc = bag.Write(out))
        return ZorRcStack(0x12b105e14a723f17, rc);
    return nullptr;
}

CZorPtr<IZorRc> CQmdeAtomicConfig::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    CZorPtr<IZorCompatibleParams> bag;
    if (auto rc = QmdeReadBag(in, registry, 0x688814cc76e838c1, bag))
        return rc;
    uint64_t iterations = 0;
    if (bag)
        bag->GetUnsigned(kIterationsKey, &iterations);
    out.Assign(static_cast<IQmrtAtomicConfig*>(ZorNew<CQmdeAtomicConfig>(iterations).Get()));
    return nullptr;
}
