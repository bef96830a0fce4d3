// The natural logarithm of a real function, and its factory.
#pragma once

#include "core/common/Object/Ptr.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrElementary.h"

#include <cstdint>

struct IZorAcrLn : IZorAcrValue {
    ZOR_INTERFACE(IZorAcrLn, IZorAcrValue, 0xf05a753536802292)

    virtual void Argument(CZorPtr<IZorAcrValue>& out) = 0;
};

// ln u. code is set to 0, or to 0x3008 (invalid argument value) with the
// zero constant as result for an absent u (traced) or a constant u <= 0; the
// caller turns the code into a return code. A positive or NaN constant
// folds; ln of exp v gives v itself.
void MakeLn(IZorAcrValue* argument, uint32_t& code, CZorPtr<IZorAcrValue>& out);

class CZorAcrLn final : public CZorAcrElementary<CZorAcrLn, IZorAcrLn> {
    struct Key {
        explicit Key() = default;
    };
    friend class CZorAcrElementary<CZorAcrLn, IZorAcrLn>;
    friend void MakeLn(IZorAcrValue* argument, uint32_t& code, CZorPtr<IZorAcrValue>& out);

public:
    static constexpr uint64_t kClassId = 0x1d74ac50fb0eaad5;
    static constexpr const char16_t* kText = u"Math.Ln";
    static constexpr double kOwnCost = 3.34;

    // Reached only with the factory's key; argument is present.
    CZorAcrLn(Key, IZorAcrValue* argument) : CZorAcrElementary(argument) {}

    // A result that is not finite (from 0, a negative value, infinity or
    // NaN) fails with 0x4005 "Math.Log".
    // The evaluation plan applies the same function, so that it computes alike.
    static double Apply(double value, ZorAcEvaluationContext& context);

private:
    ~CZorAcrLn() override = default;

    // The folding code is for the compiler's procedures, not for rebuilds.
    static void Make(IZorAcrValue* argument, CZorPtr<IZorAcrValue>& out)
    {
        uint32_t code = 0;
        MakeLn(argument, code, out);
    }
    // d · u^-1.
    void Chain(IZorAcrValue* d, CZorPtr<IZorAcrValue>& out);
};
