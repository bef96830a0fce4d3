// The model objective the formula benchmark measures, generated from a fixed
// seed: K real variables and
//   f(x) = Σ_i w_i · exp(Σ_k a_ik · x_k) + Σ_k (x_k − c_k)²
// written three ways from the same constants: formula text (with its
// gradient as df forms), muparser text, and a hand-written C++ function with
// the analytic gradient. Constants go into the texts with 17 significant
// digits, so all three read back exactly the doubles held here.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zor_bench {

inline constexpr int kVariables = 10;
inline constexpr int kTerms = 50;

struct Objective {
    std::array<double, kTerms> w{};
    std::array<std::array<double, kVariables>, kTerms> a{};
    std::array<double, kVariables> c{};
};

using Point = std::array<double, kVariables>;
// f followed by its K partial derivatives: the order of the gradient list.
using Values = std::array<double, kVariables + 1>;

// A small deterministic generator, so the objective is the same on every
// machine and standard library.
class SplitMix {
public:
    explicit SplitMix(uint64_t seed) : state_(seed) {}
    uint64_t Next();
    // Uniform in [low, high).
    double Uniform(double low, double high);

private:
    uint64_t state_;
};

Objective MakeObjective(uint64_t seed);
Point MakePoint(uint64_t seed);

// prefix followed by n in decimal.
std::string Numbered(const char* prefix, long long n);
// "x1" … "xK".
std::string VariableName(int k);
// value with 17 significant digits, which reads back as exactly value.
std::string Number(double value);

// real x1, …; f = …; g1 = df (x1) f; … gK = df (xK) f
std::string FormulaText(const Objective& objective);
// The same f in muparser's syntax over the variables x1 … xK.
std::string MuParserText(const Objective& objective);

// f and its analytic gradient at x, in the order of Values.
void HandWritten(const Objective& objective, const Point& x, Values& out);

}  // namespace zor_bench
