// What Math.Min and Math.Max return: a small class over the family whose
// members "Value" and "Index" give the extreme value and where it is
// reached, as real functions that fold to constants when the family does.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/AcClass.h"

#include <cstdint>

class CZorAcExtremaClass final : public CZorBaseImpl<CZorObject, IZorAcClass> {
public:
    static constexpr uint64_t kClassId = 0xfc0cf410437e4181;

    // mode: ZorAcExtremaMode; values: element k is the member for index
    // first + k, a real function or absent.
    CZorAcExtremaClass(uint32_t mode, int64_t first, IZorArray* values);

    uint64_t GetClassId() override { return kClassId; }
    // Values, mode, then first index (signed); another class by class id.
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override { return hash_; }

    // "Value" and "Index": a new MakeExtremaValue over the family each time;
    // any other name 0x3002.
    uint32_t GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out) override;
    // "Math.Extrema" + mode + ".Class".
    void GetClassText(CZorPtr<IZorString>& out) override;

private:
    ~CZorAcExtremaClass() override = default;

    const uint32_t mode_;
    const int64_t first_;
    const CZorPtr<IZorArray> values_;
    uint64_t hash_ = 0;
};

// A new CZorAcExtremaClass as IZorAcOperator; never fails.
void MakeExtremaClass(uint32_t mode, int64_t first, IZorArray* values, CZorPtr<IZorAcOperator>& out);
