// The loaders that turn a stored key id back into a key: one for reading a
// whole store, one for pasting copied objects. Neither is registered for
// good; each is put into a registry for one read.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Sets/Map/IntegerMapInterfaces.h"

#include <cstdint>
#include <utility>

// Ids found in the store being read give its keys; any other id (a key
// detached before writing among them) gives no key.
class CZorStnKeyClassLoader final : public CZorBaseImpl<CZorObject, IZorClassLoader> {
public:
    static constexpr uint64_t kClassId = 0x7b5a368d2cf53c21;

    // keys: id to key of the store being read.
    explicit CZorStnKeyClassLoader(CZorPtr<IZorIntegerMap> keys) noexcept : keys_(std::move(keys)) {}

    uint64_t GetClassId() override { return kClassId; }
    [[nodiscard]] CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out) override;
    uint64_t GetLoadedClassId() override;

private:
    ~CZorStnKeyClassLoader() override = default;

    CZorPtr<IZorIntegerMap> keys_;
};

// Copied ids give the new keys made for them. Any other id gives the live key
// with that id when pasting into the store that was copied from, so a
// reference out of the pasted set survives there; elsewhere it gives no key.
class CZorStnClipKeyClassLoader final : public CZorBaseImpl<CZorObject, IZorClassLoader> {
public:
    static constexpr uint64_t kClassId = 0x4cfeac51205ae74b;

    CZorStnClipKeyClassLoader(bool sameStorage, CZorPtr<IZorIntegerMap> pasted, CZorPtr<IZorIntegerMap> live) noexcept
        : sameStorage_(sameStorage), pasted_(std::move(pasted)), live_(std::move(live))
    {
    }

    uint64_t GetClassId() override { return kClassId; }
    [[nodiscard]] CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out) override;
    uint64_t GetLoadedClassId() override;

private:
    ~CZorStnClipKeyClassLoader() override = default;

    const bool sameStorage_;
    CZorPtr<IZorIntegerMap> pasted_;
    CZorPtr<IZorIntegerMap> live_;
};
