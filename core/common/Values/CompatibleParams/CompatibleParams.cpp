/*
 * Reads and writes the frozen property bag. The six getters share Lookup and apply their kind's
 * default themselves. Serialize writes six counts in Map order, each followed by key/value pairs
 * encoded by WriteValue. Load reads them back through ReadEntry into an XZorCompatibleParams
 * builder, so read values pass the same default-to-null rules as written ones before Build freezes
 * them. Compare and Hash walk the same six maps in the same order.
 */
#include "core/common/Values/CompatibleParams/CompatibleParams.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "core/common/Values/Bools.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"
#include "core/common/Values/CompatibleParams/DataStream.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Reals.h"
#include "core/common/Values/String.h"

namespace {

using Map = CZorCompatibleParams::Map;

// Site of the error returned when a stored count could not fit in the bytes left.
constexpr uint64_t kCountBeyondDataSite = ZOR_SITE("CompatibleParams.cpp:CountBeyondData");

// The fewest bytes one stored entry of each kind takes: its 8-byte key, then
// a one-byte bool or an 8-byte number, string length or class id.
constexpr std::array<uint64_t, CZorCompatibleParams::kMapCount> kSmallestStoredEntry{9, 16, 16, 16, 16, 16};

// A block even for an absent map, so that callers need not tell the two apart.
void KeysOf(IZorIntegerMap* map, CZorPtr<IZorBlockInteger>* out)
{
    // With no out reference nothing is built, not even an empty block.
    if (!out)
        return;
    const uint64_t count = map ? map->GetCount() : 0;
    XZorBlockInteger::Builder b;
    XZorBlockInteger::New(b, count);
    if (map) {
        CZorPtr<IZorIntegerMapCursor> cursor;
        map->NewCursor(cursor);
        // The block was sized from GetCount before the walk. Keys past that size are dropped and
        // any mismatch is traced, so the block keeps exactly count slots.
        uint64_t walked = 0;
        while (cursor->Next()) {
            if (walked < count)
                b->Set(walked, static_cast<int64_t>(cursor->GetKey()));
            ++walked;
        }
        if (walked != count)
            ZOR_TRACE();
    }
    XZorBlockInteger::Freeze(b, *out);
}

// A value of another kind than its map's is written as the default, which is
// also what the getters make of it.
CZorPtr<IZorRc> WriteValue(IZorDataStreamO& out, Map kind, IZorBase* value)
{
    // For the bool and number kinds, a missing or foreign value writes false, 0 or 0.0.
    // ReadEntry's setters turn these back into present keys holding null.
    switch (kind) {
    case CZorCompatibleParams::kBools: {
        const auto box = CZorPtr<IZorBool>::Query(value);
        return out.WriteBool(box && box->GetValue());
    }
    case CZorCompatibleParams::kIntegers: {
        const auto box = CZorPtr<IZorInteger>::Query(value);
        return out.WriteInteger(box ? box->GetValue() : 0);
    }
    case CZorCompatibleParams::kUnsigned: {
        const auto box = CZorPtr<IZorInteger>::Query(value);
        return XZorDataStream::WriteUInteger(out, box ? static_cast<uint64_t>(box->GetValue()) : 0);
    }
    case CZorCompatibleParams::kReals: {
        const auto box = CZorPtr<IZorReal>::Query(value);
        return out.WriteReal(box ? box->GetValue() : 0.0);
    }
    case CZorCompatibleParams::kStrings: {
        const auto text = CZorPtr<IZorString>::Query(value);
        return text ? out.WriteString(text->GetLength(), text->GetText()) : out.WriteString(0, u"");
    }
    case CZorCompatibleParams::kObjects:
    case CZorCompatibleParams::kMapCount:
        break;
    }
    // Objects, and the kMapCount value, go through the stream's object writer; a null value is
    // passed on as it is.
    return out.WriteObject(value);
}

// Reads one key and its value into the builder, which drops defaults to null
// just as it does for a writer's values.
CZorPtr<IZorRc> ReadEntry(IZorDataStreamI& in, IZorIntegerMap* registry, Map kind, XZorCompatibleParams& params)
{
    uint64_t key = 0;
    if (CZorPtr<IZorRc> rc = XZorDataStream::ReadUInteger(in, key))
        return rc;
    switch (kind) {
    case CZorCompatibleParams::kBools: {
        bool value = false;
        if (CZorPtr<IZorRc> rc = in.ReadBool(value))
            return rc;
        params.SetBool(key, value);
        return nullptr;
    }
    case CZorCompatibleParams::kIntegers: {
        int64_t value = 0;
        if (CZorPtr<IZorRc> rc = in.ReadInteger(value))
            return rc;
        params.SetInteger(key, value);
        return nullptr;
    }
    case CZorCompatibleParams::kUnsigned: {
        uint64_t value = 0;
        if (CZorPtr<IZorRc> rc = XZorDataStream::ReadUInteger(in, value))
            return rc;
        params.SetUnsigned(key, value);
        return nullptr;
    }
    case CZorCompatibleParams::kReals: {
        double value = 0.0;
        if (CZorPtr<IZorRc> rc = in.ReadReal(value))
            return rc;
        params.SetReal(key, value);
        return nullptr;
    }
    case CZorCompatibleParams::kStrings: {
        CZorPtr<IZorString> value;
        if (CZorPtr<IZorRc> rc = in.ReadString(value))
            return rc;
        // SetString turns a null string from the stream into the empty string.
        params.SetString(key, value.Get());
        return nullptr;
    }
    case CZorCompatibleParams::kObjects:
    case CZorCompatibleParams::kMapCount:
        break;
    }
    CZorPtr<IZorBase> value;
    if (CZorPtr<IZorRc> rc = in.ReadObject(registry, value))
        return rc;
    // Objects skip the setters, so a null object stays a present key holding null. The registry is
    // only passed on to the stream.
    params.Objects()->Set(key, value.Get());
    return nullptr;
}

} // namespace

