// Shared pieces of the settings tests: values and key/value maps made in one
// line, settings values rendered as text (so a mismatch shows the kinds as
// well as the values), and a fixture that gives each test an empty settings
// table in the application data folder.
#pragma once

#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/System/System.h"
#include "core/common/System/Times/Date.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Reals.h"
#include "core/common/Values/String.h"
#include "platform/Text/CodePage.h"
#include "platform/Text/Format.h"
#include "project/storage/Configuration/DbCsvConfiguration.h"
#include "project/storage/Configuration/DbCsvStdConfiguration.h"
#include "testing/LeakCheck.h"
#include "testing/Strings.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>

namespace zor_settings_test {

using Value = CZorPtr<IZorBase>;

inline Value Int(int64_t value)
{
    return Value(static_cast<IZorInteger*>(ZorNew<CZorInteger>(value).Get()));
}

inline Value Real(double value)
{
    return Value(static_cast<IZorReal*>(ZorNew<CZorReal>(value).Get()));
}

inline Value Text(std::u16string_view text)
{
    return Value(XZorString::Of(text).Get());
}

inline Value Date(int64_t time, int64_t offset)
{
    return Value(XZorDate::New(time, offset).Get());
}

inline Value List(std::initializer_list<Value> elements)
{
    XZorArray::Builder b;
    XZorArray::New(b);
    for (const Value& element : elements)
        XZorArray::Append(b, element.Get());
    CZorPtr<IZorArray> out;
    XZorArray::Freeze(b, out);
    return Value(out.Get());
}

// Key → value; a null value asks a save to remove the key.
inline CZorPtr<IZorObjectMap> Pairs(std::initializer_list<std::pair<std::u16string_view, Value>> pairs)
{
    XZorObjectMap::Builder b;
    XZorObjectMap::New(b);
    for (const auto& [key, value] : pairs)
        b->Set(XZorString::Of(key).Get(), value.Get());
    CZorPtr<IZorObjectMap> out;
    XZorObjectMap::Freeze(b, out);
    return out;
}

// "i:1", "r:0.1", "t:text", "d:<UTC time>@<offset>", "[i:1, t:x]", "null".
inline std::string Describe(IZorBase* value)
{
    if (!value)
        return "null";
    if (const auto integer = CZorPtr<IZorInteger>::Query(value))
        return "i:" + std::to_string(integer->GetValue());
    if (const auto real = CZorPtr<IZorReal>::Query(value))
        return "r:" + zor::platform::Utf16ToUtf8(zor::platform::Format(u"%.17g", real->GetValue()));
    if (const auto text = CZorPtr<IZorString>::Query(value))
        return "t:" + zor::platform::Utf16ToUtf8(XZorString::View(text));
    if (const auto date = CZorPtr<IZorDate>::Query(value))
        return "d:" + std::to_string(date->GetTime()) + "@" + std::to_string(date->GetLocalOffset());
    if (const auto array = CZorPtr<IZorArray>::Query(value)) {
        std::string out = "[";
        for (uint64_t i = 0; i < array->GetCount(); ++i) {
            CZorPtr<IZorBase> element;
            array->Get(element, i);
            out += (i ? ", " : "") + Describe(element.Get());
        }
        return out + "]";
    }
    return "other";
}

// Every setting as "key=description", in key order.
inline std::string DescribeAll(IZorConfiguration* settings)
{
    if (!settings)
        return "no settings";
    CZorPtr<IZorObjectMap> all;
    settings->GetAll(all);
    std::map<std::string, std::string> sorted;
    CZorPtr<IZorObjectMapCursor> cursor;
    all->NewCursor(cursor);
    while (cursor->Next()) {
        CZorPtr<IZorBase> key;
        CZorPtr<IZorBase> value;
        cursor->GetKey(key);
        cursor->GetValue(value);
        sorted[zor::platform::Utf16ToUtf8(XZorString::View(CZorPtr<IZorString>::Query(key)))] = Describe(value.Get());
    }
    std::string out;
    for (const auto& [key, value] : sorted)
        out += (out.empty() ? "" : " ") + key + "=" + value;
    return out;
}



inline std::filesystem::path AppDataFolder()
{
    CZorPtr<IZorString> folder;
    XZorSystem::GetAppDataFolder(folder);
    return zor::platform::Utf16ToUtf8(XZorString::View(folder));
}

// The process-wide settings start from no table and no cached object, and
// the cache is dropped again before the leak check.
class StdSettingsTest : public ZorLeakCheckTest {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }

    static std::filesystem::path Table() { return AppDataFolder() / "Configuration.csv"; }
    static std::string TableContent() { return ZorTestReadFile(Table()); }

    static void SaveStd(const CZorPtr<IZorObjectMap>& pairs)
    {
        const auto rc = ZorDbCsvSaveStdConfiguration(pairs.Get(), ZorDbCsvConfigurationTable);
        ASSERT_FALSE(rc) << zor::platform::Utf16ToUtf8(ZorRcText(rc.Get()));
    }

private:
    static void Clear()
    {
        ZorDbCsvReleaseStdConfiguration();
        std::error_code ignored;
        std::filesystem::remove_all(Table(), ignored);
        std::filesystem::remove(AppDataFolder() / "Configuration.saving.csv", ignored);
    }
};

} // namespace zor_settings_test
