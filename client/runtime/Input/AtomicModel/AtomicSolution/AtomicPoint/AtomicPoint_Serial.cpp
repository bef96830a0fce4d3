/*
 * Describes a point's stored record once, as a tuple of field descriptors that Serialize writes
 * and Load reads, so the two always agree on order. Every field names its own write and read
 * report sites, and the seven statistics go through a table of member pointers. The stored order
 * is model key, solution index, first flag, generic assignment, real values, due time, statistics,
 * second flag, evaluation count, expired latch and a record end. That order differs from the order
 * in which the members are declared.
 */
#include "client/runtime/Input/AtomicModel/AtomicSolution/AtomicPoint/AtomicPoint.h"

#include "client/runtime/Input/RecordFields.h"
#include "core/common/Serialization/StoredFields.h"

#include <cstdint>
#include <tuple>

namespace {

// Where a failure to write or read each field is reported.
constexpr ZorWriteSite kWriteModelKeySite{0x761e1857102db4d2};
constexpr ZorWriteSite kWriteSolutionIndexSite{0x2b0a0eea3358c171};
constexpr ZorWriteSite kWriteReservedFlag1Site{0x5b4fd0897f10b92b};
constexpr ZorWriteSite kWriteGenericAssignmentSite{0x24372b87ddbb9a7e};
constexpr ZorWriteSite kWriteRealValuesSite{0x76fd105f9336b2f7};
constexpr ZorWriteSite kWriteDueTimeSite{0xc24bc46634c03781};
constexpr ZorWriteSite kWriteReservedFlag2Site{0xd58645ea84c4ff7e};
constexpr ZorWriteSite kWriteEvaluationCountSite{0x2ea996f501ba1190};
constexpr ZorWriteSite kWriteExpiredSite{0x528702cf3c8ca274};
constexpr ZorWriteSite kWriteEndSite{0x5b4c98f58d2f9732};
constexpr ZorReadSite kReadModelKeySite{0x6144f4b879b191a};
constexpr uint64_t kBadModelKeySite = 0x7e872fba566b0561;
constexpr ZorReadSite kReadSolutionIndexSite{0x60c3207f0aaec0df};
constexpr ZorReadSite kReadReservedFlag1Site{0xe4e80635218fc104};
constexpr ZorReadSite kReadGenericAssignmentSite{0xa7ec4f5994f829c0};
// A map of another kind is reported here; unlike the model key, these two map fields are given no
// ZorRequired.
constexpr ZorKindSite kBadGenericAssignmentSite{0x34852f4957e1aca};
constexpr ZorReadSite kReadRealValuesSite{0xa4de58bf7cd07659};
constexpr ZorKindSite kBadRealValuesSite{0x9600e030c7687713};
constexpr ZorReadSite kReadDueTimeSite{0xc44e9a452d20a87d};
constexpr ZorReadSite kReadReservedFlag2Site{0xb4b4ae94ee9b318c};
constexpr ZorReadSite kReadEvaluationCountSite{0x404dd051318e45d7};
constexpr ZorReadSite kReadExpiredSite{0xe307b0d351280c66};
constexpr ZorReadSite kReadEndSite{0x8681783f2f5cfee6};

// Where a failure to write or read each real field is reported.
constexpr ZorWriteSite kWriteMeanSite{0xc26d6b60b1d04ad7};
constexpr ZorReadSite kReadMeanSite{0x58045f915f263407};
constexpr ZorWriteSite kWriteDeviationSite{0xcbf80a037ef6a13d};
constexpr ZorReadSite kReadDeviationSite{0x1641a88afc4587e};
constexpr ZorWriteSite kWriteGrowthSite{0xce223f322cc88a88};
constexpr ZorReadSite kReadGrowthSite{0xce7cb7e90402d1eb};
constexpr ZorWriteSite kWriteRateDeviationSite{0x878a33488a43df55};
constexpr ZorReadSite kReadRateDeviationSite{0xb55661b4c07a8303};
constexpr ZorWriteSite kWriteIndexGrowthSite{0x5cce304098a14829};
constexpr ZorReadSite kReadIndexGrowthSite{0x88e6166bdb9c5f55};
constexpr ZorWriteSite kWriteIndexDeviationSite{0x8739cb4d93259be5};
constexpr ZorReadSite kReadIndexDeviationSite{0xbd2180c1a434c9d2};
constexpr ZorWriteSite kWriteYearsSite{0xe92c7f755e6e250c};
constexpr ZorReadSite kReadYearsSite{0x2cb14c94361fe717};

// Entries follow the members of QmrtPointStatistics from mean to years, and QmrtRealsField walks
// them in this order, so swapping two entries swaps where those statistics sit in the record.
constexpr QmrtRealField<QmrtPointStatistics> kRealFields[] = {
    {&QmrtPointStatistics::mean, kWriteMeanSite, kReadMeanSite},
    {&QmrtPointStatistics::deviation, kWriteDeviationSite, kReadDeviationSite},
    {&QmrtPointStatistics::growth, kWriteGrowthSite, kReadGrowthSite},
    {&QmrtPointStatistics::rateDeviation, kWriteRateDeviationSite, kReadRateDeviationSite},
    {&QmrtPointStatistics::indexGrowth, kWriteIndexGrowthSite, kReadIndexGrowthSite},
    {&QmrtPointStatistics::indexDeviation, kWriteIndexDeviationSite, kReadIndexDeviationSite},
    {&QmrtPointStatistics::years, kWriteYearsSite, kReadYearsSite},
};

} // namespace

// The expired latch is part of the record, so a point latched by CheckDue before it is saved reads
// back as expired; the record end comes after it.
auto CQmrtAtomicPoint::StoredFields() noexcept
{
    // Null and another kind of model key share one site.
    return std::tuple{
        ZorObjectField{modelKey_, kWriteModelKeySite, kReadModelKeySite, ZorRequired::OneSite(kBadModelKeySite)},
        ZorValueField{solutionIndex_, kWriteSolutionIndexSite, kReadSolutionIndexSite},
        ZorValueField{reservedFlag1_, kWriteReservedFlag1Site, kReadReservedFlag1Site},
        ZorObjectField{genericAssignment_, kWriteGenericAssignmentSite, kReadGenericAssignmentSite,
                       kBadGenericAssignmentSite},
        ZorObjectField{realValues_, kWriteRealValuesSite, kReadRealValuesSite, kBadRealValuesSite},
        ZorValueField{dueTime_, kWriteDueTimeSite, kReadDueTimeSite},
        QmrtRealsField<QmrtPointStatistics>{statistics_, kRealFields},
        ZorValueField{reservedFlag2_, kWriteReservedFlag2Site, kReadReservedFlag2Site},
        ZorValueField{evaluationCount_, kWriteEvaluationCountSite, kReadEvaluationCountSite},
        ZorValueField{expired_, kWriteExpiredSite, kReadExpiredSite},
        QmrtRecordEndField{kWriteEndSite, kReadEndSite},
    };
}

CZorPtr<IZorRc> CQmrtAtomicPoint::Serialize(IZorDataStreamO& out)
{
    // Writes the fields in tuple order and returns the report from ZorWriteFields, which the
    // declaration marks nodiscard.
    return ZorWriteFields(out, StoredFields());
}

CZorPtr<IZorRc> CQmrtAtomicPoint::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    // A default point, with null objects and zeros, receives the read fields; ZorLoadFields is
    // given both the point's field tuple and the point itself so it can hand the point out through
    // out.
    const auto point = ZorNew<CQmrtAtomicPoint>();
    return ZorLoadFields(in, registry, point->StoredFields(), point, out);
}
