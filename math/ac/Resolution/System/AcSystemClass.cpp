/*
 * Resolves the System name space's two members to new objects and returns an unknown-member code
 * for anything else.
 */
#include "math/ac/Resolution/System/AcSystemClass.h"

#include "core/common/Values/String.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Functions/Atomic/Real/AcrUnknown.h"
#include "math/ac/Resolution/System/SysPrint/AcSysPrint.h"

#include <string_view>

uint32_t CZorAcSystemClass::GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out)
{
    // Cleared first, so a failed lookup always leaves out null.
    out.Reset();
    const std::u16string_view text = XZorString::View(name);
    if (text == u"UnknownReal")
        out = ZorNew<CZorAcrUnknown>();
    else if (text == u"Error")
        out = ZorNew<CZorAcSysPrint>();
    else
        return ZorAccErrorCode::kUnknownMember;
    return 0;
}

void CZorAcSystemClass::GetClassText(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(u"Class.System");
}
