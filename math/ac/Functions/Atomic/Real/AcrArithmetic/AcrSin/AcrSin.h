// The sine of a real function, and its factory.
#pragma once

#include "core/common/Object/Ptr.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrElementary.h"

#include <cstdint>

struct IZorAcrSin : IZorAcrValue {
    ZOR_INTERFACE(IZorAcrSin, IZorAcrValue, 0x358c764512c434c)

    virtual void Argument(CZorPtr<IZorAcrValue>& out) = 0;
};

// sin u: an absent u gives the zero constant, a constant folds.
void MakeSin(IZorAcrValue* argument, CZorPtr<IZorAcrValue>& out);

class CZorAcrSin final : public CZorAcrElementary<CZorAcrSin, IZorAcrSin> {
    struct Key {
        explicit Key() = default;
    };
    friend class CZorAcrElementary<CZorAcrSin, IZorAcrSin>;
    friend void MakeSin(IZorAcrValue* argument, CZorPtr<IZorAcrValue>& out);

public:
    static constexpr uint64_t kClassId = 0x3e8215a26f639bf7;
    static constexpr const char16_t* kText = u"Math.Sin";
    static constexpr double kOwnCost = 5.26;

    // Reached only with the factory's key; argument is present.
    CZorAcrSin(Key, IZorAcrValue* argument) : CZorAcrElementary(argument) {}

    // The evaluation plan applies the same function, so that it computes alike.
    static double Apply(double value, ZorAcEvaluationContext& context);

private:
    ~CZorAcrSin() override = default;

    static void Make(IZorAcrValue* argument, CZorPtr<IZorAcrValue>& out) { MakeSin(argument, out); }
    // d · cos u.
    void Chain(IZorAcrValue* d, CZorPtr<IZorAcrValue>& out);
};
