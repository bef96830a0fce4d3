// A stored record's fields, listed once in their stored order: writing and
// reading walk the same list, so the two cannot drift apart. Each field
// wraps a stream failure with its own site (FieldSites.h), and the walk
// stops at the first failure. A field kind is any type with
//     CZorPtr<IZorRc> Write(IZorDataStreamO&) const;
//     CZorPtr<IZorRc> Read(IZorDataStreamI&, IZorIntegerMap* registry) const;
// (Read only where the record is read back); the common kinds are here,
// the bag of keyed settings in BagFields.h.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Serialization/FieldSites.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Values/CompatibleParams/DataStream.h"

#include <atomic>
#include <concepts>
#include <cstdint>
#include <tuple>

[[nodiscard]] inline CZorPtr<IZorRc> ZorWriteValue(IZorDataStreamO& out, bool value)
{
    return out.WriteBool(value);
}

[[nodiscard]] inline CZorPtr<IZorRc> ZorWriteValue(IZorDataStreamO& out, const std::atomic<bool>& value)
{
    return out.WriteBool(value.load(std::memory_order_acquire));
}

[[nodiscard]] inline CZorPtr<IZorRc> ZorWriteValue(IZorDataStreamO& out, double value)
{
    return out.WriteReal(value);
}

// Integers of any width are stored as 64 bits, signed ones sign-extended.
template <std::integral T>
[[nodiscard]] CZorPtr<IZorRc> ZorWriteValue(IZorDataStreamO& out, T value)
{
    return XZorDataStream::WriteUInteger(out, static_cast<uint64_t>(value));
}

[[nodiscard]] inline CZorPtr<IZorRc> ZorReadValue(IZorDataStreamI& in, bool& value)
{
    return in.ReadBool(value);
}

[[nodiscard]] inline CZorPtr<IZorRc> ZorReadValue(IZorDataStreamI& in, std::atomic<bool>& value)
{
    bool read = false;
    if (auto rc = in.ReadBool(read))
        return rc;
    value.store(read, std::memory_order_relaxed);
    return nullptr;
}

[[nodiscard]] inline CZorPtr<IZorRc> ZorReadValue(IZorDataStreamI& in, double& value)
{
    return in.ReadReal(value);
}

// A narrower integer keeps the low bits of what was stored.
template <std::integral T>
[[nodiscard]] CZorPtr<IZorRc> ZorReadValue(IZorDataStreamI& in, T& value)
{
    uint64_t read = 0;
    if (auto rc = XZorDataStream::ReadUInteger(in, read))
        return rc;
    value = static_cast<T>(read);
    return nullptr;
}

// A number or a flag. R is a read site, ZorPassedOn or (the default, for a
// field written only) ZorNotRead.
template <class T, class R = ZorNotRead>
struct ZorValueField {
    T& value;
    ZorWriteSite write;
    R read{};

    [[nodiscard]] CZorPtr<IZorRc> Write(IZorDataStreamO& out) const { return write.Wrap(ZorWriteValue(out, value)); }
    [[nodiscard]] CZorPtr<IZorRc> Read(IZorDataStreamI& in, IZorIntegerMap*) const
    {
        return read.Wrap(ZorReadValue(in, value));
    }
};

// clang before 17 deduces an aggregate's arguments only through a guide.
template <class T>
ZorValueField(T&, ZorWriteSite) -> ZorValueField<T>;
template <class T, class R>
ZorValueField(T&, ZorWriteSite, R) -> ZorValueField<T, R>;

// What a stored object field must hold. ZorKindSite alone: null, or an
// object answering the field's interface. ZorRequired: such an object.
// ZorLenient: anything; what does not answer leaves the field null.
struct ZorRequired {
    ZorKindSite kind;
    ZorNullSite null;

    // Null and another kind fail alike.
    static constexpr ZorRequired OneSite(uint64_t id, uint64_t errorId = ZorErrBadData) noexcept
    {
        return {ZorKindSite{id, errorId}, ZorNullSite{id, errorId}};
    }
};
struct ZorLenient {};

