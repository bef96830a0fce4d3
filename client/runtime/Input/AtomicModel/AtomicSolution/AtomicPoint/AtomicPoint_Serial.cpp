#include "client/runtime/Input/AtomicModel/AtomicSolution/AtomicPoint/AtomicPoint.h"

#include "client/runtime/Input/StoredFields.h"

#include <cstdint>
#include <tuple>

namespace {

// Where a failure to write or read each field is reported.
constexpr uint64_t kWriteModelKeySite = 0x761e1857102db4d2;
constexpr uint64_t kWriteSolutionIndexSite = 0x2b0a0eea3358c171;
constexpr uint64_t kWriteReservedFlag1Site = 0x5b4fd0897f10b92b;
constexpr uint64_t kWriteGenericAssignmentSite = 0x24372b87ddbb9a7e;
constexpr uint64_t kWriteRealValuesSite = 0x76fd105f9336b2f7;
constexpr uint64_t kWriteDueTimeSite = 0xc24bc46634c03781;
constexpr uint64_t kWriteReservedFlag2Site = 0xd58645ea84c4ff7e;
constexpr uint64_t kWriteEvaluationCountSite = 0x2ea996f501ba1190;
constexpr uint64_t kWriteExpiredSite = 0x528702cf3c8ca274;
constexpr uint64_t kWriteEndSite = 0x5b4c98f58d2f9732;
constexpr uint64_t kReadModelKeySite = 0x6144f4b879b191a;
constexpr uint64_t kBadModelKeySite = 0x7e872fba566b0561;
constexpr uint64_t kReadSolutionIndexSite = 0x60c3207f0aaec0df;
constexpr uint64_t kReadReservedFlag1Site = 0xe4e80635218fc104;
constexpr uint64_t kReadGenericAssignmentSite = 0xa7ec4f5994f829c0;
constexpr uint64_t kBadGenericAssignmentSite = 0x34852f4957e1aca;
constexpr uint64_t kReadRealValuesSite = 0xa4de58bf7cd07659;
constexpr uint64_t kBadRealValuesSite = 0x9600e030c7687713;
constexpr uint64_t kReadDueTimeSite = 0xc44e9a452d20a87d;
constexpr uint64_t kReadReservedFlag2Site = 0xb4b4ae94ee9b318c;
constexpr uint64_t kReadEvaluationCountSite = 0x404dd051318e45d7;
constexpr uint64_t kReadExpiredSite = 0xe307b0d351280c66;
constexpr uint64_t kReadEndSite = 0x8681783f2f5cfee6;

// Where a failure to write or read each real field is reported.
constexpr uint64_t kWriteMeanSite = 0xc26d6b60b1d04ad7;
constexpr uint64_t kReadMeanSite = 0x58045f915f263407;
constexpr uint64_t kWriteDeviationSite = 0xcbf80a037ef6a13d;
constexpr uint64_t kReadDeviationSite = 0x1641a88afc4587e;
constexpr uint64_t kWriteGrowthSite = 0xce223f322cc88a88;
constexpr uint64_t kReadGrowthSite = 0xce7cb7e90402d1eb;
constexpr uint64_t kWriteRateDeviationSite = 0x878a33488a43df55;
constexpr uint64_t kReadRateDeviationSite = 0xb55661b4c07a8303;
constexpr uint64_t kWriteIndexGrowthSite = 0x5cce304098a14829;
constexpr uint64_t kReadIndexGrowthSite = 0x88e6166bdb9c5f55;
constexpr uint64_t kWriteIndexDeviationSite = 0x8739cb4d93259be5;
constexpr uint64_t kReadIndexDeviationSite = 0xbd2180c1a434c9d2;
constexpr uint64_t kWriteYearsSite = 0xe92c7f755e6e250c;
constexpr uint64_t kReadYearsSite = 0x2cb14c94361fe717;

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

auto CQmrtAtomicPoint::StoredFields() noexcept
{
    // Null and another kind of model key share one site.
    return std::tuple{
        QmrtObjectField{modelKey_, kWriteModelKeySite, kReadModelKeySite, kBadModelKeySite, kBadModelKeySite},
        QmrtValueField{solutionIndex_, kWriteSolutionIndexSite, kReadSolutionIndexSite},
        QmrtValueField{reservedFlag1_, kWriteReservedFlag1Site, kReadReservedFlag1Site},
        QmrtObjectField{genericAssignment_, kWriteGenericAssignmentSite, kReadGenericAssignmentSite,
                        kBadGenericAssignmentSite},
        QmrtObjectField{realValues_, kWriteRealValuesSite, kReadRealValuesSite, kBadRealValuesSite},
        QmrtValueField{dueTime_, kWriteDueTimeSite, kReadDueTimeSite},
        QmrtRealsField<QmrtPointStatistics>{statistics_, kRealFields},
        QmrtValueField{reservedFlag2_, kWriteReservedFlag2Site, kReadReservedFlag2Site},
        QmrtValueField{evaluationCount_, kWriteEvaluationCountSite, kReadEvaluationCountSite},
        QmrtValueField{expired_, kWriteExpiredSite, kReadExpiredSite},
        QmrtRecordEndField{kWriteEndSite, kReadEndSite},
    };
}

CZorPtr<IZorRc> CQmrtAtomicPoint::Serialize(IZorDataStreamO& out)
{
    return QmrtWriteFields(out, StoredFields());
}

CZorPtr<IZorRc> CQmrtAtomicPoint::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    const auto point = ZorNew<CQmrtAtomicPoint>();
    return QmrtLoadFields(in, registry, point->StoredFields(),
                          static_cast<IZorDataStreamable*>(point.Get()), out);
}
