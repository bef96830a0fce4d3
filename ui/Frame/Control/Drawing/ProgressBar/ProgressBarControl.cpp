/*
 * Builds the progress bar as a paint control. One strip object, wrapping the application's
 * progress callback, receives both the control's painting and its window messages. The bar object
 * only forwards frame operations to the paint control and keeps the strip as its paint callback.
 */
#include "ui/Frame/Control/Drawing/ProgressBar/ProgressBarControl.h"

#include "ui/Frame/Control/Drawing/ProgressBar/ProgressWindow/ProgressBarWindowCallback.h"
#include "ui/System/Screen/ScreenInfo.h"

#include <cmath>

CZorUiProgressBarControl::CZorUiProgressBarControl(IZorUiPaintControl* control, IZorUiPaintCallback* paint)
    : CZorUiPaintControlFrame(control), paint_(paint)
{
}

CZorPtr<IZorUiProgressBarControl> CZorUiProgressBarControl::Create(const ZorUiProgressBarParameters& parameters)
{
    CZorPtr<IZorUiRectangle> rectangle = parameters.rectangle;
    // A positive factor turns the screen's icon size into a new height, keeping the top. With an
    // icon size of 32 and a factor of 0.75, h = 24 and the bottom becomes top + 24. A result that
    // truncates to 0 keeps the rectangle as given.
    if (parameters.heightFactor > 0.0 && rectangle) {
        ZorUiScreenInfo screen;
        ZorUiGetScreenInfo(screen);
        const auto h = static_cast<int64_t>(std::trunc(static_cast<double>(screen.iconSize) * parameters.heightFactor));
        if (h != 0)
            rectangle = CZorUiRectangle::New(rectangle->GetLeft(), rectangle->GetTop(), rectangle->GetRight(),
                                             rectangle->GetTop() + h);
    }
    auto strip = ZorNew<CZorUiProgressBarWindowCallback>(parameters.callback.Get());
    ZorUiPaintControlParameters paint;
    paint.parent = parameters.parent;
    // The same object serves as paint and window callback, so it both draws and hears the
    // control's messages.
    paint.paintCallback.Assign(static_cast<IZorUiPaintCallback*>(strip.Get()));
    paint.windowCallback.Assign(static_cast<IZorUiWindowCallback*>(strip.Get()));
    paint.controlId = parameters.controlId;
    paint.rectangle = rectangle;
    CZorPtr<IZorUiPaintControl> control = XZorUiPaintControl::Create(paint);
    // Null when the parent has no window; the strip is then released with its last reference.
    if (!control)
        return nullptr;
    auto bar = ZorNew<CZorUiProgressBarControl>(control.Get(), static_cast<IZorUiPaintCallback*>(strip.Get()));
    return CZorPtr<IZorUiProgressBarControl>(bar.Get());
}
