// The cosine of a real function, and its factory.
#pragma once

#include "core/common/Object/Ptr.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrElementary.h"

#include <cstdint>

struct IZorAcrCos : IZorAcrValue {
    ZOR_INTERFACE(IZorAcrCos, IZorAcrValue, 0x9c8fb0501ae76400)

    virtual void Argument(CZorPtr<IZorAcrValue>& out) = 0;
};

// cos u: an absent u gives the constant 1, a constant folds.
void MakeCos(IZorAcrValue* argument, CZorPtr<IZorAcrValue>& out);

class CZorAcrCos final : public CZorAcrElementary<CZorAcrCos, IZorAcrCos> {
    struct Key {
        explicit Key() = default;
    };
    friend class CZorAcrElementary<CZorAcrCos, IZorAcrCos>;
    friend void MakeCos(IZorAcrValue* argument, CZorPtr<IZorAcrValue>& out);

public:
    static constexpr uint64_t kClassId = 0x30a2e759d3b5f059;
    static constexpr const char16_t* kText = u"Math.Cos";
    static constexpr double kOwnCost = 5.26;

    // Reached only with the factory's key; argument is present.
    CZorAcrCos(Key, IZorAcrValue* argument) : CZorAcrElementary(argument) {}

    // The evaluation plan applies the same function, so that it computes alike.
    static double Apply(double value, ZorAcEvaluationContext& context);

private:
    ~CZorAcrCos() override = default;

    static void Make(IZorAcrValue* argument, CZorPtr<IZorAcrValue>& out) { MakeCos(argument, out); }
    // d · (sin u · -1).
    void Chain(IZorAcrValue* d, CZorPtr<IZorAcrValue>& out);
};
