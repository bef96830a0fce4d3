#include "bench/formula/BenchMuParser.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zor_bench {

MuParserObjective::MuParserObjective(const std::string& text)
{
    for (int k = 0; k < kVariables; ++k)
        parser_.DefineVar(VariableName(k), &x_[k]);
    parser_.SetExpr(text);
    // The first Eval compiles the bytecode; a refused text throws here, not
    // inside a timed loop.
    parser_.Eval();
}

void MuParserObjective::Gradient(const Point& x, Values& out)
{
    x_ = x;
    const double f = parser_.Eval();
    out[0] = f;
    // The step balances truncation against cancellation: √ε relative.
    const double root = std::sqrt(std::numeric_limits<double>::epsilon());
    for (int k = 0; k < kVariables; ++k) {
        const double saved = x_[k];
        const double step = root * std::max(1.0, std::fabs(saved));
        x_[k] = saved + step;
        // The step actually taken, after rounding of saved + step.
        const double taken = x_[k] - saved;
        out[k + 1] = (parser_.Eval() - f) / taken;
        x_[k] = saved;
    }
}

}  // namespace zor_bench
