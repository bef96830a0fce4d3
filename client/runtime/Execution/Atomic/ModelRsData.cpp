#include "client/runtime/Execution/Atomic/ModelRsData.h"

#include "client/runtime/Interface/NoValue.h"

bool CQmrtModelRsData::HasNoForecast()
{
    // The marker is one exact value; a NaN forecast is a value, not its absence.
    return values_.forecast == QmrtNoValue;
}
