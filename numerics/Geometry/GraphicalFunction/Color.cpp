#include "numerics/Geometry/GraphicalFunction/Color.h"

#include "core/common/Object/Tracer.h"

CZorPtr<IZorUiColor> CZorUiColor::New(double red, double green, double blue)
{
    return ZorNew<CZorUiColor>(red, green, blue);
}

CZorPtr<IZorUiColor> CZorUiColor::Grey(double value)
{
    // Written so that NaN fails the range test as well.
    if (!(value >= 0.0 && value <= 1.0))
        ZOR_TRACE();
    return New(value, value, value);
}