// An absent kind answers false for every key and clears value, so the getters then write their
// default.
bool CZorCompatibleParams::Lookup(Map kind, uint64_t key, CZorPtr<IZorBase>& value)
{
    IZorIntegerMap* map = maps_[kind].Get();
    if (!map) {
        value.Reset();
        return false;
    }
    bool found = false;
    map->Get(value, key, &found);
    return found;
}

// false is stored as null, so the box query finds nothing and value becomes false while found
// stays true.
bool CZorCompatibleParams::GetBool(uint64_t key, bool* value)
{
    CZorPtr<IZorBase> stored;
    const bool found = Lookup(kBools, key, stored);
    if (value) {
        const auto box = CZorPtr<IZorBool>::Query(stored);
        *value = box && box->GetValue();
    }
    return found;
}

bool CZorCompatibleParams::GetInteger(uint64_t key, int64_t* value)
{
    CZorPtr<IZorBase> stored;
    const bool found = Lookup(kIntegers, key, stored);
    if (value) {
        const auto box = CZorPtr<IZorInteger>::Query(stored);
        *value = box ? box->GetValue() : 0;
    }
    return found;
}

// The value is stored in a signed box. The cast back restores values above 2^63 - 1: a box holding
// INT64_MIN reads back as 2^63.
bool CZorCompatibleParams::GetUnsigned(uint64_t key, uint64_t* value)
{
    CZorPtr<IZorBase> stored;
    const bool found = Lookup(kUnsigned, key, stored);
    if (value) {
        const auto box = CZorPtr<IZorInteger>::Query(stored);
        *value = box ? static_cast<uint64_t>(box->GetValue()) : 0;
    }
    return found;
}

bool CZorCompatibleParams::GetReal(uint64_t key, double* value)
{
    CZorPtr<IZorBase> stored;
    const bool found = Lookup(kReals, key, stored);
    if (value) {
        const auto box = CZorPtr<IZorReal>::Query(stored);
        *value = box ? box->GetValue() : 0.0;
    }
    return found;
}

bool CZorCompatibleParams::GetString(uint64_t key, CZorPtr<IZorString>* value)
{
    CZorPtr<IZorBase> stored;
    const bool found = Lookup(kStrings, key, stored);
    if (value)
        value->QueryFrom(stored);
    return found;
}

bool CZorCompatibleParams::GetObject(uint64_t key, CZorPtr<IZorBase>* value)
{
    CZorPtr<IZorBase> stored;
    const bool found = Lookup(kObjects, key, stored);
    // Unlike the other getters, the object is handed out as stored, with no interface query.
    if (value)
        *value = std::move(stored);
    return found;
}

