/*
 * Compiles the objective's formula text into a fresh built-in resolution map. It looks up f, g1…gK
 * and the proxies x1…xK there and gathers the K + 1 real functions into an array, which
 * OptimizeFunctions turns into an optimized list. Both arrays are wrapped as FormulaLists, each
 * with its element pointers and evaluation plan. BuildFormulaObjective stops at the first failed
 * step and returns its text, so out may be partly filled; an empty string means every step
 * succeeded.
 */
#include "bench/formula/BenchFormula.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/String.h"
#include "math/ac/Interface/AcInterface.h"
#include "math/ac/Interface/SourceFactory/StdSourceFactory/AcStdSourceFactory.h"
#include "math/ac/Optimization/AcOptimization.h"
#include "math/ac/Optimization/OptimizedAcrValue/AcrOptimizedValue.h"
#include "math/ac/Resolution/System/AcSystem.h"
#include "platform/Text/CodePage.h"

namespace zor_bench {

CZorPtr<IZorAcOperator> FindName(IZorAcResolutionMap* map, std::string_view name)
{
    CZorPtr<IZorAcOperator> out;
    // A nonzero result from Lookup is treated as a miss and gives null rather than whatever out
    // holds.
    if (map->Lookup(XZorString::Of(Widen(name)).Get(), out))
        return {};
    return out;
}

std::u16string Widen(std::string_view ascii)
{
    // Each char becomes one UTF-16 unit unchanged, which keeps ASCII text intact.
    return std::u16string(ascii.begin(), ascii.end());
}

std::string ErrorText(IZorRc* rc)
{
    return zor::platform::Utf16ToUtf8(ZorRcText(rc));
}

CZorPtr<IZorRc> CompileModel(std::u16string_view text, CZorPtr<IZorAcResolutionMap>& map)
{
    // A new map on every call, so names from an earlier compile never remain in it.
    map = CreateSystemResolutionMap(nullptr);
    ZorAcCompileContext context;
    context.map = map;
    // A source object, as the model library passes one, so that failures
    // inside procedure bodies are located.
    const auto collection = ZorNew<CZorAcStdSourceFactory>(u"bench");
    collection->Add(XZorString::Of(u"bench source").Get(), XZorString::Of(text).Get());
    return CompileSources(context, collection.Get());
}

FormulaList::FormulaList(IZorArray* list) : array_(list)
{
    for (uint64_t i = 0; list && i < list->GetCount(); ++i) {
        CZorPtr<IZorBase> element;
        list->Get(element, i);
        auto* real = element ? static_cast<IZorAcrValue*>(element->QueryInterface(IZorAcrValue::kIid)) : nullptr;
        // One element that is no real value empties the whole list and gives the plan no list.
        // Count() then returns 0, and the size check in BuildFormulaObjective fails.
        if (!real) {
            elements_.clear();
            plan_ = std::make_unique<CZorAcEvaluationPlan>(nullptr);
            return;
        }
        // The array holds the reference the pointer relies on.
        elements_.push_back(real);
    }
    plan_ = std::make_unique<CZorAcEvaluationPlan>(list);
}

std::string BuildFormulaObjective(const Objective& objective, double threshold, FormulaObjective& out)
{
    // A non-null code is the failure; out.map is set either way.
    if (const auto rc = CompileModel(Widen(FormulaText(objective)), out.map))
        return "the objective's formula text does not compile: " + ErrorText(rc.Get());

    XZorArray::Builder b;
    XZorArray::New(b);
    // k = 0 names f and k = 1…K name g1…gK, giving the list the order of Values: 11 entries for K
    // = 10.
    for (int k = 0; k <= kVariables; ++k) {
        const std::string name = k == 0 ? "f" : Numbered("g", k);
        const auto value = CZorPtr<IZorAcrValue>::Query(FindName(out.map.Get(), name));
        if (!value)
            return "the compiled objective defines no real function " + name;
        XZorArray::Append(b, value.Get());
    }
    CZorPtr<IZorArray> raw;
    XZorArray::Freeze(b, raw);
    for (int k = 0; k < kVariables; ++k) {
        out.x[k] = CZorPtr<IZorAcrProxy>::Query(FindName(out.map.Get(), VariableName(k)));
        if (!out.x[k])
            return "the compiled objective declares no real proxy " + VariableName(k);
    }

    ZorAcOptimizationParams params;
    params.CostThreshold = threshold;
    CZorPtr<IZorArray> optimized;
    if (!OptimizeFunctions(params, raw.Get(), optimized))
        return "OptimizeFunctions refused the gradient list";
    // The registers live in element 0, which computes them all.
    const auto first = CZorPtr<IZorAcrOptimizedValue>::Query(ZorArrayGetAs<IZorBase>(optimized.Get(), 0));

    out.rawCost = TotalCost(raw.Get());
    out.optimizedCost = TotalCost(optimized.Get());
    // When element 0 is no optimized value, the register count is left at 0.
    out.registers = first ? first->GetRegisterCount() : 0;
    out.raw = FormulaList(raw.Get());
    out.optimized = FormulaList(optimized.Get());
    if (out.raw.Count() != kVariables + 1 || out.optimized.Count() != kVariables + 1)
        return "the optimized gradient list does not hold K + 1 real functions";
    return {};
}

}  // namespace zor_bench
