// A stored field that is a bag of keyed settings (IZorCompatibleParams),
// with the record's values as its entries. The entries are listed once,
// in the order a reader takes them; they go into the bag in that order.
// An entry kind is any type with
//     void Put(XZorCompatibleParams&) const;
//     CZorPtr<IZorRc> Take(IZorCompatibleParams&) const;
// A stored null bag leaves every entry as it was; an entry a bag lacks
// reads as its kind's default unless the entry says otherwise.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Serialization/FieldSites.h"
#include "core/common/Serialization/StoredFields.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsInterface.h"
#include "core/common/Values/String.h"

#include <concepts>
#include <cstdint>
#include <tuple>

inline void ZorPutBagValue(XZorCompatibleParams& bag, uint64_t key, bool value)
{
    bag.SetBool(key, value);
}

inline void ZorPutBagValue(XZorCompatibleParams& bag, uint64_t key, uint64_t value)
{
    bag.SetUnsigned(key, value);
}

inline void ZorPutBagValue(XZorCompatibleParams& bag, uint64_t key, double value)
{
    bag.SetReal(key, value);
}

inline bool ZorGetBagValue(IZorCompatibleParams& bag, uint64_t key, bool& value)
{
    return bag.GetBool(key, &value);
}

inline bool ZorGetBagValue(IZorCompatibleParams& bag, uint64_t key, uint64_t& value)
{
    return bag.GetUnsigned(key, &value);
}

inline bool ZorGetBagValue(IZorCompatibleParams& bag, uint64_t key, double& value)
{
    return bag.GetReal(key, &value);
}

// A flag, an unsigned number or a real. Missing is the value a bag without
// the key gives (T), or the site where that fails (ZorNullSite, untraced).
template <class T, class Missing = T>
struct ZorBagValue {
    T& value;
    uint64_t key;
    Missing missing{};

    void Put(XZorCompatibleParams& bag) const { ZorPutBagValue(bag, key, value); }

    [[nodiscard]] CZorPtr<IZorRc> Take(IZorCompatibleParams& bag) const
    {
        if (ZorGetBagValue(bag, key, value))
            return nullptr;
        if constexpr (std::same_as<Missing, ZorNullSite>)
            return missing.Failure();
        else
            value = missing;
        return nullptr;
    }
};

// clang before 17 deduces an aggregate's arguments only through a guide.
template <class T>
ZorBagValue(T&, uint64_t) -> ZorBagValue<T>;
template <class T, class Missing>
ZorBagValue(T&, uint64_t, Missing) -> ZorBagValue<T, Missing>;

// A flag stored as its opposite, so that a bag without the key reads true.
struct ZorBagNegatedFlag {
    bool& value;
    uint64_t key;

    void Put(XZorCompatibleParams& bag) const { bag.SetBool(key, !value); }

    [[nodiscard]] CZorPtr<IZorRc> Take(IZorCompatibleParams& bag) const
    {
        bool stored = false;
        bag.GetBool(key, &stored);
        value = !stored;
        return nullptr;
    }
};

// A text; a null one is stored as "". An entry under the key that holds no
// text fails at kind, untraced.
struct ZorBagString {
    CZorPtr<IZorString>& value;
    uint64_t key;
    ZorKindSite kind;

    void Put(XZorCompatibleParams& bag) const { bag.SetString(key, value.Get()); }

    [[nodiscard]] CZorPtr<IZorRc> Take(IZorCompatibleParams& bag) const
    {
        if (bag.GetString(key, &value) && !value)
            return kind.Failure();
        return nullptr;
    }
};

// How an object entry stores a null object: as an entry without object, or
// as no entry at all.
enum class ZorBagNull { emptyEntry, noEntry };

// An object under one of its interfaces. A missing key or an empty entry
// leaves the field null; an object of another kind fails at kind, untraced.
template <class I>
struct ZorBagObject {
    CZorPtr<I>& object;
    uint64_t key;
    ZorKindSite kind;
    ZorBagNull null;

    void Put(XZorCompatibleParams& bag) const
    {
        if (object || null == ZorBagNull::emptyEntry)
            bag.Objects()->Set(key, object.Get());
    }

    [[nodiscard]] CZorPtr<IZorRc> Take(IZorCompatibleParams& bag) const
    {
        CZorPtr<IZorBase> stored;
        bag.GetObject(key, &stored);
        object.QueryFrom(stored);
        if (stored && !object)
            return kind.Failure();
        return nullptr;
    }
};

template <class I>
ZorBagObject(CZorPtr<I>&, uint64_t, ZorKindSite, ZorBagNull) -> ZorBagObject<I>;

// An object kept only if it answers I: an entry of another kind leaves the
// field null, which is no failure. A null object is stored as no entry.
template <class I>
struct ZorBagLenientObject {
    CZorPtr<I>& object;
    uint64_t key;

    void Put(XZorCompatibleParams& bag) const
    {
        if (object)
            bag.Objects()->Set(key, object.Get());
    }

    [[nodiscard]] CZorPtr<IZorRc> Take(IZorCompatibleParams& bag) const
    {
        CZorPtr<IZorBase> stored;
        bag.GetObject(key, &stored);
        object.QueryFrom(stored);
        return nullptr;
    }
};

template <class I>
ZorBagLenientObject(CZorPtr<I>&, uint64_t) -> ZorBagLenientObject<I>;

// A flag stored only when set, so that a bag without the key reads false.
struct ZorBagSetFlag {
    bool& value;
    uint64_t key;

    void Put(XZorCompatibleParams& bag) const
    {
        if (value)
            bag.SetBool(key, true);
    }

    [[nodiscard]] CZorPtr<IZorRc> Take(IZorCompatibleParams& bag) const
    {
        value = false;
        bag.GetBool(key, &value);
        return nullptr;
    }
};

// The bag as one stored object. R is a read site or ZorPassedOn; a stored
// object that is no bag is traced and fails at notBag.
template <class R, class... E>
struct ZorBagField {
    ZorWriteSite write;
    R read;
    ZorKindSite notBag;
    std::tuple<E...> entries;

    [[nodiscard]] CZorPtr<IZorRc> Write(IZorDataStreamO& out) const
    {
        XZorCompatibleParams bag;
        std::apply([&bag](const E&... entry) { (entry.Put(bag), ...); }, entries);
        return write.Wrap(bag.Write(out));
    }

    [[nodiscard]] CZorPtr<IZorRc> Read(IZorDataStreamI& in, IZorIntegerMap* registry) const
    {
        CZorPtr<IZorBase> stored;
        if (auto rc = read.Wrap(in.ReadObject(registry, stored)))
            return rc;
        if (!stored)
            return nullptr;
        const auto bag = CZorPtr<IZorCompatibleParams>::Query(stored);
        if (!bag) {
            ZOR_TRACE();
            return notBag.Failure();
        }
        return ZorUntilFailure(entries, [&bag](const auto& entry) { return entry.Take(*bag); });
    }
};

template <class R, class... E>
ZorBagField(ZorWriteSite, R, ZorKindSite, std::tuple<E...>) -> ZorBagField<R, E...>;
