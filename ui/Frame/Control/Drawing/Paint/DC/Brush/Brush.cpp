/*
 * Creates solid brushes from colour records, and each handle is deleted when its object goes; a
 * failed delete is only traced.
 */
#include "ui/Frame/Control/Drawing/Paint/DC/Brush/Brush.h"

#include "core/common/Object/Tracer.h"
#include "ui/Image/Color.h"

CZorUiBrush::~CZorUiBrush()
{
    if (handle_ && !zor::platform::ui::DeleteObject(handle_))
        ZOR_TRACE();
}

CZorPtr<IZorUiBrush> XZorUiBrush::Create(ZorUiBrushRecord& record)
{
    // The default is written back into the caller's record, so the record comes out with black
    // set.
    if (!record.color)
        record.color = CZorUiColor::New(0.0, 0.0, 0.0);
    const zor::platform::ui::HBRUSH handle = zor::platform::ui::CreateSolidBrush(ZorUiWinColor(record.color.Get()));
    if (!handle) {
        ZOR_TRACE();
        return nullptr;
    }
    return ZorNew<CZorUiBrush>(handle);
}
