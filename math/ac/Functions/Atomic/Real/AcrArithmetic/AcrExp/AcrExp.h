// The exponential of a real function, and its factory.
#pragma once

#include "core/common/Object/Ptr.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrElementary.h"

#include <cstdint>

struct IZorAcrExp : IZorAcrValue {
    ZOR_INTERFACE(IZorAcrExp, IZorAcrValue, 0x4a04718c93f661bc)

    virtual void Argument(CZorPtr<IZorAcrValue>& out) = 0;
};

// exp u: an absent u gives the constant 1; a constant folds without a range
// check (a large one to infinity, a very negative one to the zero constant);
// exp of ln v gives v itself.
void MakeExp(IZorAcrValue* argument, CZorPtr<IZorAcrValue>& out);

class CZorAcrExp final : public CZorAcrElementary<CZorAcrExp, IZorAcrExp> {
    struct Key {
        explicit Key() = default;
    };
    friend class CZorAcrElementary<CZorAcrExp, IZorAcrExp>;
    friend void MakeExp(IZorAcrValue* argument, CZorPtr<IZorAcrValue>& out);

public:
    static constexpr uint64_t kClassId = 0x2b5c60036414b40b;
    static constexpr const char16_t* kText = u"Math.Exp";
    static constexpr double kOwnCost = 4.27;

    // Reached only with the factory's key; argument is present.
    CZorAcrExp(Key, IZorAcrValue* argument) : CZorAcrElementary(argument) {}

    // Below -700 the result is 0 and above 700 the evaluation fails, so
    // that a model sees an overflow as an error rather than as infinity.
    // The evaluation plan applies the same function, so that it computes alike.
    static double Apply(double value, ZorAcEvaluationContext& context);

private:
    ~CZorAcrExp() override = default;

    static void Make(IZorAcrValue* argument, CZorPtr<IZorAcrValue>& out) { MakeExp(argument, out); }
    // d · exp u, the node itself.
    void Chain(IZorAcrValue* d, CZorPtr<IZorAcrValue>& out);
};
