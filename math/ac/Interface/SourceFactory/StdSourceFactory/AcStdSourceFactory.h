// CZorAcStdSourceFactory: the standard source collection, a name with two
// growable arrays of source objects and texts, in item order. It is stored
// with the runtime's inputs, so it has a stored form and a loader
// (CZorClassLoader<CZorAcStdSourceFactory>, class id 0x1e4e99715dd275c8).
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Serialization/Stream.h"
#include "math/ac/Interface/SourceFactory/AcSourceFactory.h"

#include <cstdint>

// Keeps CZorObject's Compare and Hash. Items are only ever added.
class CZorAcStdSourceFactory final
    : public CZorBaseImpl<CZorObject, IZorAcStdSourceFactory, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0x1e4e9971174bffd8;

    // An empty collection; a null name gives the empty name, so that every
    // collection can be stored and read back.
    explicit CZorAcStdSourceFactory(const char16_t* name);
    explicit CZorAcStdSourceFactory(IZorString* name);

    uint64_t GetClassId() override { return kClassId; }

    // The cursor walks snapshots: items added later do not reach it.
    void GetCursor(CZorPtr<IZorAcSourceCursor>& out) override;
    void GetName(CZorPtr<IZorString>& out) override { out = name_; }
    // Any source object, null included; a null text makes an item without text.
    void Add(IZorBase* source, IZorString* text) override;

    // Name, objects and texts, each as an object.
    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    // Every object read is checked before use; a collection read in part is
    // dropped.
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CZorAcStdSourceFactory() override = default;

    CZorPtr<IZorString> name_;
    CZorPtr<IZorArrayV> objects_;
    CZorPtr<IZorArrayV> texts_;
};
