/*
 * Resolves members of the Math name space: "e" and "pi" become real constants, "Integral" a new
 * integration procedure, and every other name goes to MakeMathProcedure, whose code is returned
 * unchanged.
 */
#include "math/ac/Resolution/System/AcMathSpaceClass.h"

#include "core/common/Values/String.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Resolution/System/Math/AcMathProcedure.h"

#include <cmath>
#include <string_view>

uint32_t CZorAcMathSpaceClass::GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    const std::u16string_view text = XZorString::View(name);
    if (text == u"e") {
        out = ZorAcMakeRealConstant(std::exp(1.0));
        return 0;
    }
    if (text == u"pi") {
        // atan(1) is pi/4, so four times it gives pi to double precision.
        out = ZorAcMakeRealConstant(4 * std::atan(1.0));
        return 0;
    }
    if (text == u"Integral") {
        out = ZorNew<CZorAcMathIntProcedure>();
        return 0;
    }
    uint32_t code = 0;
    MakeMathProcedure(name, code, out);
    return code;
}

void CZorAcMathSpaceClass::GetClassText(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(u"Class.Math");
}
