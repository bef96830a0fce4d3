/*
 * Builds date constants; an argument that is not an IZorDate is traced but still wrapped.
 */
#include "math/ac/Functions/Structures/Date/DateClass/AcMakeDateConstant.h"

#include "core/common/Object/Tracer.h"

CZorPtr<IZorAcDateConstant> MakeDateConstant(IZorBase* date)
{
    if (!CZorPtr<IZorDate>::Query(date))
        ZOR_TRACE();
    return ZorNew<CZorAcDateConstant>(date);
}
