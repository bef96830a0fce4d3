#include "math/ac/Resolution/System/SysToString/AcSysToString.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/Structures/String/StringPrimitives/StringConstant/AcStringConstant.h"

CZorPtr<IZorRc> CZorAcSysToString::Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    if (arguments) {
        CZorPtr<IZorBase> value;
        bool found = false;
        arguments->Get(value, nullptr, &found);
        // The argument is only looked for, never used: the text it would
        // give was never part of the language.
        if (!found)
            ZOR_TRACE();
    }
    CZorPtr<CZorString> b;
    XZorString::New(b);
    CZorPtr<IZorString> empty;
    XZorString::Freeze(b, empty);
    out = MakeStringConstantFromString(empty.Get());
    return nullptr;
}
