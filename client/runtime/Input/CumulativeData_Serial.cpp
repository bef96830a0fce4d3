#include "client/runtime/Input/CumulativeData.h"

#include "client/runtime/Input/StoredFields.h"

#include <cstdint>
#include <tuple>

namespace {

// Where a failure to write or read each field is reported.
constexpr uint64_t kWriteSymbolsSite = 0x3d221e71490cfced;
constexpr uint64_t kWriteBlockSite = 0x4db8262b8d740f27;
constexpr uint64_t kWriteMatrixSite = 0x5e9ea8a529573a29;
constexpr uint64_t kWriteValiditySpanSite = 0x1263f4e06c5d734e;
constexpr uint64_t kWriteCycleIndexSite = 0x7fa93361aa0d1782;
constexpr uint64_t kWriteDetailedSite = 0x94979a1adce8ad27;
constexpr uint64_t kWriteEndSite = 0xdab88ab1afa970f3;
constexpr uint64_t kReadSymbolsSite = 0x1d12c1f4a81ad502;
constexpr uint64_t kBadSymbolsSite = 0x5ad6b210a68e3d20;
constexpr uint64_t kReadValiditySpanSite = 0x91b568cc17567cda;
constexpr uint64_t kReadCycleIndexSite = 0x3815024d36dbbad6;
constexpr uint64_t kReadDetailedSite = 0xb80be71734626582;
constexpr uint64_t kReadEndSite = 0x37e5029a739eefdf;

// Where a failure to write or read each real field is reported.
constexpr uint64_t kWriteGrowthSite = 0x2a0e3c112b46a362;
constexpr uint64_t kReadGrowthSite = 0xf644f123fa51a3ab;
constexpr uint64_t kWriteRateDeviationSite = 0xf714c422849ff149;
constexpr uint64_t kReadRateDeviationSite = 0xbe192a21edd940f;
constexpr uint64_t kWriteIndexGrowthSite = 0x5e20140739c5c84b;
constexpr uint64_t kReadIndexGrowthSite = 0x22ed0a2a19967655;
constexpr uint64_t kWriteIndexDeviationSite = 0x89cc0d7535f25f31;
constexpr uint64_t kReadIndexDeviationSite = 0x9085523138b47010;
constexpr uint64_t kWriteYearsSite = 0xc9b7b0b579b937ca;
constexpr uint64_t kReadYearsSite = 0xec5f0a2173bcf25f;

constexpr QmrtRealField<QmrtCumulativeStatistics> kRealFields[] = {
    {&QmrtCumulativeStatistics::growth, kWriteGrowthSite, kReadGrowthSite},
    {&QmrtCumulativeStatistics::rateDeviation, kWriteRateDeviationSite, kReadRateDeviationSite},
    {&QmrtCumulativeStatistics::indexGrowth, kWriteIndexGrowthSite, kReadIndexGrowthSite},
    {&QmrtCumulativeStatistics::indexDeviation, kWriteIndexDeviationSite, kReadIndexDeviationSite},
    {&QmrtCumulativeStatistics::years, kWriteYearsSite, kReadYearsSite},
};

// Block and matrix share one read site, for the stream and the kind alike.
constexpr uint64_t kWeightsSite = 0x740816f024f59a05;
constexpr uint64_t kWeightsKindSite = 0x260281a29094ef45;

} // namespace

auto CQmrtCumulativeData::StoredFields() noexcept
{
    // Null and another kind of symbols share one site.
    return std::tuple{
        QmrtObjectField{symbols_, kWriteSymbolsSite, kReadSymbolsSite, kBadSymbolsSite, kBadSymbolsSite},
        QmrtObjectField{block_, kWriteBlockSite, kWeightsSite, kWeightsKindSite},
        QmrtObjectField{matrix_, kWriteMatrixSite, kWeightsSite, kWeightsKindSite},
        QmrtRealsField<QmrtCumulativeStatistics>{statistics_, kRealFields},
        QmrtValueField{validitySpan_, kWriteValiditySpanSite, kReadValiditySpanSite},
        QmrtValueField{cycleIndex_, kWriteCycleIndexSite, kReadCycleIndexSite},
        QmrtValueField{detailed_, kWriteDetailedSite, kReadDetailedSite},
        QmrtRecordEndField{kWriteEndSite, kReadEndSite},
    };
}

CZorPtr<IZorRc> CQmrtCumulativeData::Serialize(IZorDataStreamO& out)
{
    return QmrtWriteFields(out, StoredFields());
}

CZorPtr<IZorRc> CQmrtCumulativeData::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    const auto data = ZorNew<CQmrtCumulativeData>();
    return QmrtLoadFields(in, registry, data->StoredFields(),
                          static_cast<IZorDataStreamable*>(data.Get()), out);
}
