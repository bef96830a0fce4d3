// The arc cosine of a real function, and its factory.
#pragma once

#include "core/common/Object/Ptr.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrElementary.h"

#include <cstdint>

struct IZorAcrACos : IZorAcrValue {
    ZOR_INTERFACE(IZorAcrACos, IZorAcrValue, 0x265e37d62f1d1356)

    virtual void Argument(CZorPtr<IZorAcrValue>& out) = 0;
};

// acos u. code is set to 0, or to 0x3008 (invalid argument value) with the
// zero constant as result for a constant outside [-1, 1]; the caller turns
// the code into a return code. An absent u is traced and read as 0 like
// everywhere else, giving the constant pi/2; other constants fold.
void MakeACos(IZorAcrValue* argument, uint32_t& code, CZorPtr<IZorAcrValue>& out);

class CZorAcrACos final : public CZorAcrElementary<CZorAcrACos, IZorAcrACos> {
    struct Key {
        explicit Key() = default;
    };
    friend class CZorAcrElementary<CZorAcrACos, IZorAcrACos>;
    friend void MakeACos(IZorAcrValue* argument, uint32_t& code, CZorPtr<IZorAcrValue>& out);

public:
    static constexpr uint64_t kClassId = 0x7f61befc0f1557fa;
    static constexpr const char16_t* kText = u"Math.ACos";
    static constexpr double kOwnCost = 6;

    // Reached only with the factory's key; argument is present.
    CZorAcrACos(Key, IZorAcrValue* argument) : CZorAcrElementary(argument) {}

    // Outside [-1, 1] the evaluation fails with 0x4005 "Math.ACos".
    // The evaluation plan applies the same function, so that it computes alike.
    static double Apply(double value, ZorAcEvaluationContext& context);

private:
    ~CZorAcrACos() override = default;

    static void Make(IZorAcrValue* argument, CZorPtr<IZorAcrValue>& out)
    {
        uint32_t code = 0;
        MakeACos(argument, code, out);
    }
    // -d / sqrt(1 - u²), built as (-1 · w^0.5 · d) · w^-1 with w = 1 - u·u.
    void Chain(IZorAcrValue* d, CZorPtr<IZorAcrValue>& out);
};
