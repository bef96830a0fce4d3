// A stored record's fields, listed once in their stored order: writing and
// reading walk the same list, so the two cannot drift apart. Each field wraps
// a stream failure with its own site, and the walk stops at the first failure.
#pragma once

#include "client/runtime/Input/ReadObjectField.h"
#include "client/runtime/Input/RecordFields.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Values/CompatibleParams/DataStream.h"

#include <atomic>
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <tuple>

namespace qmrt_stored {

[[nodiscard]] inline CZorPtr<IZorRc> WriteValue(IZorDataStreamO& out, bool value)
{
    return out.WriteBool(value);
}

[[nodiscard]] inline CZorPtr<IZorRc> WriteValue(IZorDataStreamO& out, const std::atomic<bool>& value)
{
    return out.WriteBool(value.load(std::memory_order_acquire));
}

[[nodiscard]] inline CZorPtr<IZorRc> WriteValue(IZorDataStreamO& out, double value)
{
    return out.WriteReal(value);
}

// Integers of any width are stored as 64 bits, signed ones sign-extended.
template <std::integral T>
[[nodiscard]] CZorPtr<IZorRc> WriteValue(IZorDataStreamO& out, T value)
{
    return XZorDataStream::WriteUInteger(out, static_cast<uint64_t>(value));
}

[[nodiscard]] inline CZorPtr<IZorRc> ReadValue(IZorDataStreamI& in, bool& value)
{
    return in.ReadBool(value);
}

[[nodiscard]] inline CZorPtr<IZorRc> ReadValue(IZorDataStreamI& in, std::atomic<bool>& value)
{
    bool read = false;
    if (auto rc = in.ReadBool(read))
        return rc;
    value.store(read, std::memory_order_relaxed);
    return nullptr;
}

[[nodiscard]] inline CZorPtr<IZorRc> ReadValue(IZorDataStreamI& in, double& value)
{
    return in.ReadReal(value);
}

// A narrower integer keeps the low bits of what was stored.
template <std::integral T>
[[nodiscard]] CZorPtr<IZorRc> ReadValue(IZorDataStreamI& in, T& value)
{
    uint64_t read = 0;
    if (auto rc = XZorDataStream::ReadUInteger(in, read))
        return rc;
    value = static_cast<T>(read);
    return nullptr;
}

[[nodiscard]] inline CZorPtr<IZorRc> WriteObject(IZorDataStreamO& out, IZorBase* object, uint64_t site)
{
    if (auto rc = out.WriteObject(object))
        return ZorRcStack(site, rc);
    return nullptr;
}

} // namespace qmrt_stored

// A number or a flag.
template <class T>
struct QmrtValueField {
    T& value;
    uint64_t writeSite;
    // None: a failed read is passed on as the stream gave it.
    std::optional<uint64_t> readSite;

    [[nodiscard]] CZorPtr<IZorRc> Write(IZorDataStreamO& out) const
    {
        if (auto rc = qmrt_stored::WriteValue(out, value))
            return ZorRcStack(writeSite, rc);
        return nullptr;
    }

    [[nodiscard]] CZorPtr<IZorRc> Read(IZorDataStreamI& in, IZorIntegerMap*) const
    {
        auto rc = qmrt_stored::ReadValue(in, value);
        if (rc && readSite)
            return ZorRcStack(*readSite, rc);
        return rc;
    }
};

// clang before 17 deduces an aggregate's arguments only through a guide.
template <class T>
QmrtValueField(T&, uint64_t, std::optional<uint64_t> = {}) -> QmrtValueField<T>;

// An object that must answer I, or be null unless nullSite is given.
template <class I>
struct QmrtObjectField {
    CZorPtr<I>& object;
    uint64_t writeSite;
    uint64_t readSite;
    // A stored object of another kind fails here first-hand.
    uint64_t badSite;
    // A stored null fails here first-hand.
    std::optional<uint64_t> nullSite{};

    [[nodiscard]] CZorPtr<IZorRc> Write(IZorDataStreamO& out) const
    {
        return qmrt_stored::WriteObject(out, object.Get(), writeSite);
    }

    [[nodiscard]] CZorPtr<IZorRc> Read(IZorDataStreamI& in, IZorIntegerMap* registry) const
    {
        if (nullSite)
            return QmrtReadRequiredObject(in, registry, readSite, badSite, *nullSite, object);
        return QmrtReadOptionalObject(in, registry, readSite, badSite, object);
    }
};

template <class I>
QmrtObjectField(CZorPtr<I>&, uint64_t, uint64_t, uint64_t, std::optional<uint64_t> = {}) -> QmrtObjectField<I>;

// An object kept only if it answers I: a stored null or an object of another
// kind is read and leaves it null, which is no failure.
template <class I>
struct QmrtLenientObjectField {
    CZorPtr<I>& object;
    uint64_t writeSite;
    uint64_t readSite;

    [[nodiscard]] CZorPtr<IZorRc> Write(IZorDataStreamO& out) const
    {
        return qmrt_stored::WriteObject(out, object.Get(), writeSite);
    }

    [[nodiscard]] CZorPtr<IZorRc> Read(IZorDataStreamI& in, IZorIntegerMap* registry) const
    {
        CZorPtr<IZorBase> read;
        if (auto rc = in.ReadObject(registry, read))
            return ZorRcStack(readSite, rc);
        object.QueryFrom(read);
        return nullptr;
    }
};

template <class I>
QmrtLenientObjectField(CZorPtr<I>&, uint64_t, uint64_t) -> QmrtLenientObjectField<I>;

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

// The bag of compatible parameters that closes a record.
struct QmrtRecordEndField {
    uint64_t writeSite;
    uint64_t readSite;

    [[nodiscard]] CZorPtr<IZorRc> Write(IZorDataStreamO& out) const { return QmrtWriteRecordEnd(out, writeSite); }
    [[nodiscard]] CZorPtr<IZorRc> Read(IZorDataStreamI& in, IZorIntegerMap* registry) const
    {
        return QmrtReadRecordEnd(in, registry, readSite);
    }
};

template <class... F>
[[nodiscard]] CZorPtr<IZorRc> QmrtWriteFields(IZorDataStreamO& out, const std::tuple<F...>& fields)
{
    return std::apply(
        [&out](const F&... field) {
            CZorPtr<IZorRc> rc;
            static_cast<void>(((rc = field.Write(out)) || ...));
            return rc;
        },
        fields);
}

// Fields before a failure keep what was read.
template <class... F>
[[nodiscard]] CZorPtr<IZorRc> QmrtReadFields(IZorDataStreamI& in, IZorIntegerMap* registry,
                                             const std::tuple<F...>& fields)
{
    return std::apply(
        [&in, registry](const F&... field) {
            CZorPtr<IZorRc> rc;
            static_cast<void>(((rc = field.Read(in, registry)) || ...));
            return rc;
        },
        fields);
}

// Reads the fields of record, a new one, and hands it out once all are read,
// through the interface the record's loader answers with: an object with
// several bases answers a different address through each.
template <class I, class... F>
[[nodiscard]] CZorPtr<IZorRc> QmrtLoadFields(IZorDataStreamI& in, IZorIntegerMap* registry,
                                             const std::tuple<F...>& fields, I* record, CZorPtr<IZorBase>& out)
{
    if (auto rc = QmrtReadFields(in, registry, fields))
        return rc;
    out.Assign(record);
    return nullptr;
}
