/*
 * Holds a fixed string as a formula leaf whose Evaluate, Text and Value all hand out that same
 * string. The factories either build the string from a text or take an existing string object.
 */
#include "math/ac/Functions/Structures/String/StringPrimitives/StringConstant/AcStringConstant.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"

namespace {

uint64_t ValueHash(IZorString* value) noexcept
{
    // The hash comes from the string's IZorComparable interface; a null or non-comparable value is
    // traced and adds 0 to the structure hash.
    auto* comparable = value ? static_cast<IZorComparable*>(value->QueryInterface(IZorComparable::kIid)) : nullptr;
    if (!comparable) {
        ZOR_TRACE();
        return 0;
    }
    return comparable->Hash();
}

} // namespace

CZorAcStringConstant::CZorAcStringConstant(IZorString* value) : value_(value)
{
    SetStructure(kClassId + ValueHash(value), 1);
}

int64_t CZorAcStringConstant::CompareSameClass(CZorObject& other)
{
    return ZorComparable::Compare(value_.Get(), static_cast<CZorAcStringConstant&>(other).value_.Get());
}

CZorPtr<IZorAcStringConstant> MakeStringConstant(const char16_t* text)
{
    CZorPtr<IZorString> value = XZorString::Of(text);
    return ZorNew<CZorAcStringConstant>(value.Get());
}

CZorPtr<IZorAcStringConstant> MakeStringConstantFromString(IZorBase* string)
{
    const auto value = CZorPtr<IZorString>::Query(string);
    if (!value)
        return MakeStringConstant(u"");
    return ZorNew<CZorAcStringConstant>(value.Get());
}
