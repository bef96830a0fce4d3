// Helpers shared by the tests of the real arithmetic nodes: building formulas
// in one expression, looking at operands and constants, and evaluating.
#pragma once

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Ptr.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrPower/AcrPower.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrProduct/AcrProduct.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrSum/AcrSum.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrValueList.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <vector>

namespace zor_ac_test {

using RealPtr = CZorPtr<IZorAcrValue>;

// A proxy named text + "@" + counter; tests give proxies distinct first
// letters, so their order is the order of those letters.
inline CZorPtr<IZorAcrProxy> Proxy(const char16_t* text)
{
    return ZorNew<CZorAcrProxy>(text);
}

inline RealPtr Const(double x)
{
    return ZorAcMakeRealConstant(x);
}

inline RealPtr Sum(std::initializer_list<IZorAcrValue*> terms)
{
    RealPtr out;
    MakeSumOfList(ZorAcrArrayOf(terms).Get(), out);
    return out;
}

inline RealPtr Product(std::initializer_list<IZorAcrValue*> factors)
{
    RealPtr out;
    MakeProductOfList(ZorAcrArrayOf(factors).Get(), out);
    return out;
}

inline RealPtr Power(IZorAcrValue* base, double exponent, bool split = true)
{
    RealPtr out;
    MakePower(base, exponent, split, out);
    return out;
}

inline RealPtr Derivative(IZorAcrValue* f, IZorAcrValue* variable)
{
    RealPtr out;
    f->Derivative(variable, out);
    return out;
}

inline uint64_t ClassOf(IZorBase* object)
{
    const auto id = CZorPtr<IZorClassId>::Query(object);
    return id ? id->GetClassId() : 0;
}

inline bool Same(IZorBase* a, IZorBase* b)
{
    return ZorComparable::IsSame(a, b);
}

inline bool Equal(IZorBase* a, IZorBase* b)
{
    return ZorComparable::Compare(a, b) == 0;
}

// The node's Operands, typed.
inline ZorAcrValueList OperandsOf(IZorAcFunction* f)
{
    CZorPtr<IZorArray> operands;
    f->Operands(operands);
    return ZorAcrValuesOf(operands.Get());
}

// The constant's value; NaN, with a failure, for anything else.
inline double ConstantValue(IZorBase* f)
{
    const auto constant = CZorPtr<IZorAcrConstant>::Query(f);
    EXPECT_TRUE(constant) << "not a constant";
    return constant ? constant->Value() : std::numeric_limits<double>::quiet_NaN();
}

inline bool IsConstant(IZorBase* f, double value)
{
    const auto constant = CZorPtr<IZorAcrConstant>::Query(f);
    return constant && constant->Value() == value;
}

// Evaluated in a fresh context that must stay clear.
inline double Value(IZorAcrValue* f)
{
    ZorAcEvaluationContext context;
    const double value = f->Evaluate(context);
    EXPECT_FALSE(context.Failed());
    return value;
}

// Central difference of f at the proxy's value v.
inline double NumericSlope(IZorAcrValue* f, IZorAcrProxy* x, double v, double h = 1e-5)
{
    x->SetValue(v + h);
    const double up = Value(f);
    x->SetValue(v - h);
    const double down = Value(f);
    x->SetValue(v);
    return (up - down) / (2 * h);
}

} // namespace zor_ac_test
