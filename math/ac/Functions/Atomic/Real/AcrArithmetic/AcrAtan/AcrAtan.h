// The arc tangent of a real function, and its factory.
#pragma once

#include "core/common/Object/Ptr.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrElementary.h"

#include <cstdint>

struct IZorAcrAtan : IZorAcrValue {
    ZOR_INTERFACE(IZorAcrAtan, IZorAcrValue, 0x15127e921273e136)

    virtual void Argument(CZorPtr<IZorAcrValue>& out) = 0;
};

// atan u: an absent u gives the zero constant, a constant folds.
void MakeATan(IZorAcrValue* argument, CZorPtr<IZorAcrValue>& out);

class CZorAcrAtan final : public CZorAcrElementary<CZorAcrAtan, IZorAcrAtan> {
    struct Key {
        explicit Key() = default;
    };
    friend class CZorAcrElementary<CZorAcrAtan, IZorAcrAtan>;
    friend void MakeATan(IZorAcrValue* argument, CZorPtr<IZorAcrValue>& out);

public:
    static constexpr uint64_t kClassId = 0x69df2fbe553c4cfe;
    static constexpr const char16_t* kText = u"Math.Atan";
    static constexpr double kOwnCost = 5.26;

    // Reached only with the factory's key; argument is present.
    CZorAcrAtan(Key, IZorAcrValue* argument) : CZorAcrElementary(argument) {}

    // The evaluation plan applies the same function, so that it computes alike.
    static double Apply(double value, ZorAcEvaluationContext& context);

private:
    ~CZorAcrAtan() override = default;

    static void Make(IZorAcrValue* argument, CZorPtr<IZorAcrValue>& out) { MakeATan(argument, out); }
    // d · (u·u + 1)^-1.
    void Chain(IZorAcrValue* d, CZorPtr<IZorAcrValue>& out);
};
