// The field kinds of the stored walk (core/common/Serialization) that only
// the runtime's records have: a run of real fields written, read, compared
// and hashed through one table, and the bag of compatible parameters that
// closes each record (written empty; read and dropped, so a newer writer's
// keys are skipped over).
#pragma once

#include "client/runtime/Input/Config/RealOrder.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Serialization/FieldSites.h"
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
    ZorWriteSite writeSite;
    ZorReadSite readSite;
};

template <class S>
[[nodiscard]] CZorPtr<IZorRc> QmrtWriteReals(IZorDataStreamO& out, const S& record,
                                             std::span<const QmrtRealField<S>> fields)
{
    for (const QmrtRealField<S>& field : fields)
        if (auto rc = out.WriteReal(record.*field.field))
            return field.writeSite.Wrap(rc);
    return nullptr;
}

// Fields before a failure keep what was read.
template <class S>
[[nodiscard]] CZorPtr<IZorRc> QmrtReadReals(IZorDataStreamI& in, S& record, std::span<const QmrtRealField<S>> fields)
{
    for (const QmrtRealField<S>& field : fields)
        if (auto rc = in.ReadReal(record.*field.field))
            return field.readSite.Wrap(rc);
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

[[nodiscard]] inline CZorPtr<IZorRc> QmrtWriteRecordEnd(IZorDataStreamO& out, const ZorWriteSite& site)
{
    XZorCompatibleParams params;
    return site.Wrap(params.Write(out));
}

[[nodiscard]] inline CZorPtr<IZorRc> QmrtReadRecordEnd(IZorDataStreamI& in, IZorIntegerMap* registry,
                                                       const ZorReadSite& site)
{
    CZorPtr<IZorBase> bag;
    return site.Wrap(in.ReadObject(registry, bag));
}

// A run of real fields through their table.
template <class S>
struct QmrtRealsField {
    S& record;
    std::span<const QmrtRealField<S>> fields;

    [[nodiscard]] CZorPtr<IZorRc> Write(IZorDataStreamO& out) const { return QmrtWriteReals(out, record, fields); }
    [[nodiscard]] CZorPtr<IZorRc> Read(IZorDataStreamI& in, IZorIntegerMap*) const
    {
        return QmrtReadReals(in, record, fields);
    }
};

// The bag of compatible parameters that closes a record; R is its read
// site, or ZorNotRead for a record written only.
template <class R = ZorNotRead>
struct QmrtRecordEndField {
    ZorWriteSite write;
    R read{};

    [[nodiscard]] CZorPtr<IZorRc> Write(IZorDataStreamO& out) const { return QmrtWriteRecordEnd(out, write); }
    [[nodiscard]] CZorPtr<IZorRc> Read(IZorDataStreamI& in, IZorIntegerMap* registry) const
    {
        return QmrtReadRecordEnd(in, registry, read);
    }
};

// clang before 17 deduces an aggregate's arguments only through a guide.
QmrtRecordEndField(ZorWriteSite) -> QmrtRecordEndField<>;
template <class R>
QmrtRecordEndField(ZorWriteSite, R) -> QmrtRecordEndField<R>;
