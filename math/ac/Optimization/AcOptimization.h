// The expression optimizer: rewrites a list of real functions so that each
// costly repeated sub-expression is computed once per evaluation into a
// register and every occurrence reads the register's proxy. It knows the
// function objects only through IZorAcFunction and structural comparison,
// reports no codes, and hands back a usable list whatever it cannot improve.
//
// Output of an optimized list of n functions: n elements, element 0 an
// optimized value that computes every register before its own tree, the
// others reading the register proxies. Element 0 is therefore evaluated
// first each time the variables have changed.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Optimization/AcOptimizationParams.h"

#include <cstdint>

// True when x occurs in f (f itself included) by structural comparison;
// false when either is absent. Shared sub-trees are visited once per call.
bool FunctionDependsOn(IZorAcFunction* f, IZorAcFunction* x);

// f with every operand, at any depth, that compares equal to x replaced by
// y, rebuilt through Rebuild; null when nothing was replaced. f itself is
// never compared with x, so SubstituteFunction(f, f, y) is null. An absent
// operand is traced and stays absent. Shared sub-trees are rebuilt once per
// call.
void SubstituteFunction(IZorAcFunction* f, IZorAcFunction* x, IZorAcFunction* y, CZorPtr<IZorAcFunction>& out);

// out = f optimized as the one-element list [f]; true when out is another
// object than f. An output of other than one element is traced and gives
// false with out = f.
bool OptimizeFunction(const ZorAcOptimizationParams& params, IZorAcrValue* f, CZorPtr<IZorAcrValue>& out);

// out = the hoisted list (or the input when hoisting gains nothing) passed
// through the bound-operand pass, which always builds a new array: true for
// every present list. An absent list is traced and gives false and null.
bool OptimizeFunctions(const ZorAcOptimizationParams& params, IZorArray* list, CZorPtr<IZorArray>& out);

// The optimized output of the list (see above), or null when no register
// pays off, counting the optimized value's own cost.
void HoistRegisters(const ZorAcOptimizationParams& params, IZorArray* list, CZorPtr<IZorArray>& out);

// One pass over a working list (registers made so far, newest first, then
// the rewritten functions): the list with at most one new register in front,
// or null when no candidate lowers TotalCost. count receives the number of
// candidates the pass found, those it skipped included.
void HoistOneRegister(const ZorAcOptimizationParams& params, IZorArray* working, uint64_t& count,
                      CZorPtr<IZorArray>& out);

// True when FunctionDependsOn(f, v) for some v of the list; an absent f is
// traced and gives false, an absent entry is traced and skipped.
bool DependsOnAnyVariable(IZorAcFunction* f, IZorArray* variables);

// The eligible operands of a variable-binding node f that depend on one of
// its bound variables, and those found the same way inside binding operands
// that do not; null when f binds nothing or nothing was found.
void CollectBoundSubFunctions(const ZorAcOptimizationParams& params, IZorAcFunction* f, CZorPtr<IZorArray>& out);

// f with each of its bound sub-functions replaced by its own optimized
// form, or null when nothing changed. Always at the standard threshold.
void OptimizeBoundOperands(const ZorAcOptimizationParams& params, IZorAcrValue* f, CZorPtr<IZorAcrValue>& out);

// A new array of OptimizeBoundOperands of every element (the element itself
// when unchanged); an element that is not a real function becomes null.
void OptimizeBoundOperandsOfList(const ZorAcOptimizationParams& params, IZorArray* list, CZorPtr<IZorArray>& out);

// Σ (cost + 1) over the elements; a non-function element adds 1, an absent
// or empty list gives 0.
double TotalCost(IZorArray* list);

// The proxies of the list's elements that are registers, in order.
void CollectRegisterProxies(IZorArray* list, CZorPtr<IZorArray>& out);
