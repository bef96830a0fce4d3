/*
 * Holds the product node's methods and its factories. MakeProduct takes the zero shortcut and then
 * calls MakeProductOfList. That function feeds each operand to a ProductAccumulator, folds the
 * constants, merges powers of equal bases, sorts, and prepends the constant when one is needed.
 * Evaluate multiplies the stored factors in order. Derivative applies the product rule.
 * SplitConstant relies on the constant factor standing first.
 */
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrProduct/AcrProduct.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrProduct/ProductAccumulator.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrSum/AcrSum.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrValueList.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/NodeMemo.h"

#include <utility>

// The shared n-ary base sets the structure hash and the cost from the factor array.
CZorAcrProduct::CZorAcrProduct(Key, ZorAcrValueList&& factors) : CZorAcrNary(kClassId, std::move(factors)) {}

void CZorAcrProduct::Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out)
{
    CZorPtr<IZorAcrValue> rebuilt;
    MakeProductOfList(operands, rebuilt);
    out = std::move(rebuilt);
}

void CZorAcrProduct::Text(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(u"*");
}

double CZorAcrProduct::Evaluate(ZorAcEvaluationContext& context)
{
    // Canonical products hold at least two factors, so the loop always runs.
    double product = 1.0;
    for (const auto& factor : OperandList()) {
        product *= factor->Evaluate(context);
        if (context.Failed())
            return 0;
    }
    return product;
}

void CZorAcrProduct::Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out)
{
    ZorAcMemoized(ZorAcMemoOperation::kDerivative, AsBase(), variable, nullptr, out,
                  [&](CZorPtr<IZorAcrValue>& result) {
                      if (ZorComparable::Compare(AsBase(), variable) == 0) {
                          result = ZorAcMakeRealConstant(1);
                          return;
                      }
                      const ZorAcrValueList& factors = OperandList();
                      ZorAcrValueList contributions;
                      // Product rule. For each factor whose derivative is not zero, one term is
                      // built with that factor replaced by its derivative. For x·y·z by x, only
                      // the term [1, y, z] survives, and it becomes y·z.
                      for (size_t i = 0; i < factors.size(); ++i) {
                          CZorPtr<IZorAcrValue> d;
                          factors[i]->Derivative(variable, d);
                          if (ZorAcIsZeroConstant(d.Get()))
                              continue;
                          // The full list is copied so that every other factor keeps its place.
                          ZorAcrValueList term = factors;
                          term[i] = std::move(d);
                          CZorPtr<IZorAcrValue> contribution;
                          MakeProductOfList(ZorAcrArrayOf(term).Get(), contribution);
                          contributions.push_back(std::move(contribution));
                      }
                      MakeSumOfList(ZorAcrArrayOf(contributions).Get(), result);
                  });
}

bool CZorAcrProduct::SplitConstant(CZorPtr<IZorAcrValue>* constant, CZorPtr<IZorAcrValue>* rest, double* value)
{
    const ZorAcrValueList& factors = OperandList();
    // A product from the factories has at least two factors, so a shorter list is traced.
    if (factors.size() < 2) {
        ZOR_TRACE();
        return false;
    }
    // Only the first factor is examined. When it is not a constant, nothing is written.
    const auto first = CZorPtr<IZorAcrConstant>::Query(factors.front());
    if (!first)
        return false;
    if (value) {
        *value = first->Value();
        if (*value == 0)
            ZOR_TRACE();
    }
    if (constant) {
        *constant = factors.front();
        if (!*constant)
            ZOR_TRACE();
    }
    if (rest) {
        CZorPtr<IZorAcrValue> others;
        // The remaining factors are rebuilt through the factory. For 3·x·y the rest is x·y; for
        // 3·x it is x alone.
        MakeProductOfList(ZorAcrArrayOf(ZorAcrValueList(factors.begin() + 1, factors.end())).Get(), others);
        if (!others)
            ZOR_TRACE();
        *rest = std::move(others);
    }
    return true;
}

void MakeProduct(IZorAcrValue* a, IZorAcrValue* b, CZorPtr<IZorAcrValue>& out)
{
    // A zero is caught here before an array is built.
    if (ZorAcIsZeroConstant(a) || ZorAcIsZeroConstant(b)) {
        out = ZorAcMakeZeroConstant();
        return;
    }
    MakeProductOfList(ZorAcrArrayOf({a, b}).Get(), out);
}

void MakeProductOfList(IZorArray* operands, CZorPtr<IZorAcrValue>& out)
{
    ProductAccumulator accumulator;
    for (const auto& operand : ZorAcrValuesOf(operands)) {
        // The first zero ends the product, and later operands are never visited.
        if (ZorAcIsZeroConstant(operand.Get())) {
            out = ZorAcMakeZeroConstant();
            return;
        }
        accumulator.Add(operand.Get());
    }
    // Non-zero constants can still multiply to 0 by underflow. NaN goes on.
    if (accumulator.ConstantValue() == 0) {
        out = ZorAcMakeZeroConstant();
        return;
    }
    ZorAcrValueList factors = accumulator.MergedFactors();
    const size_t merged = factors.size();
    // Sorting keeps every element, so a change in size is only traced.
    ZorAcrSortValues(factors);
    if (factors.size() != merged)
        ZOR_TRACE();
    // The constant is kept unless it is exactly 1 with other factors left. [2, 0.5, x] folds to 1
    // and gives x. [2, 3] leaves no factors and gives the constant 6.
    if (accumulator.ConstantValue() != 1 || factors.empty()) {
        CZorPtr<IZorAcrValue> constant;
        // A single constant operand is reused as the same object rather than rebuilt.
        if (accumulator.ConstantCount() == 1)
            constant.Assign(accumulator.LastConstant());
        else
            constant = ZorAcMakeRealConstant(accumulator.ConstantValue());
        factors.insert(factors.begin(), std::move(constant));
    }
    // A single remaining factor is returned as itself, not wrapped in a product.
    if (factors.size() == 1) {
        out = std::move(factors.front());
        return;
    }
    // A second sort moves the prepended constant to its structural position.
    ZorAcrSortValues(factors);
    out = ZorNew<CZorAcrProduct>(CZorAcrProduct::Key(), std::move(factors));
}
