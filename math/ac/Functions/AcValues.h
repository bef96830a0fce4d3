// The value interfaces of function objects: what each kind of formula
// evaluates to, and how it differentiates.
//
// Evaluate follows the protocol of ZorAcEvaluationContext: on failure the
// context holds the code and the result is the safe value (0, false, null).
// An absent operand is legal wherever these meet: a null real function is
// zero, a null bool false, a null vector the zero vector.
#pragma once

#include "core/common/Object/Ptr.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/EvaluationContext.h"

#include <cstdint>

struct IZorArray;
struct IZorBlockRealM;
struct IZorDate;
struct IZorString;

struct IZorAcrValue : IZorAcFunction {
    ZOR_INTERFACE(IZorAcrValue, IZorAcFunction, 0x765ca4ab1bd7da49)

    // 0 on failure.
    virtual double Evaluate(ZorAcEvaluationContext& context) = 0;
    // A new tree, the derivative with respect to the variable; the receiver
    // is unchanged. The variable is recognized by structural comparison.
    virtual void Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out) = 0;
};

struct IZorAcbValue : IZorAcFunction {
    ZOR_INTERFACE(IZorAcbValue, IZorAcFunction, 0xa4d367e48725186b)

    // false on failure.
    virtual bool Evaluate(ZorAcEvaluationContext& context) = 0;
};

struct IZorAcStringVariable : IZorAcFunction {
    ZOR_INTERFACE(IZorAcStringVariable, IZorAcFunction, 0xfa0ef8ef108dd5e7)

    // out is null on failure.
    virtual void Evaluate(ZorAcEvaluationContext& context, CZorPtr<IZorString>& out) = 0;
};

struct IZorAcDateValue : IZorAcFunction {
    ZOR_INTERFACE(IZorAcDateValue, IZorAcFunction, 0x664e56c685fe29c7)

    // out is null on failure.
    virtual void Evaluate(ZorAcEvaluationContext& context, CZorPtr<IZorDate>& out) = 0;
};

struct IZorAcVector : IZorAcFunction {
    ZOR_INTERFACE(IZorAcVector, IZorAcFunction, 0x1553615abda0d693)

    virtual uint64_t Dimension() = 0;
    // Sets every element of the caller's block: coordinate i below the
    // dimension, 0 beyond it. On failure the block may be partly filled.
    // The model library's bases differ for a block longer than the
    // dimension: an inverse basis leaves the extra entries as they were and
    // a direct basis refuses the block (0x4003). No formula passes such a
    // block; the scalar product and the coordinate node size theirs from the
    // dimensions.
    virtual void Evaluate(IZorBlockRealM* block, ZorAcEvaluationContext& context) = 0;
    // Null for the zero vector.
    virtual void Derivative(IZorAcrValue* variable, CZorPtr<IZorAcVector>& out) = 0;
};

// The vector built from real coordinates.
struct IZorAcVectorSet : IZorAcVector {
    ZOR_INTERFACE(IZorAcVectorSet, IZorAcVector, 0x6cf24d0d2a013525)

    // Null for an absent coordinate.
    virtual void Coordinate(uint64_t index, CZorPtr<IZorAcrValue>& out) = 0;
};

// A set has no value of its own; it is iterated through Elements.
struct IZorAcSet : IZorAcFunction {
    ZOR_INTERFACE(IZorAcSet, IZorAcFunction, 0x579c118db8e2f488)

    // The same array as Operands.
    virtual void Elements(CZorPtr<IZorArray>& out) = 0;
    // A member compares 0 with the object under ZorComparable::Compare.
    virtual bool Contains(IZorBase* object) = 0;
};
