/*
 * Gives a project configuration its order, its hash and its stored form. Comparison and hashing
 * use the solutions per model and the port parameters, handing the parameters to ZorComparable.
 * The seed travels only in the stored form, inside the bag that closes the record under kSeedKey.
 * Load starts from a configuration with a zero count, no parameters and a zero seed, and fills it
 * from the stream.
 */
#include "client/runtime/Input/Config/ProjectConfig.h"

#include "client/runtime/Input/RecordOrder.h"
#include "core/common/Object/Comparable.h"
#include "core/common/Serialization/BagFields.h"
#include "core/common/Serialization/StoredFields.h"

#include <cstdint>
#include <tuple>

namespace {

// Where a failure to write or read each field is reported.
constexpr ZorWriteSite kWriteSolutionsPerModelSite{0x26823bb64f2dd49b};
constexpr ZorWriteSite kWritePortParamsSite{0x1a6a29e3a384013d};
constexpr ZorWriteSite kWriteEndSite{0xb9e569018cc3ba8d};
constexpr ZorReadSite kReadSolutionsPerModelSite{0xdfb68b485799eb62};
constexpr ZorKindSite kBadPortParamsSite{0x5dad58da010ee4a7};
constexpr ZorReadSite kReadEndSite{0x39552ee644775950};
constexpr ZorKindSite kBadEndSite{0xe593a5d21c193481};

} // namespace

CQmrtProjectConfig::CQmrtProjectConfig(uint64_t solutionsPerModel, IZorBase* portParams, uint64_t seed) noexcept
    : solutionsPerModel_(solutionsPerModel), portParams_(CZorPtr<IQmrtPortParams>::Query(portParams)), seed_(seed)
{
}

int64_t CQmrtProjectConfig::Compare(IZorClassId* other)
{
    return QmrtCompareRecords(*this, other, [this](CQmrtProjectConfig& that) -> int64_t {
        // Only the sign is read; a signed difference would turn it for counts
        // 2^63 or more apart.
        if (const int64_t order = ZorComparable::CompareUnsigned(solutionsPerModel_, that.solutionsPerModel_))
            return order;
        // Equal counts leave the order to the parameters objects, compared through ZorComparable.
        return ZorComparable::Compare(portParams_.Get(), that.portParams_.Get());
    });
}

uint64_t CQmrtProjectConfig::Hash()
{
    // Wraps around.
    uint64_t hash = kClassId + solutionsPerModel_;
    // A configuration without parameters hashes to kClassId plus its count, for example kClassId +
    // 4 for four solutions per model.
    if (portParams_)
        hash += ZorComparable::Hash(portParams_.Get());
    return hash;
}

// A failed read of the parameters is passed on as the stream gave it.
auto CQmrtProjectConfig::StoredFields() noexcept
{
    // The seed rides in the end bag, and a bag of the wrong kind is reported at kBadEndSite.
    return std::tuple{
        ZorValueField{solutionsPerModel_, kWriteSolutionsPerModelSite, kReadSolutionsPerModelSite},
        ZorObjectField{portParams_, kWritePortParamsSite, ZorPassedOn{}, kBadPortParamsSite},
        ZorBagField{kWriteEndSite, kReadEndSite, kBadEndSite, std::tuple{ZorBagValue{seed_, kSeedKey}}},
    };
}

CZorPtr<IZorRc> CQmrtProjectConfig::Serialize(IZorDataStreamO& out)
{
    return ZorWriteFields(out, StoredFields());
}

CZorPtr<IZorRc> CQmrtProjectConfig::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    const auto config = ZorNew<CQmrtProjectConfig>(0, nullptr, 0);
    return ZorLoadFields(in, registry, config->StoredFields(), config, out);
}
