/*
 * Implements the current-date placeholder, a named node whose value and error are set from outside
 * between evaluations. Evaluate reports a held error through the context before it looks at the
 * value, and SetValue clears that error. StandardInterval wraps the placeholder itself, so later
 * values flow through the interval. Placeholders compare by their generated names.
 */
#include "math/ac/Functions/Structures/Date/DatePrimitives/DateProxy/AcDateProxy.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Functions/Structures/Date/DatePrimitives/DateProxy/AcDateProxyInterval.h"
#include "math/ac/Functions/UniqueName.h"

#include <string_view>

CZorAcDateProxy::CZorAcDateProxy([[maybe_unused]] const char16_t* text) : name_(ZorAcMakeUniqueName(u"_CurrentDate"))
{
    if (!name_)
        ZOR_TRACE();
    // A missing name is traced and adds 0 to the hash.
    SetStructure(kClassId + (name_ ? ZorComparable::Hash(name_.Get()) : 0), 2);
}

void CZorAcDateProxy::Evaluate(ZorAcEvaluationContext& context, CZorPtr<IZorDate>& out)
{
    // The error is checked first, so a value set earlier is hidden while an error is held.
    if (error_) {
        context.SetError(error_.Get());
        out.Reset();
        return;
    }
    out = value_;
}

void CZorAcDateProxy::SetValue(IZorBase* date)
{
    error_.Reset();
    value_.QueryFrom(date);
}

uint32_t CZorAcDateProxy::GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    if (!ZorAcIsStandardIntervalName(name))
        return ZorAccErrorCode::kUnknownMember;
    // A placeholder is no date constant, so this direct construction matches what MakeDateInterval
    // would build.
    out = ZorNew<CZorAcDateProxyInterval>(static_cast<IZorAcDateValue*>(this));
    return 0;
}

void CZorAcDateProxy::GetClassText(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(u"DateProxy");
}

int64_t CZorAcDateProxy::CompareSameClass(CZorObject& other)
{
    return ZorComparable::Compare(name_.Get(), static_cast<CZorAcDateProxy&>(other).name_.Get());
}

bool ZorAcIsStandardIntervalName(IZorString* name) noexcept
{
    // The match is exact and case-sensitive; null never matches.
    return name && XZorString::View(name) == std::u16string_view(u"StandardInterval");
}
