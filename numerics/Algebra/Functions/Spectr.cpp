/*
 * Computes Fourier-type coefficients of a piecewise-linear table. Integral gives the constant term
 * by trapezoids. Harmonic integrates each segment, y0 + slope (x - x0), against cos and sin of w
 * (x - a) in closed form, so no sampling error enters. Compute walks the frequencies j = 1, 2, ...
 * with w = 2 pi j / L, writing a cosine and then a sine coefficient, each negated and divided by
 * sqrt(L / 2).
 */
#include "numerics/Algebra/Functions/Spectr.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/Blocks/BlockBuilders.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr double kPi = 3.141592653589793;

// The integral of y over the table, by trapezoids (exact for linear segments).
double Integral(IZorLabTableFunction& table, uint64_t n)
{
    double sum = 0.0;
    double x0 = 0.0;
    double y0 = 0.0;
    table.GetPoint(0, &x0, &y0);
    for (uint64_t k = 1; k < n; ++k) {
        double x1 = 0.0;
        double y1 = 0.0;
        table.GetPoint(k, &x1, &y1);
        sum += (x1 - x0) * (y0 + y1) * 0.5;
        x0 = x1;
        y0 = y1;
    }
    return sum;
}

// The integrals of y cos(w (x - a)) and y sin(w (x - a)), segment by segment
// in closed form.
void Harmonic(IZorLabTableFunction& table, uint64_t n, double a, double w, double& ic, double& is)
{
    ic = 0.0;
    is = 0.0;
    double x0 = 0.0;
    double y0 = 0.0;
    table.GetPoint(0, &x0, &y0);
    const double w2 = w * w;
    for (uint64_t k = 1; k < n; ++k) {
        double x1 = 0.0;
        double y1 = 0.0;
        table.GetPoint(k, &x1, &y1);
        // Two points at one x bound no area.
        if (x1 != x0) {
            const double slope = (y1 - y0) / (x1 - x0);
            const double c0 = std::cos(w * (x0 - a));
            const double s0 = std::sin(w * (x0 - a));
            const double c1 = std::cos(w * (x1 - a));
            const double s1 = std::sin(w * (x1 - a));
            // These are antiderivatives of a linear y times cos and times sin: y sin / w + slope
            // cos / w^2, and -y cos / w + slope sin / w^2. Each is taken at x1 minus its value at
            // x0.
            ic += (y1 * s1 / w + slope * c1 / w2) - (y0 * s0 / w + slope * c0 / w2);
            is += (-y1 * c1 / w + slope * s1 / w2) - (-y0 * c0 / w + slope * s0 / w2);
        }
        x0 = x1;
        y0 = y1;
    }
}

} // namespace

void XZorLabSpectr::Compute(ZorLabSpectrParams& params)
{
    const uint64_t m = params.m;
    XZorBlockReal::Builder b;
    XZorBlockReal::New(b, m);
    // Returning here leaves constantTerm as it was and gives an empty block.
    if (m == 0) {
        ZOR_TRACE();
        XZorBlockReal::Freeze(b, params.coefficients);
        return;
    }
    IZorLabTableFunction* table = params.table.Get();
    if (!table)
        ZOR_TRACE();
    const uint64_t n = table ? table->GetCount() : 0;
    const double l = params.b - params.a;
    if (!(l > 0.0))
        ZOR_TRACE();
    // A period of 0 or below makes d 0 or NaN, so the constant term and the coefficients come out
    // not finite.
    const double d = std::sqrt(l * 0.5);

    // Example: points (0, 0) and (2, 2) with a = 0 and b = 2 give an integral of 2, l = 2, d = 1
    // and a constant term of -2.
    params.constantTerm = -(n > 0 ? Integral(*table, n) : 0.0) / d;
    uint64_t written = 0;
    // Example: m = 3 writes the j = 1 cosine, the j = 1 sine, then the j = 2 cosine.
    for (uint64_t j = 1; written < m; ++j) {
        double ic = 0.0;
        double is = 0.0;
        // A missing or empty table leaves ic and is at 0, so every coefficient is zero. A single
        // point likewise bounds no segment.
        if (n > 0)
            Harmonic(*table, n, params.a, 2.0 * kPi * static_cast<double>(j) / l, ic, is);
        b->Set(written++, -ic / d);
        if (written < m)
            b->Set(written++, -is / d);
    }
    XZorBlockReal::Freeze(b, params.coefficients);
}
