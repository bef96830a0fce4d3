// A set of settings read from the settings table: typed lookups by key over
// an immutable map, so a settings object can be handed to any thread and
// stays valid and unchanged however often the table is saved afterwards.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "core/common/System/Times/Date.h"
#include "core/common/Values/String.h"

#include <cstdint>

struct IZorConfiguration : IZorBase {
    ZOR_INTERFACE(IZorConfiguration, IZorBase, 0xe227a0c5fb8a07e4)

    // Each lookup first clears out (0, or null) and answers true only when
    // the key, compared exactly, holds a value of the asked kind.
    virtual bool GetInteger(const char16_t* key, int64_t& out) = 0;
    virtual bool GetDate(const char16_t* key, CZorPtr<IZorDate>& out) = 0;
    virtual bool GetArray(const char16_t* key, CZorPtr<IZorArray>& out) = 0;
    virtual bool GetReal(const char16_t* key, double& out) = 0;
    virtual bool GetString(const char16_t* key, CZorPtr<IZorString>& out) = 0;
    // A new frozen copy of every setting whose key is a string.
    virtual void GetAll(CZorPtr<IZorObjectMap>& out) = 0;
};

class CZorDbCsvConfiguration final : public CZorBaseImpl<CZorObject, IZorConfiguration> {
public:
    static constexpr uint64_t kClassId = 0x2c392eeaa0935875;

    // settings: a frozen map from key (IZorString) to value (IZorInteger,
    // IZorReal, IZorString, IZorDate or IZorArray of such values); null
    // stands for no settings.
    explicit CZorDbCsvConfiguration(IZorObjectMap* settings);

    uint64_t GetClassId() override { return kClassId; }

    bool GetInteger(const char16_t* key, int64_t& out) override;
    bool GetDate(const char16_t* key, CZorPtr<IZorDate>& out) override;
    bool GetArray(const char16_t* key, CZorPtr<IZorArray>& out) override;
    bool GetReal(const char16_t* key, double& out) override;
    bool GetString(const char16_t* key, CZorPtr<IZorString>& out) override;
    void GetAll(CZorPtr<IZorObjectMap>& out) override;

private:
    ~CZorDbCsvConfiguration() override = default;

    // The value under key, or null.
    CZorPtr<IZorBase> Find(const char16_t* key);

    CZorPtr<IZorObjectMap> settings_;
};
