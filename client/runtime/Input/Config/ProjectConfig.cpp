#include "client/runtime/Input/Config/ProjectConfig.h"

#include "client/runtime/Input/RecordOrder.h"
#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"
#include "core/common/Values/CompatibleParams/DataStream.h"

#include <cstdint>

namespace {

// Where a failure to write or read each field is reported.
constexpr uint64_t kWriteSolutionsPerModelSite = 0x26823bb64f2dd49b;
constexpr uint64_t kWritePortParamsSite = 0x1a6a29e3a384013d;
constexpr uint64_t kWriteEndSite = 0xb9e569018cc3ba8d;
constexpr uint64_t kReadSolutionsPerModelSite = 0xdfb68b485799eb62;
constexpr uint64_t kBadPortParamsSite = 0x5dad58da010ee4a7;
constexpr uint64_t kReadEndSite = 0x39552ee644775950;
constexpr uint64_t kBadEndSite = 0xe593a5d21c193481;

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
        return ZorComparable::Compare(portParams_.Get(), that.portParams_.Get());
    });
}

uint64_t CQmrtProjectConfig::Hash()
{
    // Wraps around.
    uint64_t hash = kClassId + solutionsPerModel_;
    if (portParams_)
        hash += ZorComparable::Hash(portParams_.Get());
    return hash;
}

CZorPtr<IZorRc> CQmrtProjectConfig::Serialize(IZorDataStreamO& out)
{
    if (auto rc = XZorDataStream::WriteUInteger(out, solutionsPerModel_))
        return ZorRcStack(kWriteSolutionsPerModelSite, rc);
    if (auto rc = out.WriteObject(portParams_.Get()))
        return ZorRcStack(kWritePortParamsSite, rc);
    XZorCompatibleParams params;
    params.SetUnsigned(kSeedKey, seed_);
    if (auto rc = params.Write(out))
        return ZorRcStack(kWriteEndSite, rc);
    return nullptr;
}

CZorPtr<IZorRc> CQmrtProjectConfig::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    uint64_t solutionsPerModel = 0;
    if (auto rc = XZorDataStream::ReadUInteger(in, solutionsPerModel))
        return ZorRcStack(kReadSolutionsPerModelSite, rc);
    CZorPtr<IZorBase> read;
    if (auto rc = in.ReadObject(registry, read))
        return rc;
    CZorPtr<IQmrtPortParams> portParams;
    if (read) {
        portParams.QueryFrom(read);
        if (!portParams) {
            ZOR_TRACE();
            return ZorRcNew(kBadPortParamsSite, ZorErrBadData);
        }
    }
    if (auto rc = in.ReadObject(registry, read))
        return ZorRcStack(kReadEndSite, rc);
    uint64_t seed = 0;
    if (read) {
        const auto bag = CZorPtr<IZorCompatibleParams>::Query(read);
        if (!bag) {
            ZOR_TRACE();
            return ZorRcNew(kBadEndSite, ZorErrBadData);
        }
        if (!bag->GetUnsigned(kSeedKey, &seed))
            seed = 0;
    }
    const auto config = ZorNew<CQmrtProjectConfig>(solutionsPerModel, portParams.Get(), seed);
    out.Assign(static_cast<IZorDataStreamable*>(config.Get()));
    return nullptr;
}
