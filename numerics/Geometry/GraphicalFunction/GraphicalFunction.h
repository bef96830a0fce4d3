// IZorLabGraphicalFunction: how a chart reads a function of x: its ranges,
// its value anywhere, and the next point worth drawing.
#pragma once

#include "core/common/Object/Interfaces.h"

#include <cstdint>

struct IZorLabGraphicalFunction : IZorBase {
    ZOR_INTERFACE(IZorLabGraphicalFunction, IZorBase, 0x4c535900420088c4)

    // Out pointers may be null.
    virtual void GetXRange(double* xmin, double* xmax) = 0;
    virtual void GetYRange(double* ymin, double* ymax) = 0;
    virtual double Evaluate(double x) = 0;
    // The first point at least minStep beyond x, else the last point beyond
    // it; false when no point follows x. py may be null.
    virtual bool NextPoint(double x, double minStep, double* px, double* py) = 0;
};
