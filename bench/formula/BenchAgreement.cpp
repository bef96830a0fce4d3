/*
 * Checks one point's evaluator outputs against the hand-written values, widening the running
 * maxima in an Agreement and keeping only the first disagreement's text. Each formula list is held
 * to kExactTolerance on both its value and its gradient. Muparser gets kExactTolerance on its
 * value and kDifferenceTolerance on its forward-difference gradient. Formula lists are compared
 * first, so their disagreement is the one reported.
 */
#include "bench/formula/BenchAgreement.h"
#include "testing/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zor_bench {

namespace {

double Deviation(double value, double reference)
{
    // NaN must count as a disagreement, and fmax would drop it.
    const double d = std::fabs(value - reference) / std::max(1.0, std::fabs(reference));
    return std::isnan(d) ? INFINITY : d;
}

std::string Describe(const std::string& who, int index, double value, double reference, double tolerance,
                     const Point& x)
{
    // The deviation to a few digits, the tolerance as its order alone.
    constexpr int kDeviationDigits = 3;
    constexpr int kToleranceDigits = 0;
    std::string out = who + ": " + (index == 0 ? "f" : "df/dx" + std::to_string(index)) + " = " + Number(value) +
                      ", hand-written " + Number(reference) + ": relative deviation " +
                      ZorGeneralText(Deviation(value, reference), kDeviationDigits) + " > " +
                      ZorNumberText(tolerance, std::chars_format::scientific, kToleranceDigits) + " at x = (";
    for (int k = 0; k < kVariables; ++k)
        out += (k ? ", " : "") + Number(x[k]);
    return out + ")";
}

void Compare(const std::string& who, const Values& values, const Values& reference, double valueTolerance,
             double gradientTolerance, const Point& x, double& worstValue, double& worstGradient,
             std::string& failure)
{
    // Index 0 is f and 1…K are the partials, in the order of Values.
    for (int i = 0; i <= kVariables; ++i) {
        const double d = Deviation(values[i], reference[i]);
        const double tolerance = i == 0 ? valueTolerance : gradientTolerance;
        (i == 0 ? worstValue : worstGradient) = std::max(i == 0 ? worstValue : worstGradient, d);
        // The empty test keeps the first disagreement, including one recorded by an earlier call
        // or at an earlier point.
        if (!(d <= tolerance) && failure.empty())
            failure = Describe(who, i, values[i], reference[i], tolerance, x);
    }
}

}  // namespace

void CheckAgreement(const PointValues& v, Agreement& agreement)
{
    // Both maxima arguments name agreement.formula, so the value and gradient deviations of every
    // list fold into one figure.
    for (const auto& [who, values] : v.formula)
        Compare(who, values, v.handWritten, kExactTolerance, kExactTolerance, v.x, agreement.formula,
                agreement.formula, agreement.failure);
    Compare("muparser", v.muparser, v.handWritten, kExactTolerance, kDifferenceTolerance, v.x,
            agreement.muparserValue, agreement.muparserGradient, agreement.failure);
}

}  // namespace zor_bench
