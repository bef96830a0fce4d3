#include "client/runtime/Input/CumulativeData.h"

#include "client/runtime/Input/ReadObjectField.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"
#include "core/common/Values/CompatibleParams/DataStream.h"

#include <cstdint>

namespace {

struct RealField {
    double QmrtCumulativeStatistics::*field;
    uint64_t writeSite;
    uint64_t readSite;
};

constexpr RealField kRealFields[] = {
    {&QmrtCumulativeStatistics::growth, 0x2a0e3c112b46a362, 0xf644f123fa51a3ab},
    {&QmrtCumulativeStatistics::rateDeviation, 0xf714c422849ff149, 0xbe192a21edd940f},
    {&QmrtCumulativeStatistics::indexGrowth, 0x5e20140739c5c84b, 0x22ed0a2a19967655},
    {&QmrtCumulativeStatistics::indexDeviation, 0x89cc0d7535f25f31, 0x9085523138b47010},
    {&QmrtCumulativeStatistics::years, 0xc9b7b0b579b937ca, 0xec5f0a2173bcf25f},
};

// Block and matrix share one read site, for the stream and the kind alike.
constexpr uint64_t kWeightsSite = 0x740816f024f59a05;
constexpr uint64_t kWeightsKindSite = 0x260281a29094ef45;

} // namespace

CZorPtr<IZorRc> CQmrtCumulativeData::Serialize(IZorDataStreamO& out)
{
    if (auto rc = out.WriteObject(symbols_.Get()))
        return ZorRcStack(0x3d221e71490cfced, rc);
    if (auto rc = out.WriteObject(block_.Get()))
        return ZorRcStack(0x4db8262b8d740f27, rc);
    if (auto rc = out.WriteObject(matrix_.Get()))
        return ZorRcStack(0x5e9ea8a529573a29, rc);
    for (const RealField& field : kRealFields)
        if (auto rc = out.WriteReal(statistics_.*field.field))
            return ZorRcStack(field.writeSite, rc);
    if (auto rc = XZorDataStream::WriteUInteger(out, static_cast<uint64_t>(validitySpan_)))
        return ZorRcStack(0x1263f4e06c5d734e, rc);
    if (auto rc = XZorDataStream::WriteUInteger(out, cycleIndex_))
        return ZorRcStack(0x7fa93361aa0d1782, rc);
    if (auto rc = out.WriteBool(detailed_))
        return ZorRcStack(0x94979a1adce8ad27, rc);
    XZorCompatibleParams params;
    if (auto rc = params.Write(out))
        return ZorRcStack(0xdab88ab1afa970f3, rc);
    return nullptr;
}

CZorPtr<IZorRc> CQmrtCumulativeData::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    const auto data = ZorNew<CQmrtCumulativeData>();
    if (auto rc = QmrtReadOptionalObject(in, registry, 0x1d12c1f4a81ad502, 0x5ad6b210a68e3d20, data->symbols_))
        return rc;
    if (!data->symbols_) {
        ZOR_TRACE();
        return ZorRcNew(0x5ad6b210a68e3d20, ZorErrBadData);
    }
    if (auto rc = QmrtReadOptionalObject(in, registry, kWeightsSite, kWeightsKindSite, data->block_))
        return rc;
    if (auto rc = QmrtReadOptionalObject(in, registry, kWeightsSite, kWeightsKindSite, data->matrix_))
        return rc;
    for (const RealField& field : kRealFields)
        if (auto rc = in.ReadReal(data->statistics_.*field.field))
            return ZorRcStack(field.readSite, rc);
    uint64_t span = 0;
    if (auto rc = XZorDataStream::ReadUInteger(in, span))
        return ZorRcStack(0x91b568cc17567cda, rc);
    data->validitySpan_ = static_cast<int64_t>(span);
    if (auto rc = XZorDataStream::ReadUInteger(in, data->cycleIndex_))
        return ZorRcStack(0x3815024d36dbbad6, rc);
    if (auto rc = in.ReadBool(data->detailed_))
        return ZorRcStack(0xb80be71734626582, rc);
    CZorPtr<IZorBase> bag;
    if (auto rc = in.ReadObject(registry, bag))
        return ZorRcStack(0x37e5029a739eefdf, rc);
    out.Assign(static_cast<IZorDataStreamable*>(data.Get()));
    return nullptr;
}