// A stored null leaves the field as it was.
template <class I>
[[nodiscard]] CZorPtr<IZorRc> ZorTakeObject(IZorBase* stored, CZorPtr<I>& object, const ZorKindSite& check)
{
    if (!stored)
        return nullptr;
    object.QueryFrom(stored);
    if (!object) {
        ZOR_TRACE();
        return check.Failure();
    }
    return nullptr;
}

template <class I>
[[nodiscard]] CZorPtr<IZorRc> ZorTakeObject(IZorBase* stored, CZorPtr<I>& object, const ZorRequired& check)
{
    if (auto rc = ZorTakeObject(stored, object, check.kind))
        return rc;
    if (!object) {
        ZOR_TRACE();
        return check.null.Failure();
    }
    return nullptr;
}

template <class I>
[[nodiscard]] CZorPtr<IZorRc> ZorTakeObject(IZorBase* stored, CZorPtr<I>& object, ZorLenient)
{
    object.QueryFrom(stored);
    return nullptr;
}

// An object under one of its interfaces, P being its CZorPtr (const for a
// field written only). R as for values; C one of the checks above.
template <class P, class R = ZorNotRead, class C = ZorNotRead>
struct ZorObjectField {
    P& object;
    ZorWriteSite write;
    R read{};
    C check{};

    [[nodiscard]] CZorPtr<IZorRc> Write(IZorDataStreamO& out) const
    {
        return write.Wrap(out.WriteObject(object.Get()));
    }
    [[nodiscard]] CZorPtr<IZorRc> Read(IZorDataStreamI& in, IZorIntegerMap* registry) const
    {
        CZorPtr<IZorBase> stored;
        if (auto rc = read.Wrap(in.ReadObject(registry, stored)))
            return rc;
        return ZorTakeObject(stored.Get(), object, check);
    }
};

template <class P>
ZorObjectField(P&, ZorWriteSite) -> ZorObjectField<P>;
template <class P, class R>
ZorObjectField(P&, ZorWriteSite, R) -> ZorObjectField<P, R>;
template <class P, class R, class C>
ZorObjectField(P&, ZorWriteSite, R, C) -> ZorObjectField<P, R, C>;

// Takes step to each element in turn and stops at the first that fails:
// its failure, or null when none does.
template <class... F, class Step>
[[nodiscard]] CZorPtr<IZorRc> ZorUntilFailure(const std::tuple<F...>& elements, const Step& step)
{
    return std::apply(
        [&step](const F&... element) {
            CZorPtr<IZorRc> rc;
            static_cast<void>(((rc = step(element)) || ...));
            return rc;
        },
        elements);
}

template <class... F>
[[nodiscard]] CZorPtr<IZorRc> ZorWriteFields(IZorDataStreamO& out, const std::tuple<F...>& fields)
{
    return ZorUntilFailure(fields, [&out](const auto& field) { return field.Write(out); });
}

// Fields before a failure keep what was read.
template <class... F>
[[nodiscard]] CZorPtr<IZorRc> ZorReadFields(IZorDataStreamI& in, IZorIntegerMap* registry,
                                            const std::tuple<F...>& fields)
{
    return ZorUntilFailure(fields, [&in, registry](const auto& field) { return field.Read(in, registry); });
}

// Hands a loaded record out as the interface its class names once in
//     using LoadedAs = I;
// an object with several bases answers a different address through each,
// and readers of a stored class expect the one its loader always gave.
template <class R>
void ZorHandOut(const CZorPtr<R>& record, CZorPtr<IZorBase>& out)
{
    out.Assign(static_cast<typename R::LoadedAs*>(record.Get()));
}

// Reads the fields of record, a new one, and hands it out once all are read.
template <class R, class... F>
[[nodiscard]] CZorPtr<IZorRc> ZorLoadFields(IZorDataStreamI& in, IZorIntegerMap* registry,
                                            const std::tuple<F...>& fields, const CZorPtr<R>& record,
                                            CZorPtr<IZorBase>& out)
{
    if (auto rc = ZorReadFields(in, registry, fields))
        return rc;
    ZorHandOut(record, out);
    return nullptr;
}
