/*
 * Makes pens, writing black into a record without colour before the pen copies the record.
 */
#include "ui/Frame/Control/Drawing/Paint/DC/Pen.h"

CZorPtr<IZorUiPen> XZorUiPen::Create(ZorUiPenRecord& record)
{
    if (!record.color)
        record.color = CZorUiColor::New(0.0, 0.0, 0.0);
    return ZorNew<CZorUiPen>(record);
}
