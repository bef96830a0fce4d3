// The two-argument arc tangent atan2(y, x) of two real functions, and its
// factory. It keeps the shape of the one-argument elementary functions with
// two operands, the ordinate first.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"

#include <cstdint>

struct IZorAcrAtan2 : IZorAcrValue {
    ZOR_INTERFACE(IZorAcrAtan2, IZorAcrValue, 0x18b8346bd285c2ab)

    virtual void Y(CZorPtr<IZorAcrValue>& out) = 0;
    virtual void X(CZorPtr<IZorAcrValue>& out) = 0;
};

// atan2(y, x). An absent y gives the zero constant (traced, twice when x is
// absent too); an absent x is traced and read as the zero constant; two
// constants fold (both exactly 0 to the zero constant).
void MakeATan2(IZorAcrValue* y, IZorAcrValue* x, CZorPtr<IZorAcrValue>& out);

class CZorAcrAtan2 final : public CZorAcFunction<IZorAcrAtan2> {
    struct Key {
        explicit Key() = default;
    };
    friend void MakeATan2(IZorAcrValue* y, IZorAcrValue* x, CZorPtr<IZorAcrValue>& out);

public:
    static constexpr uint64_t kClassId = 0xa022da001d34cfe4;

    // Reached only with the factory's key; y and x are present.
    CZorAcrAtan2(Key, IZorAcrValue* y, IZorAcrValue* x);

    uint64_t GetClassId() override { return kClassId; }

    // [Y, X].
    void Operands(CZorPtr<IZorArray>& out) override;
    // MakeATan2(element 0, element 1); a count other than two is traced and
    // missing elements read as absent.
    void Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out) override;
    // "Math.Atan2".
    void Text(CZorPtr<IZorString>& out) override;
    uint64_t ValueType() override { return ZorAcValueType::kReal; }
    // Y, then X only when Y left the context clear; the platform's atan2
    // decides every pair of values, atan2(0, 0) included.
    double Evaluate(ZorAcEvaluationContext& context) override;
    // (x·y' - y·x') / (x² + y²).
    void Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out) override;
    void Y(CZorPtr<IZorAcrValue>& out) override { out = y_; }
    void X(CZorPtr<IZorAcrValue>& out) override { out = x_; }

protected:
    // Y first, X when Y ties.
    int64_t CompareSameClass(CZorObject& other) override;
    // A direct call with another class: by class id, with no trace.
    int64_t CompareOtherClass(IZorClassId* other) override;

private:
    ~CZorAcrAtan2() override = default;

    const CZorPtr<IZorAcrValue> y_;
    const CZorPtr<IZorAcrValue> x_;
};
