// The pieces every stored input record shares: a run of real fields written,
// read, compared and hashed through one table, and the bag of compatible parameters that
// closes each record (written empty unless the record sets keys; read and
// dropped, so a newer writer's keys are skipped over).
#pragma once

#include "client/runtime/Input/Config/RealOrder.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"

#include <bit>
#include <cstdint>
#include <span>

// One real field of the figures record S, with the sites that wrap a stream
// failure on write and on read.
template <class S>
struct QmrtRealField {
    double S::*field;
    uint64_t writeSite;
    uint64_t readSite;
};

template <class S>
[[nodiscard]] CZorPtr<IZorRc> QmrtWriteReals(IZorDataStreamO& out, const S& record,
                                             std::span<const QmrtRealField<S>> fields)
{
    for (const QmrtRealField<S>& field : fields)
        if (auto rc = out.WriteReal(record.*field.field))
            return ZorRcStack(field.writeSite, rc);
    return nullptr;
}

// Fields before a failure keep what was read.
template <class S>
[[nodiscard]] CZorPtr<IZorRc> QmrtReadReals(IZorDataStreamI& in, S& record, std::span<const QmrtRealField<S>> fields)
{
    for (const QmrtRealField<S>& field : fields)
        if (auto rc = in.ReadReal(record.*field.field))
            return ZorRcStack(field.readSite, rc);
    return nullptr;
}

// In the table's order, the first field that differs decides.
template <class S>
int64_t QmrtCompareReals(const S& a, const S& b, std::span<const QmrtRealField<S>> fields) noexcept
{
    for (const QmrtRealField<S>& field : fields)
        if (const int64_t order = QmrtCompareReals(a.*field.field, b.*field.field))
            return order;
    return 0;
}

// The sum of the fields' bit patterns, which wraps around.
template <class S>
uint64_t QmrtHashReals(const S& record, std::span<const QmrtRealField<S>> fields) noexcept
{
    uint64_t hash = 0;
    for (const QmrtRealField<S>& field : fields)
        hash += std::bit_cast<uint64_t>(record.*field.field);
    return hash;
}

[[nodiscard]] inline CZorPtr<IZorRc> QmrtWriteRecordEnd(IZorDataStreamO& out, uint64_t site)
{
    XZorCompatibleParams params;
    if (auto rc = params.Write(out))
        return ZorRcStack(site, rc);
    return nullptr;
}

[[nodiscard]] inline CZorPtr<IZorRc> QmrtReadRecordEnd(IZorDataStreamI& in, IZorIntegerMap* registry, uint64_t site)
{
    CZorPtr<IZorBase> bag;
    if (auto rc = in.ReadObject(registry, bag))
        return ZorRcStack(site, rc);
    return nullptr;
}
