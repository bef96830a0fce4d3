/*
 * Builds the XY graph control: one graph window object serves as both the paint and the window
 * callback of a bordered paint control, and the returned control keeps that object to forward
 * StartZoom and ZoomOut to it.
 */
#include "ui/Frame/Control/Drawing/XyGraph/XyGraphControl.h"

CZorUiXyGraphControl::CZorUiXyGraphControl(IZorUiPaintControl* control, CZorUiGraphWindowCallback* graph)
    : CZorUiPaintControlFrame(control), graph_(graph)
{
}

CZorPtr<IZorUiXyGraphControl> XZorUiXyGraphControl::Create(const ZorUiXyGraphParameters& parameters)
{
    auto graph = ZorNew<CZorUiGraphWindowCallback>(parameters.series.Get(), parameters.callback.Get());
    ZorUiPaintControlParameters paint;
    paint.parent = parameters.parent;
    // The same object is registered once per callback interface, so window events and painting
    // share its state.
    paint.paintCallback.Assign(static_cast<IZorUiPaintCallback*>(graph.Get()));
    paint.windowCallback.Assign(static_cast<IZorUiWindowCallback*>(graph.Get()));
    paint.controlId = parameters.controlId;
    paint.rectangle = parameters.rectangle;
    paint.border = true;
    CZorPtr<IZorUiPaintControl> control = XZorUiPaintControl::Create(paint);
    if (!control)
        return nullptr;
    auto xy = ZorNew<CZorUiXyGraphControl>(control.Get(), graph.Get());
    return CZorPtr<IZorUiXyGraphControl>(xy.Get());
}
