// The formula side of the benchmark: texts compiled the way the model
// library compiles a model (the built-in name space as the map, a source
// collection of one item with a source object, CompileSources), and lists of
// real functions evaluated element by element.
#pragma once

#include "bench/formula/BenchObjective.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"
#include "math/ac/Evaluation/EvaluationPlan.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Resolution/ResolutionInterfaces.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zor_bench {

std::u16string Widen(std::string_view ascii);
// The code's own text, for messages.
std::string ErrorText(IZorRc* rc);

// What map holds for name, or null.
CZorPtr<IZorAcOperator> FindName(IZorAcResolutionMap* map, std::string_view name);

// A new built-in map holding every name text defines, or the compile's failure.
[[nodiscard]] CZorPtr<IZorRc> CompileModel(std::u16string_view text, CZorPtr<IZorAcResolutionMap>& map);

// A list of real functions held for evaluation; the array keeps the
// elements alive, the plain pointers spare the hot loop any counting.
class FormulaList {
public:
    FormulaList() = default;
    // Empty when an element is no real function.
    explicit FormulaList(IZorArray* list);

    IZorArray* Array() const noexcept { return array_.Get(); }
    std::size_t Count() const noexcept { return elements_.size(); }

    // Every element in order, element 0 first as an optimized list needs,
    // each with a clean context; false when one of them failed.
    bool Evaluate(double* out) const
    {
        bool ok = true;
        for (std::size_t i = 0; i < elements_.size(); ++i) {
            ZorAcEvaluationContext context;
            out[i] = elements_[i]->Evaluate(context);
            ok = ok && !context.Failed();
        }
        return ok;
    }

    // The same list through its evaluation plan; false when an element failed.
    bool EvaluatePlan(double* out) const
    {
        ZorAcEvaluationContext context;
        return plan_->Evaluate(out, context) == plan_->Count();
    }
    // The plan's instruction count.
    std::size_t PlanSize() const noexcept { return plan_->Code().code.size(); }

private:
    CZorPtr<IZorArray> array_;
    std::vector<IZorAcrValue*> elements_;
    std::unique_ptr<CZorAcEvaluationPlan> plan_;
};

// The objective compiled from its formula text: its variables and its
// gradient list [f, df (x1) f, …], raw and optimized.
struct FormulaObjective {
    CZorPtr<IZorAcResolutionMap> map;
    std::array<CZorPtr<IZorAcrProxy>, kVariables> x;
    FormulaList raw;
    FormulaList optimized;
    double rawCost = 0;
    double optimizedCost = 0;
    std::size_t registers = 0;

    void Set(const Point& point) const
    {
        for (int k = 0; k < kVariables; ++k)
            x[k]->SetValue(point[k]);
    }
};

// Compiles, looks the names up and optimizes at the given threshold; the
// failure's description, or empty.
std::string BuildFormulaObjective(const Objective& objective, double threshold, FormulaObjective& out);

}  // namespace zor_bench
