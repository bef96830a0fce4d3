// XQmdlAxisMath: the performance chart's value axis in percent: how many
// pixels a tick step needs, which round step (a 5 or a 10 times a power of
// ten) fits the range, and the ticks one after another with their labels.
#pragma once

#include "platform/ui/Gdi.h"

#include <cstdint>
#include <string>

struct QmdlAxisTick {
    double value = 0.0;
    // "%g" of the value.
    std::u16string label;
    // Not a whole step.
    bool minor = false;
    // A half step, with 10 subdivisions only.
    bool half = false;
};

class XQmdlAxisMath {
public:
    // low and high in percent; the pixel span from top to bottom; a step
    // wants about linesPerStep text lines.
    XQmdlAxisMath(double low, double high, int pixelTop, int pixelBottom, double linesPerStep) noexcept;

    // The width of a digit and the height of a text line from "0123456789"
    // in the DC's selected font.
    static void MeasureText(zor::platform::ui::HDC dc, int& digitWidth, int& textHeight);

    // Measures the font, then counts the steps the span has room for.
    void Measure(zor::platform::ui::HDC dc);
    void MeasureWith(int digitWidth, int textHeight);
    void ChooseStep();
    // The first tick above v. False, traced, when there is none: a step that
    // is not positive (a range that is no number), or a search that fell
    // more than 1000 steps behind the axis low.
    bool NextTick(double v, QmdlAxisTick& out) const;

    double Step() const noexcept { return step_; }
    int Subdivisions() const noexcept { return subdivisions_; }
    int64_t StepCount() const noexcept { return steps_; }
    int DigitWidth() const noexcept { return digitWidth_; }
    int TextHeight() const noexcept { return textHeight_; }

private:
    double low_;
    double high_;
    int pixelTop_;
    int pixelBottom_;
    double linesPerStep_;
    int digitWidth_ = 0;
    int textHeight_ = 0;
    int subdivisions_ = 10;
    int64_t steps_ = 2;
    double step_ = 0.0;
};
