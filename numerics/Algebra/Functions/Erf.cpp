#include "numerics/Algebra/Functions/Erf.h"

#include "core/common/Object/Tracer.h"
#include "numerics/Algebra/Functions/Hermite.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr double kGridPerUnit = 512.0;
// 2 / sqrt(pi) and 1 / sqrt(pi).
constexpr double kTwoOverSqrtPi = 1.1283791670955126;
constexpr double kOneOverSqrtPi = 0.5641895835477563;
// Beyond this x^2 erfc(x) is far below half an ulp of 1.
constexpr double kSaturatedSquare = 700.0;

} // namespace

double ZorLabErfFast(double x) noexcept
{
    const double a = std::fabs(x);
    // An argument less than 1/262144 below a grid point uses that point, with
    // a small negative h: cheaper than a longer step from the point below.
    const double s = a * kGridPerUnit + 1.0 / kGridPerUnit;
    double c;
    if (!(s <= static_cast<double>(kZorLabErfTableSize)) ||
        static_cast<uint64_t>(s) >= kZorLabErfTableSize) {
        c = ZorLabErfAsymptotic(a);
    } else {
        const uint64_t k = static_cast<uint64_t>(s);
        const double t = static_cast<double>(k) / kGridPerUnit;
        const double h = a - t;
        c = ZorLabErfTable()[k];
        // Taylor terms from erf^(i)(t) = (-1)^(i-1) (2/sqrt(pi)) H_(i-1)(t) e^(-t^2).
        double g = -kTwoOverSqrtPi * std::exp(-t * t);
        for (uint64_t i = 1; i <= 3; ++i) {
            g = -(h / static_cast<double>(i)) * g;
            c += ZorLabHermite(i - 1, t) * g;
        }
    }
    return x < 0.0 ? -c : c;
}

double ZorLabErfAsymptotic(double x) noexcept
{
    if (!(x >= 2.0))
        ZOR_TRACE();
    const double x2 = x * x;
    if (x2 > kSaturatedSquare)
        return 1.0;
    const double r = 1.0 / x;
    const double r2 = r * r;
    // r (1 - r^2/2 + 3r^4/4 - 15r^6/8 + 105r^8/16), nested.
    const double series = r * (1.0 + r2 * (-0.5 + r2 * (0.75 + r2 * (-1.875 + r2 * 6.5625))));
    return 1.0 - std::exp(-x2) * kOneOverSqrtPi * series;
}