void CZorCompatibleParams::GetKeys(CZorPtr<IZorBlockInteger>* bools, CZorPtr<IZorBlockInteger>* integers,
                                   CZorPtr<IZorBlockInteger>* unsignedIntegers, CZorPtr<IZorBlockInteger>* reals,
                                   CZorPtr<IZorBlockInteger>* strings, CZorPtr<IZorBlockInteger>* objects)
{
    // Out references in the enum's order, so maps_[kind] and outs[kind] pair up.
    const std::array<CZorPtr<IZorBlockInteger>*, kMapCount> outs{bools, integers, unsignedIntegers,
                                                                 reals, strings, objects};
    for (size_t kind = 0; kind < kMapCount; ++kind)
        KeysOf(maps_[kind].Get(), outs[kind]);
}

int64_t CZorCompatibleParams::Compare(IZorClassId* other)
{
    // Null, and objects without a class id, sort before this bag.
    if (!other)
        return 1;
    const auto id = CZorPtr<IZorClassId>::Query(other);
    if (!id)
        return 1;
    // Objects of different classes are ordered by class id alone; only two bags go on to compare
    // their maps.
    if (const int64_t order = ZorComparable::CompareUnsigned(kClassId, id->GetClassId()))
        return order;
    CZorCompatibleParams* that = FromObject(other);
    if (!that) {
        // Our class id on an object that is no bag.
        ZOR_TRACE();
        return 1;
    }
    // The first kind whose maps differ decides, so the bool entries outweigh all others.
    for (size_t kind = 0; kind < kMapCount; ++kind) {
        if (const int64_t order = ZorComparable::Compare(maps_[kind].Get(), that->maps_[kind].Get()))
            return order;
    }
    return 0;
}

uint64_t CZorCompatibleParams::Hash()
{
    uint64_t hash = kClassId;
    for (const CZorPtr<IZorIntegerMap>& map : maps_)
        hash += ZorComparable::Hash(map.Get());
    return hash;
}

CZorPtr<IZorRc> CZorCompatibleParams::Serialize(IZorDataStreamO& out)
{
    // An absent kind still writes a count of 0. The stream therefore always holds six counts in
    // Map order, which Load reads back one per kind.
    for (size_t kind = 0; kind < kMapCount; ++kind) {
        IZorIntegerMap* map = maps_[kind].Get();
        if (CZorPtr<IZorRc> rc = XZorDataStream::WriteUInteger(out, map ? map->GetCount() : 0))
            return rc;
        if (!map)
            continue;
        CZorPtr<IZorIntegerMapCursor> cursor;
        map->NewCursor(cursor);
        while (cursor->Next()) {
            if (CZorPtr<IZorRc> rc = XZorDataStream::WriteUInteger(out, cursor->GetKey()))
                return rc;
            CZorPtr<IZorBase> value;
            cursor->GetValue(value);
            // Each entry is its key as an unsigned, followed by the value in its kind's own
            // encoding.
            if (CZorPtr<IZorRc> rc = WriteValue(out, static_cast<Map>(kind), value.Get()))
                return rc;
        }
    }
    return nullptr;
}

CZorPtr<IZorRc> CZorCompatibleParams::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    // Cleared first, so on any error out stays null and the entries read so far are dropped along
    // with params.
    out.Reset();
    XZorCompatibleParams params;
    for (size_t kind = 0; kind < kMapCount; ++kind) {
        uint64_t count = 0;
        if (CZorPtr<IZorRc> rc = XZorDataStream::ReadUInteger(in, count))
            return rc;
        // The division keeps this free of overflow. With 100 bytes left and 9 bytes per bool, at
        // most 11 entries are allowed, so a count of 12 is refused before anything is read.
        if (count > in.GetRemaining() / kSmallestStoredEntry[kind])
            return ZorRcNew(kCountBeyondDataSite, ZorErrBadData, count);
        for (uint64_t i = 0; i < count; ++i) {
            if (CZorPtr<IZorRc> rc = ReadEntry(in, registry, static_cast<Map>(kind), params))
                return rc;
        }
    }
    CZorPtr<IZorCompatibleParams> bag;
    // Kinds that read no entries stay unfrozen in the builder and become absent maps in the bag.
    params.Build(bag);
    out.Assign(bag.Get());
    return nullptr;
}

CZorCompatibleParams* CZorCompatibleParams::FromObject(IZorBase* object) noexcept
{
    if (!object)
        return nullptr;
    // Any interface of the bag leads back to the object through its class id. dynamic_cast turns
    // away other classes reached the same way.
    auto* id = static_cast<IZorClassId*>(object->QueryInterface(IZorClassId::kIid));
    if (!id)
        return nullptr;
    return dynamic_cast<CZorCompatibleParams*>(CZorObject::FromClassId(id));
}
