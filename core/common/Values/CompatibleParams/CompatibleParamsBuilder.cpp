/*
 * Collects properties into six integer-map builders, one per kind, and freezes the non-empty ones
 * into a CZorCompatibleParams bag. The typed setters box non-default values and store null for
 * defaults through Put. Load merges an existing bag's maps in. Build or Write ends the builder's
 * use.
 */
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/Bools.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Reals.h"
#include "core/common/Values/String.h"

// Every kind gets its builder up front, so Put and Objects work at once.
XZorCompatibleParams::XZorCompatibleParams()
{
    for (XZorIntegerMap::Builder& map : maps_)
        XZorIntegerMap::New(map);
}

void XZorCompatibleParams::Put(Map kind, uint64_t key, IZorBase* value)
{
    XZorIntegerMap::Builder& map = maps_[kind];
    if (!map) {
        // Set after Build: the builder is spent.
        ZOR_TRACE();
        return;
    }
    map->Set(key, value);
}

void XZorCompatibleParams::SetBool(uint64_t key, bool value)
{
    // Only true is boxed; false stores a present key holding null.
    const CZorPtr<IZorBool> box = value ? CZorPtr<IZorBool>(ZorNew<CZorBool>(true)) : nullptr;
    Put(CZorCompatibleParams::kBools, key, box.Get());
}

void XZorCompatibleParams::SetInteger(uint64_t key, int64_t value)
{
    const CZorPtr<IZorInteger> box = value != 0 ? CZorPtr<IZorInteger>(ZorNew<CZorInteger>(value)) : nullptr;
    Put(CZorCompatibleParams::kIntegers, key, box.Get());
}

void XZorCompatibleParams::SetUnsigned(uint64_t key, uint64_t value)
{
    // The signed cast keeps values above 2^63 - 1: 2^63 is stored as INT64_MIN and GetUnsigned
    // casts it back.
    const CZorPtr<IZorInteger> box =
        value != 0 ? CZorPtr<IZorInteger>(ZorNew<CZorInteger>(static_cast<int64_t>(value))) : nullptr;
    Put(CZorCompatibleParams::kUnsigned, key, box.Get());
}

void XZorCompatibleParams::SetReal(uint64_t key, double value)
{
    // -0.0 == 0.0, so both signs of zero become the default; NaN differs and is kept.
    const CZorPtr<IZorReal> box = value != 0.0 ? CZorPtr<IZorReal>(ZorNew<CZorReal>(value)) : nullptr;
    Put(CZorCompatibleParams::kReals, key, box.Get());
}

void XZorCompatibleParams::SetString(uint64_t key, IZorBase* value)
{
    auto text = CZorPtr<IZorString>::Query(value);
    if (!text) {
        XZorString::Builder b;
        XZorString::New(b);
        // text is replaced by a newly frozen empty string, so this map never receives null.
        XZorString::Freeze(b, text);
    }
    Put(CZorCompatibleParams::kStrings, key, text.Get());
}

void XZorCompatibleParams::Build(CZorPtr<IZorCompatibleParams>& out)
{
    CZorCompatibleParams::Maps fields;
    for (size_t kind = 0; kind < CZorCompatibleParams::kMapCount; ++kind) {
        // Only maps with entries are frozen. The rest leave fields[kind] null, which the bag
        // treats as an absent kind.
        if (maps_[kind] && maps_[kind]->GetCount() > 0)
            XZorIntegerMap::Freeze(maps_[kind], fields[kind]);
    }
    const auto bag = ZorNew<CZorCompatibleParams>(std::move(fields));
    out.Assign(static_cast<IZorCompatibleParams*>(bag.Get()));
}

CZorPtr<IZorRc> XZorCompatibleParams::Write(IZorDataStreamO& out)
{
    CZorPtr<IZorCompatibleParams> bag;
    Build(bag);
    return out.WriteObject(bag.Get());
}

void XZorCompatibleParams::Load(IZorBase* bag)
{
    if (!bag)
        return;
    CZorCompatibleParams* source = CZorCompatibleParams::FromObject(bag);
    if (!source) {
        ZOR_TRACE();
        return;
    }
    for (size_t kind = 0; kind < CZorCompatibleParams::kMapCount; ++kind)
        XZorIntegerMap::AddAll(maps_[kind], source->GetMap(static_cast<Map>(kind)));
}
