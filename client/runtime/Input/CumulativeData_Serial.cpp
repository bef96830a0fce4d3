/*
 * Writes and reads a cumulative data record through one field list, so Serialize and Load agree on
 * the order. The order is symbols, block, matrix, the five statistics, validity span, cycle index,
 * detailed flag and the record end. Load makes an empty record and lets the same list fill it from
 * the stream before handing it out.
 */
#include "client/runtime/Input/CumulativeData.h"

#include "client/runtime/Input/RecordFields.h"
#include "core/common/Serialization/StoredFields.h"

#include <cstdint>
#include <tuple>

namespace {

// Where a failure to write or read each field is reported.
constexpr ZorWriteSite kWriteSymbolsSite{0x3d221e71490cfced};
constexpr ZorWriteSite kWriteBlockSite{0x4db8262b8d740f27};
constexpr ZorWriteSite kWriteMatrixSite{0x5e9ea8a529573a29};
constexpr ZorWriteSite kWriteValiditySpanSite{0x1263f4e06c5d734e};
constexpr ZorWriteSite kWriteCycleIndexSite{0x7fa93361aa0d1782};
constexpr ZorWriteSite kWriteDetailedSite{0x94979a1adce8ad27};
constexpr ZorWriteSite kWriteEndSite{0xdab88ab1afa970f3};
constexpr ZorReadSite kReadSymbolsSite{0x1d12c1f4a81ad502};
// A bare number rather than a read site, handed to ZorRequired::OneSite; symbols are the only
// required object.
constexpr uint64_t kBadSymbolsSite = 0x5ad6b210a68e3d20;
constexpr ZorReadSite kReadValiditySpanSite{0x91b568cc17567cda};
constexpr ZorReadSite kReadCycleIndexSite{0x3815024d36dbbad6};
constexpr ZorReadSite kReadDetailedSite{0xb80be71734626582};
constexpr ZorReadSite kReadEndSite{0x37e5029a739eefdf};

// Where a failure to write or read each real field is reported.
constexpr ZorWriteSite kWriteGrowthSite{0x2a0e3c112b46a362};
constexpr ZorReadSite kReadGrowthSite{0xf644f123fa51a3ab};
constexpr ZorWriteSite kWriteRateDeviationSite{0xf714c422849ff149};
constexpr ZorReadSite kReadRateDeviationSite{0xbe192a21edd940f};
constexpr ZorWriteSite kWriteIndexGrowthSite{0x5e20140739c5c84b};
constexpr ZorReadSite kReadIndexGrowthSite{0x22ed0a2a19967655};
constexpr ZorWriteSite kWriteIndexDeviationSite{0x89cc0d7535f25f31};
constexpr ZorReadSite kReadIndexDeviationSite{0x9085523138b47010};
constexpr ZorWriteSite kWriteYearsSite{0xc9b7b0b579b937ca};
constexpr ZorReadSite kReadYearsSite{0xec5f0a2173bcf25f};

// Each statistic's member with its write and read sites; the five entries cover every member of
// QmrtCumulativeStatistics.
constexpr QmrtRealField<QmrtCumulativeStatistics> kRealFields[] = {
    {&QmrtCumulativeStatistics::growth, kWriteGrowthSite, kReadGrowthSite},
    {&QmrtCumulativeStatistics::rateDeviation, kWriteRateDeviationSite, kReadRateDeviationSite},
    {&QmrtCumulativeStatistics::indexGrowth, kWriteIndexGrowthSite, kReadIndexGrowthSite},
    {&QmrtCumulativeStatistics::indexDeviation, kWriteIndexDeviationSite, kReadIndexDeviationSite},
    {&QmrtCumulativeStatistics::years, kWriteYearsSite, kReadYearsSite},
};

// Block and matrix share one read site, for the stream and the kind alike.
constexpr ZorReadSite kWeightsSite{0x740816f024f59a05};
constexpr ZorKindSite kWeightsKindSite{0x260281a29094ef45};

} // namespace

// Load calls this on a fresh object, so a field added here is both written and read. Reordering it
// changes the stored format. Block and matrix carry no required check, so a record without weights
// reads back with both null.
auto CQmrtCumulativeData::StoredFields() noexcept
{
    // Null and another kind of symbols share one site.
    return std::tuple{
        ZorObjectField{symbols_, kWriteSymbolsSite, kReadSymbolsSite, ZorRequired::OneSite(kBadSymbolsSite)},
        ZorObjectField{block_, kWriteBlockSite, kWeightsSite, kWeightsKindSite},
        ZorObjectField{matrix_, kWriteMatrixSite, kWeightsSite, kWeightsKindSite},
        QmrtRealsField<QmrtCumulativeStatistics>{statistics_, kRealFields},
        ZorValueField{validitySpan_, kWriteValiditySpanSite, kReadValiditySpanSite},
        ZorValueField{cycleIndex_, kWriteCycleIndexSite, kReadCycleIndexSite},
        ZorValueField{detailed_, kWriteDetailedSite, kReadDetailedSite},
        QmrtRecordEndField{kWriteEndSite, kReadEndSite},
    };
}

CZorPtr<IZorRc> CQmrtCumulativeData::Serialize(IZorDataStreamO& out)
{
    return ZorWriteFields(out, StoredFields());
}

CZorPtr<IZorRc> CQmrtCumulativeData::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    // Starts from the default record: all pointers null, statistics and counts 0, not detailed,
    // until each field is read.
    const auto data = ZorNew<CQmrtCumulativeData>();
    // data is both the object the fields fill and the one handed out through out.
    return ZorLoadFields(in, registry, data->StoredFields(), data, out);
}
