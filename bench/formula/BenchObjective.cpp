#include "bench/formula/BenchObjective.h"
#include "testing/NumberText.h"

#include <cmath>

namespace zor_bench {

uint64_t SplitMix::Next()
{
    uint64_t z = (state_ += 0x9e3779b97f4a7c15);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    return z ^ (z >> 31);
}

double SplitMix::Uniform(double low, double high)
{
    // The top 53 bits give every double of [0, 1) on an even grid.
    const double unit = static_cast<double>(Next() >> 11) * 0x1.0p-53;
    return low + (high - low) * unit;
}

Objective MakeObjective(uint64_t seed)
{
    SplitMix random(seed);
    Objective objective;
    // Exponents stay within ±3 on the unit box, so no term dominates the
    // sum and none overflows.
    for (int i = 0; i < kTerms; ++i) {
        objective.w[i] = random.Uniform(0.5, 1.5);
        for (int k = 0; k < kVariables; ++k)
            objective.a[i][k] = random.Uniform(-0.3, 0.3);
    }
    for (int k = 0; k < kVariables; ++k)
        objective.c[k] = random.Uniform(-1, 1);
    return objective;
}

Point MakePoint(uint64_t seed)
{
    SplitMix random(seed);
    Point x;
    for (double& v : x)
        v = random.Uniform(-1, 1);
    return x;
}

std::string Numbered(const char* prefix, long long n)
{
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on a literal
    // added to a temporary string.
    std::string text(prefix);
    text += std::to_string(n);
    return text;
}

std::string VariableName(int k)
{
    return Numbered("x", k + 1);
}

std::string Number(double value)
{
    // Every digit that brings the double back.
    constexpr int kRoundTripDigits = 17;
    return ZorGeneralText(value, kRoundTripDigits);
}

namespace {

// "c·v" as a term of a sum: the sign goes into the operator, so neither
// language sees a unary minus after a binary one.
std::string SignedTerm(double c, const std::string& v, bool first)
{
    const std::string magnitude = Number(std::fabs(c)) + " * " + v;
    if (first)
        return c < 0 ? "-" + magnitude : magnitude;
    return (c < 0 ? " - " : " + ") + magnitude;
}

// The objective in either language; only the spelling of exp and the power
// differ.
std::string ObjectiveText(const Objective& o, const std::string& exp, const std::string& square)
{
    std::string text;
    for (int i = 0; i < kTerms; ++i) {
        text += i == 0 ? "    " : "  + ";
        text += Number(o.w[i]) + " * " + exp + "(";
        for (int k = 0; k < kVariables; ++k)
            text += SignedTerm(o.a[i][k], VariableName(k), k == 0);
        text += ")\n";
    }
    for (int k = 0; k < kVariables; ++k) {
        text += "  + (" + VariableName(k) + (o.c[k] < 0 ? " + " : " - ") + Number(std::fabs(o.c[k])) + ")" + square;
        text += "\n";
    }
    return text;
}

}  // namespace

std::string FormulaText(const Objective& objective)
{
    std::string text = "real ";
    for (int k = 0; k < kVariables; ++k)
        text += (k ? ", " : "") + VariableName(k);
    text += ";\nf =\n" + ObjectiveText(objective, "Math.Exp", " ** 2") + ";\n";
    for (int k = 0; k < kVariables; ++k)
        text += Numbered("g", k + 1) + " = df (" + VariableName(k) + ") f;\n";
    return text;
}

std::string MuParserText(const Objective& objective)
{
    return ObjectiveText(objective, "exp", "^2");
}

void HandWritten(const Objective& objective, const Point& x, Values& out)
{
    double f = 0;
    Values g{};
    for (int i = 0; i < kTerms; ++i) {
        double s = 0;
        for (int k = 0; k < kVariables; ++k)
            s += objective.a[i][k] * x[k];
        const double term = objective.w[i] * std::exp(s);
        f += term;
        for (int k = 0; k < kVariables; ++k)
            g[k + 1] += term * objective.a[i][k];
    }
    for (int k = 0; k < kVariables; ++k) {
        const double d = x[k] - objective.c[k];
        f += d * d;
        g[k + 1] += 2 * d;
    }
    g[0] = f;
    out = g;
}

}  // namespace zor_bench
