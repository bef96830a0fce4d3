// The objective in muparser, with the gradient by forward differences: one
// evaluation at x and one per variable, K + 1 in all, which is what a
// general expression evaluator without symbolic derivatives costs.
#pragma once

#include "bench/formula/BenchObjective.h"

#include <muParser.h>

#include <string>

namespace zor_bench {

class MuParserObjective {
public:
    // Throws mu::Parser::exception_type when muparser refuses the text.
    explicit MuParserObjective(const std::string& text);
    MuParserObjective(const MuParserObjective&) = delete;
    MuParserObjective& operator=(const MuParserObjective&) = delete;

    // f and the forward-difference gradient at x.
    void Gradient(const Point& x, Values& out);

private:
    // muparser binds its variables by address: the parser reads these.
    Point x_{};
    mu::Parser parser_;
};

}  // namespace zor_bench
