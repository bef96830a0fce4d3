// The set of formula objects built by the keyword form "set": an array held
// as it was given, order and duplicates included, that the compiler iterates
// and tests for membership.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"

#include <cstdint>

class CZorAcSet final : public CZorAcFunction<IZorAcSet> {
    struct Key {
        explicit Key() = default;
    };
    friend void MakeSet(IZorArray* elements, CZorPtr<IZorAcSet>& out);

public:
    static constexpr uint64_t kClassId = 0xb90f8d1b7c8a93fb;

    // Reached only with the factory's key; elements is present.
    CZorAcSet(Key, IZorArray* elements);

    uint64_t GetClassId() override { return kClassId; }

    // The elements array itself.
    void Operands(CZorPtr<IZorArray>& out) override { out = elements_; }
    // MakeSet over the operands.
    void Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out) override;
    // "set".
    void Text(CZorPtr<IZorString>& out) override;
    uint64_t ValueType() override { return ZorAcValueType::kSet; }
    // The elements array itself, as Operands.
    void Elements(CZorPtr<IZorArray>& out) override { out = elements_; }
    // The elements in order under ZorComparable::Compare; the first 0 wins.
    bool Contains(IZorBase* object) override;

protected:
    // By the elements array.
    int64_t CompareSameClass(CZorObject& other) override;

private:
    ~CZorAcSet() override = default;

    const CZorPtr<IZorArray> elements_;
};

// A new set over the array as it is. A null array is traced and gives a set
// over a new empty array, so Elements is never null.
void MakeSet(IZorArray* elements, CZorPtr<IZorAcSet>& out);
