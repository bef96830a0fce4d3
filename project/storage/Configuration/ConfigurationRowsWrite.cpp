#include "project/storage/Configuration/ConfigurationRows.h"

#include "core/common/Object/Tracer.h"
#include "core/common/System/Times/Date.h"
#include "core/common/System/Times/Date/DateFields.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Reals.h"
#include "core/common/Values/String.h"

#include <string>

namespace {

// Integers and reals are formatted into texts of at most this many units.
constexpr size_t kNumberUnits = 64;
constexpr int kRealDigits = 16;

template <class... Args>
CZorPtr<IZorString> Formatted(const char16_t* format, const Args&... args)
{
    char16_t units[kNumberUnits + 1];
    if (XZorString::FormatToBuffer(units, std::size(units), format, args...) < 0)
        ZOR_TRACE();
    return XZorString::Of(units);
}

void AppendText(IZorArrayV& cells, std::u16string_view text)
{
    cells.Append(XZorString::Of(text).Get());
}

// The kind cell of a value. Kinds are told apart by these texts alone, so an
// array of arrays is "a" when its arrays agree on their own letter. Arrays
// nested too deep give no kind (empty).
std::u16string KindOf(IZorBase* value, unsigned depth)
{
    if (!value)
        return u"null";
    if (value->QueryInterface(IZorInteger::kIid))
        return u"i";
    if (value->QueryInterface(IZorReal::kIid))
        return u"r";
    if (value->QueryInterface(IZorString::kIid))
        return u"t";
    if (value->QueryInterface(IZorDate::kIid))
        return u"d";
    if (auto* array = static_cast<IZorArray*>(value->QueryInterface(IZorArray::kIid))) {
        if (depth >= ZorDbCsvConfigurationMaxNesting)
            return {};
        const uint64_t count = array->GetCount();
        std::u16string first;
        for (uint64_t i = 0; i < count; ++i) {
            CZorPtr<IZorBase> element;
            array->Get(element, i);
            std::u16string kind = KindOf(element.Get(), depth + 1);
            if (kind.empty())
                return {};
            if (i == 0)
                first = std::move(kind);
            else if (kind != first)
                return u"s";
        }
        return u"a";
    }
    uint64_t classId = 0;
    if (auto* id = static_cast<IZorClassId*>(value->QueryInterface(IZorClassId::kIid)))
        classId = id->GetClassId();
    char16_t units[32];
    XZorString::FormatToBuffer(units, std::size(units), u"ClassId=%X", static_cast<uint32_t>(classId));
    return units;
}

// The value cells of a value of the given kind; arrays write their elements
// in place, depth first. A null or unknown object has no value cells.
void AppendValueCells(IZorArrayV& cells, IZorBase* value, std::u16string_view kind, unsigned depth)
{
    if (kind == u"i") {
        const auto integer = CZorPtr<IZorInteger>::Query(value);
        cells.Append(Formatted(u"%I64i", integer->GetValue()).Get());
    } else if (kind == u"r") {
        const auto real = CZorPtr<IZorReal>::Query(value);
        cells.Append(Formatted(u"%.*g", kRealDigits, real->GetValue()).Get());
    } else if (kind == u"t") {
        cells.Append(value);
    } else if (kind == u"d") {
        const auto date = CZorPtr<IZorDate>::Query(value);
        // The table has no zone: the local fields are written and the
        // offset is lost.
        XZorDateFields fields;
        XZorDateFields::FromTime(fields, date->GetTime(), date->GetLocalOffset());
        cells.Append(XZorDateFields::ToText(fields).Get());
    } else if (kind == u"a" || kind == u"s") {
        const auto array = CZorPtr<IZorArray>::Query(value);
        const uint64_t count = array->GetCount();
        cells.Append(Formatted(u"%I64u", count).Get());
        std::u16string common;
        for (uint64_t i = 0; i < count; ++i) {
            CZorPtr<IZorBase> element;
            array->Get(element, i);
            const std::u16string elementKind = KindOf(element.Get(), depth + 1);
            if (kind == u"s" || i == 0)
                AppendText(cells, elementKind);
            AppendValueCells(cells, element.Get(), elementKind, depth + 1);
        }
    } else {
        // null and other objects: the kind cell says all there is.
        ZOR_TRACE();
    }
}

} // namespace

bool ZorDbCsvConfigurationRowCells(IZorArrayV& cells, IZorBase* key, IZorBase* value)
{
    cells.Clear();
    const auto name = CZorPtr<IZorString>::Query(key);
    if (!name || !value) {
        ZOR_TRACE();
        return false;
    }
    const std::u16string kind = KindOf(value, 0);
    if (kind.empty()) {
        ZOR_TRACE();
        return false;
    }
    cells.Append(name.Get());
    AppendText(cells, kind);
    AppendValueCells(cells, value, kind, 0);
    return true;
}
