// The numbers and names that configure a procedure are constants, read at
// the call without an evaluation.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/Structures/String/StringPrimitives/StringConstant/AcStringConstant.h"

// The text of a string constant; null for any other argument.
inline CZorPtr<IZorString> QmcxStringConstantOf(IZorBase* argument)
{
    CZorPtr<IZorString> text;
    if (const auto constant = CZorPtr<IZorAcStringConstant>::Query(argument))
        constant->Value(text);
    return text;
}

// False, out unchanged, for anything but a real constant.
inline bool QmcxRealConstantOf(IZorBase* argument, double& out)
{
    const auto constant = CZorPtr<IZorAcrConstant>::Query(argument);
    if (!constant)
        return false;
    out = constant->Value();
    return true;
}
