#include "client/runtime/Input/AtomicModel/AtomicSolution/AtomicPoint/AtomicPoint.h"

#include "client/runtime/Input/ReadObjectField.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"
#include "core/common/Values/CompatibleParams/DataStream.h"

#include <cstdint>

namespace {

struct RealField {
    double QmrtPointStatistics::*field;
    uint64_t writeSite;
    uint64_t readSite;
};

constexpr RealField kRealFields[] = {
    {&QmrtPointStatistics::mean, 0xc26d6b60b1d04ad7, 0x58045f915f263407},
    {&QmrtPointStatistics::deviation, 0xcbf80a037ef6a13d, 0x1641a88afc4587e},
    {&QmrtPointStatistics::growth, 0xce223f322cc88a88, 0xce7cb7e90402d1eb},
    {&QmrtPointStatistics::rateDeviation, 0x878a33488a43df55, 0xb55661b4c07a8303},
    {&QmrtPointStatistics::indexGrowth, 0x5cce304098a14829, 0x88e6166bdb9c5f55},
    {&QmrtPointStatistics::indexDeviation, 0x8739cb4d93259be5, 0xbd2180c1a434c9d2},
    {&QmrtPointStatistics::years, 0xe92c7f755e6e250c, 0x2cb14c94361fe717},
};

} // namespace

CZorPtr<IZorRc> CQmrtAtomicPoint::Serialize(IZorDataStreamO& out)
{
    if (auto rc = out.WriteObject(modelKey_.Get()))
        return ZorRcStack(0x761e1857102db4d2, rc);
    if (auto rc = XZorDataStream::WriteUInteger(out, solutionIndex_))
        return ZorRcStack(0x2b0a0eea3358c171, rc);
    if (auto rc = out.WriteBool(reservedFlag1_))
        return ZorRcStack(0x5b4fd0897f10b92b, rc);
    if (auto rc = out.WriteObject(genericAssignment_.Get()))
        return ZorRcStack(0x24372b87ddbb9a7e, rc);
    if (auto rc = out.WriteObject(realValues_.Get()))
        return ZorRcStack(0x76fd105f9336b2f7, rc);
    if (auto rc = XZorDataStream::WriteUInteger(out, static_cast<uint64_t>(dueTime_)))
        return ZorRcStack(0xc24bc46634c03781, rc);
    for (const RealField& field : kRealFields)
        if (auto rc = out.WriteReal(statistics_.*field.field))
            return ZorRcStack(field.writeSite, rc);
    if (auto rc = out.WriteBool(reservedFlag2_))
        return ZorRcStack(0xd58645ea84c4ff7e, rc);
    if (auto rc = XZorDataStream::WriteUInteger(out, evaluationCount_))
        return ZorRcStack(0x2ea996f501ba1190, rc);
    if (auto rc = out.WriteBool(IsExpired()))
        return ZorRcStack(0x528702cf3c8ca274, rc);
    XZorCompatibleParams params;
    if (auto rc = params.Write(out))
        return ZorRcStack(0x5b4c98f58d2f9732, rc);
    return nullptr;
}

CZorPtr<IZorRc> CQmrtAtomicPoint::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    const auto point = ZorNew<CQmrtAtomicPoint>();
    if (auto rc = QmrtReadOptionalObject(in, registry, 0x6144f4b879b191a, 0x7e872fba566b0561, point->modelKey_))
        return rc;
    if (!point->modelKey_) {
        ZOR_TRACE();
        return ZorRcNew(0x7e872fba566b0561, ZorErrBadData);
    }
    if (auto rc = XZorDataStream::ReadUInteger(in, point->solutionIndex_))
        return ZorRcStack(0x60c3207f0aaec0df, rc);
    if (auto rc = in.ReadBool(point->reservedFlag1_))
        return ZorRcStack(0xe4e80635218fc104, rc);
    if (auto rc = QmrtReadOptionalObject(in, registry, 0xa7ec4f5994f829c0, 0x34852f4957e1aca, point->genericAssignment_))
        return rc;
    if (auto rc = QmrtReadOptionalObject(in, registry, 0xa4de58bf7cd07659, 0x9600e030c7687713, point->realValues_))
        return rc;
    uint64_t dueTime = 0;
    if (auto rc = XZorDataStream::ReadUInteger(in, dueTime))
        return ZorRcStack(0xc44e9a452d20a87d, rc);
    point->dueTime_ = static_cast<int64_t>(dueTime);
    for (const RealField& field : kRealFields)
        if (auto rc = in.ReadReal(point->statistics_.*field.field))
            return ZorRcStack(field.readSite, rc);
    if (auto rc = in.ReadBool(point->reservedFlag2_))
        return ZorRcStack(0xb4b4ae94ee9b318c, rc);
    if (auto rc = XZorDataStream::ReadUInteger(in, point->evaluationCount_))
        return ZorRcStack(0x404dd051318e45d7, rc);
    bool expired = false;
    if (auto rc = in.ReadBool(expired))
        return ZorRcStack(0xe307b0d351280c66, rc);
    point->expired_.store(expired, std::memory_order_relaxed);
    CZorPtr<IZorBase> bag;
    if (auto rc = in.ReadObject(registry, bag))
        return ZorRcStack(0x8681783f2f5cfee6, rc);
    out.Assign(static_cast<IZorDataStreamable*>(point.Get()));
    return nullptr;
}
