// The builder of property bags. A record's writer makes one on the stack,
// sets its properties, writes it (or builds the bag) once and lets it go;
// Load copies an existing bag in first, so that a writer that changes a few
// properties keeps every other one, including ids it does not know.
//
//     XZorCompatibleParams params;
//     params.SetInteger(kSplitKey, position);
//     if (auto rc = params.Write(out))
//         return ZorRcStack(ZOR_SITE("Record.cpp:Params"), rc);
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Sets/Map/IntegerMap.h"
#include "core/common/Values/CompatibleParams/CompatibleParams.h"

#include <array>
#include <cstdint>

class XZorCompatibleParams {
public:
    using Map = CZorCompatibleParams::Map;

    XZorCompatibleParams();
    XZorCompatibleParams(const XZorCompatibleParams&) = delete;
    XZorCompatibleParams& operator=(const XZorCompatibleParams&) = delete;

    // Setting a key again replaces its value. A default value (false, 0,
    // 0.0 or -0.0) keeps the key present with no object behind it.
    void SetBool(uint64_t key, bool value);
    void SetInteger(uint64_t key, int64_t value);
    void SetUnsigned(uint64_t key, uint64_t value);
    // NaN is kept as it is.
    void SetReal(uint64_t key, double value);
    // Anything that is no string (null included) is stored as "", so a
    // reader of a string property never meets a null one.
    void SetString(uint64_t key, IZorBase* value);

    // The objects have no setter: callers Set any object, or null, on this
    // map directly. The other kinds' maps are reached through Builder, for
    // callers that copy entries as they are.
    XZorIntegerMap::Builder& Objects() noexcept { return maps_[CZorCompatibleParams::kObjects]; }
    XZorIntegerMap::Builder& Builder(Map kind) noexcept { return maps_[kind]; }

    // Freezes every map that has entries into a new bag; empty ones stay
    // here and become absent kinds. The builder is spent afterwards.
    void Build(CZorPtr<IZorCompatibleParams>& out);
    // Build, then the bag as an object (class id and body); the stream's
    // return code comes back unchanged.
    [[nodiscard]] CZorPtr<IZorRc> Write(IZorDataStreamO& out);
    // Adds every entry of a bag, replacing equal keys. Null adds nothing; an
    // object that is no bag is traced and adds nothing.
    void Load(IZorBase* bag);

private:
    void Put(Map kind, uint64_t key, IZorBase* value);

    std::array<XZorIntegerMap::Builder, CZorCompatibleParams::kMapCount> maps_;
};
