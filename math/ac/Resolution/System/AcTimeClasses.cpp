/*
 * Implements the Timestamp, Date and Time name spaces. The first two share DateMode to turn a
 * member name into a mode number, and each hands that mode plus its stored resolution server to a
 * new procedure, while Time knows only "Interval".
 */
#include "math/ac/Resolution/System/AcTimeClasses.h"

#include "core/common/Values/String.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Functions/Structures/Date/DateClass/AcDateClassProcedure.h"
#include "math/ac/Functions/Structures/Time/AcTimeSpaceProcedure.h"
#include "math/ac/Functions/Structures/Timestamp/TimestampClass/AcTimestampClassProcedure.h"

#include <string_view>

namespace {

// 0 for "Now" or "Date" (the modes both date classes share), else 0x3002.
uint32_t DateMode(IZorString* name, uint32_t& mode)
{
    // Now maps to 1 and Date to 2; on failure mode is left as the caller set it.
    const std::u16string_view text = XZorString::View(name);
    if (text == u"Now")
        mode = 1;
    else if (text == u"Date")
        mode = 2;
    else
        return ZorAccErrorCode::kUnknownMember;
    return 0;
}

} // namespace

CZorAcTimestampClass::CZorAcTimestampClass(IZorBase* server)
{
    // QueryFrom keeps the server only if it exposes the resolution server interface, so server_
    // may stay null.
    server_.QueryFrom(server);
}

uint32_t CZorAcTimestampClass::GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    uint32_t mode = 0;
    // An unknown name returns before any procedure is made, leaving out reset.
    if (const uint32_t code = DateMode(name, mode))
        return code;
    out = ZorNew<CZorAcTimestampClassProcedure>(server_.Get(), mode);
    return 0;
}

void CZorAcTimestampClass::GetClassText(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(u"Class.Timestamp");
}

CZorAcDateClass::CZorAcDateClass(IZorBase* server)
{
    server_.QueryFrom(server);
}

uint32_t CZorAcDateClass::GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    uint32_t mode = 0;
    if (const uint32_t code = DateMode(name, mode))
        return code;
    out = ZorNew<CZorAcDateClassProcedure>(server_.Get(), mode);
    return 0;
}

void CZorAcDateClass::GetClassText(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(u"Class.Date");
}

uint32_t CZorAcTimeClass::GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    // Exact, case-sensitive comparison.
    if (XZorString::View(name) != u"Interval")
        return ZorAccErrorCode::kUnknownMember;
    out = ZorNew<CZorAcTimeSpaceProcedure>();
    return 0;
}

void CZorAcTimeClass::GetClassText(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(u"Class.Time");
}
