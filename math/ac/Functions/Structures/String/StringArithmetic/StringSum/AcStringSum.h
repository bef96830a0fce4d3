// The concatenation of string functions, the operator "+" on strings.
// MakeStringSum is the one way to build it, so every sum is flat, has at
// least two terms, and holds neither an empty constant nor two constants
// side by side.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"

#include <cstdint>
#include <vector>

struct IZorAcStringSum : IZorAcStringVariable {
    ZOR_INTERFACE(IZorAcStringSum, IZorAcStringVariable, 0x3ce4c828c58f54a5)

    // The same array as Operands.
    virtual void Terms(CZorPtr<IZorArray>& out) = 0;
};

class CZorAcStringSum final : public CZorAcFunction<IZorAcStringSum> {
public:
    static constexpr uint64_t kClassId = 0x46d3d4b14518b3fc;

    // Takes the terms as they are; MakeStringSum has already put them in
    // canonical form.
    explicit CZorAcStringSum(IZorArray* terms);

    uint64_t GetClassId() override { return kClassId; }

    void Operands(CZorPtr<IZorArray>& out) override { out = terms_; }
    // MakeStringSum over the new terms, whatever their count.
    void Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out) override;
    // "+".
    void Text(CZorPtr<IZorString>& out) override;
    uint64_t ValueType() override { return ZorAcValueType::kString; }
    // A new string, the terms' texts in order; null at the first term that
    // fails. A term that yields null without failing is traced and skipped.
    void Evaluate(ZorAcEvaluationContext& context, CZorPtr<IZorString>& out) override;
    void Terms(CZorPtr<IZorArray>& out) override { out = terms_; }

protected:
    // By the terms arrays.
    int64_t CompareSameClass(CZorObject& other) override;

private:
    ~CZorAcStringSum() override = default;

    const CZorPtr<IZorArray> terms_;
    // The terms as string functions, so that Evaluate asks no interface.
    std::vector<CZorPtr<IZorAcStringVariable>> typedTerms_;
};

// operands: formula objects, each a string function (the caller checks).
// Sums among them are flattened into their terms, absent ones are traced and
// dropped, and each run of neighbouring constants becomes one constant (an
// empty run none), until nothing changes; the order of the terms is kept.
// No term left gives a new constant over the empty text, one term that term
// itself, more a new sum. A null array counts as empty.
[[nodiscard]] CZorPtr<IZorAcStringVariable> MakeStringSum(IZorArray* operands);
