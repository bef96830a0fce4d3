/*
 * Implements the fixed date constant. It keeps its date queried as IZorDate, renders it as local
 * text, and compares by the dates. Its StandardInterval member folds into a real constant through
 * MakeDateInterval.
 */
#include "math/ac/Functions/Structures/Date/DatePrimitives/DateConstant/AcDateConstant.h"

#include "core/common/Object/Comparable.h"
#include "core/common/System/Times/Date/DateFields.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/Structures/Date/DatePrimitives/DateProxy/AcDateProxy.h"
#include "math/ac/Functions/Structures/Date/DatePrimitives/DateProxy/AcDateProxyInterval.h"

CZorAcDateConstant::CZorAcDateConstant(IZorBase* date)
{
    date_.QueryFrom(date);
    // The structure hash includes the date's hash, so constants over equal dates hash alike.
    SetStructure(kClassId + ZorComparable::Hash(date_.Get()), 1);
}

void CZorAcDateConstant::Text(CZorPtr<IZorString>& out)
{
    XZorDateFields fields;
    // The local offset turns the UTC time into wall-clock fields in the date's zone. With no date,
    // both inputs are 0.
    XZorDateFields::FromTime(fields, date_ ? date_->GetTime() : 0, date_ ? date_->GetLocalOffset() : 0);
    const CZorPtr<IZorString> local = XZorDateFields::ToText(fields);
    CZorPtr<CZorString> b;
    XZorString::FromText(b, u"Date[");
    // If ToText gives no text, the result is just "Date[]".
    XZorString::AppendLength(b, local ? local->GetText() : u"", local ? local->GetLength() : 0);
    XZorString::Append(b, u"]");
    XZorString::Freeze(b, out);
}

uint32_t CZorAcDateConstant::GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    if (!ZorAcIsStandardIntervalName(name))
        return ZorAccErrorCode::kUnknownMember;
    // MakeDateInterval recognises this as a date constant and returns a real constant of its
    // seconds, not an interval node.
    out = MakeDateInterval(static_cast<IZorAcDateValue*>(this));
    return 0;
}

void CZorAcDateConstant::GetClassText(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(u"DateConstant");
}

int64_t CZorAcDateConstant::CompareSameClass(CZorObject& other)
{
    return ZorComparable::Compare(date_.Get(), static_cast<CZorAcDateConstant&>(other).date_.Get());
}
