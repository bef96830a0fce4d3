/*
 * Implements System.Error. The unlabelled argument is looked up only so that its absence can be
 * traced. The call then returns the error directive code with an empty name and site 0.
 */
#include "math/ac/Resolution/System/SysPrint/AcSysPrint.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccRc.h"

CZorPtr<IZorRc> CZorAcSysPrint::Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    if (arguments) {
        CZorPtr<IZorBase> value;
        bool found = false;
        // The nullptr key selects the unlabelled argument; its value is never read.
        arguments->Get(value, nullptr, &found);
        if (!found)
            ZOR_TRACE();
    }
    // A present but empty name, so the text reads "Error Directive ()".
    return ZorAccRcNew(0, ZorAccErrorCode::kErrorDirective, u"");
}
