/*
 * Keeps settings in a frozen object map keyed by strings, which the constructor receives or builds
 * empty. Find looks a key up, and each typed getter resets its output, queries the found object
 * for one interface and returns whether that interface was present. A value of another type
 * therefore reads as absent. GetAll copies every entry with a string key into a newly frozen map.
 */
#include "project/storage/Configuration/Configuration.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Reals.h"

CZorDbCsvConfiguration::CZorDbCsvConfiguration(IZorObjectMap* settings) : settings_(settings)
{
    // Without a map, an empty frozen one is built, so Find and GetAll never use a null map.
    if (!settings_) {
        XZorObjectMap::Builder b;
        XZorObjectMap::New(b);
        XZorObjectMap::Freeze(b, settings_);
    }
}

CZorPtr<IZorBase> CZorDbCsvConfiguration::Find(const char16_t* key)
{
    CZorPtr<IZorBase> value;
    // A null key is traced and gives an empty result, which every getter reports as false.
    if (!key) {
        ZOR_TRACE();
        return value;
    }
    CZorPtr<IZorString> name = XZorString::Of(key);
    settings_->Get(value, name.Get(), nullptr);
    return value;
}

bool CZorDbCsvConfiguration::GetInteger(const char16_t* key, int64_t& out)
{
    // On false, out stays 0, whether the key was missing or held a value of another type.
    out = 0;
    const auto value = CZorPtr<IZorInteger>::Query(Find(key));
    if (!value)
        return false;
    out = value->GetValue();
    return true;
}

bool CZorDbCsvConfiguration::GetDate(const char16_t* key, CZorPtr<IZorDate>& out)
{
    out.Reset();
    out.QueryFrom(Find(key));
    return !out.IsNull();
}

bool CZorDbCsvConfiguration::GetArray(const char16_t* key, CZorPtr<IZorArray>& out)
{
    out.Reset();
    out.QueryFrom(Find(key));
    return !out.IsNull();
}

bool CZorDbCsvConfiguration::GetReal(const char16_t* key, double& out)
{
    out = 0;
    const auto value = CZorPtr<IZorReal>::Query(Find(key));
    if (!value)
        return false;
    out = value->GetValue();
    return true;
}

bool CZorDbCsvConfiguration::GetString(const char16_t* key, CZorPtr<IZorString>& out)
{
    out.Reset();
    out.QueryFrom(Find(key));
    return !out.IsNull();
}

void CZorDbCsvConfiguration::GetAll(CZorPtr<IZorObjectMap>& out)
{
    XZorObjectMap::Builder b;
    XZorObjectMap::New(b);
    CZorPtr<IZorObjectMapCursor> cursor;
    settings_->NewCursor(cursor);
    while (cursor->Next()) {
        CZorPtr<IZorBase> key;
        cursor->GetKey(key);
        // Entries whose key is not a string are traced and left out of the copy.
        if (!CZorPtr<IZorString>::Query(key)) {
            ZOR_TRACE();
            continue;
        }
        CZorPtr<IZorBase> value;
        cursor->GetValue(value);
        b->Set(key.Get(), value.Get());
    }
    XZorObjectMap::Freeze(b, out);
}
