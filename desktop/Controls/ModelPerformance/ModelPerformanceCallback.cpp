/*
 * Answers the window's size query by setting only the new minimum, 200 wide and 300 high.
 */
#include "desktop/Controls/ModelPerformance/ModelPerformanceCallback.h"

#include "ui/Geometry/Point.h"

void CQmdlModelPerformanceCallback::GetMinMaxInfo(IZorUiWindow*, IZorUiPoint*, IZorUiPoint*,
                                                  CZorPtr<IZorUiPoint>& newMinimum, CZorPtr<IZorUiPoint>&)
{
    newMinimum = CZorUiPoint::New(kMinimumWidth, kMinimumHeight);
}
