/*
 * Fills a panel record with the parent window, the area's left and top as position and its width
 * and height as size, plus the callback and control id. It then creates the panel and returns it
 * queried as a frame.
 */
#include "explorer/Project/PanelInArea.h"

#include "ui/Frame/Control/Panel/PanelControl.h"
#include "ui/Geometry/Point.h"
#include "ui/Geometry/Rectangle.h"

CZorPtr<IZorUiFrame> ZorUiExpCreatePanel(IZorUiWindow* window, IZorUiRectangle* area, IZorUiPanelCallback* callback,
                                         uint64_t controlId)
{
    ZorUiPanelRecord record;
    record.parent.Assign(window);
    // Without an area, position and size stay as the record's defaults.
    if (area) {
        record.position = CZorUiPoint::New(area->GetLeft(), area->GetTop());
        record.size = CZorUiPoint::New(area->GetWidth(), area->GetHeight());
    }
    record.callback.Assign(callback);
    record.controlId = controlId;
    CZorPtr<IZorUiPanelControl> panel;
    XZorUiPanelControl::Create(record, panel);
    return CZorPtr<IZorUiFrame>::Query(panel);
}
