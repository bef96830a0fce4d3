/*
 * Implements the immutable configuration holding the one iteration count. Comparison, hashing and
 * storage all go through that count.
 */
#include "desktop/Nodes/Model/AtomicConfig.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Serialization/BagFields.h"
#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Serialization/StoredFields.h"

#include <tuple>

// The loader id must be the one records of this class are written under; otherwise they would not
// load as this class.
static_assert(CZorClassLoader<CQmdeAtomicConfig>::kClassId == kQmdeAtomicConfigLoaderId);

int64_t CQmdeAtomicConfig::Compare(IZorClassId* other)
{
    // Two configurations are ordered by their counts alone, compared unsigned.
    if (other && other->GetClassId() == kClassId) {
        const auto config = CZorPtr<IQmrtAtomicConfig>::Query(other);
        if (config)
            return ZorComparable::CompareUnsigned(discreteIterations_, config->GetMaxDiscreteIterations());
    }
    // A null object, another class, or one that doesn't answer IQmrtAtomicConfig is traced and
    // ordered by class id.
    ZOR_TRACE();
    return ZorComparable::CompareClassIds(static_cast<IQmrtAtomicConfig*>(this), other);
}

// A failed read of the bag is passed on as the stream gave it.
auto CQmdeAtomicConfig::StoredFields() noexcept
{
    // The record is a single bag holding the count under kIterationsKey.
    return std::tuple{
        ZorBagField{ZorWriteSite{0x12b105e14a723f17}, ZorPassedOn{}, ZorKindSite{0x688814cc76e838c1},
                    std::tuple{ZorBagValue{discreteIterations_, kIterationsKey}}},
    };
}

CZorPtr<IZorRc> CQmdeAtomicConfig::Serialize(IZorDataStreamO& out)
{
    return ZorWriteFields(out, StoredFields());
}

CZorPtr<IZorRc> CQmdeAtomicConfig::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    // Starting from 0 is what makes a bag without the key read as 0 iterations.
    const auto config = ZorNew<CQmdeAtomicConfig>(0);
    return ZorLoadFields(in, registry, config->StoredFields(), config, out);
}
