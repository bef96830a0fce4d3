// The base of the built-in name space's classes and procedures. They have no
// fields that tell two of them apart, so one class id is one object as far
// as formulas care: two "Math" classes are equal, and so are two ToString
// procedures.
#pragma once

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"

#include <cstdint>

template <uint64_t ClassId, class... Interfaces>
class CZorAcSystemObject : public CZorBaseImpl<CZorObject, Interfaces...> {
public:
    static constexpr uint64_t kClassId = ClassId;

    uint64_t GetClassId() override { return kClassId; }
    int64_t Compare(IZorClassId* other) override { return ZorComparable::CompareClassIds(this->AsBase(), other); }
    uint64_t Hash() override { return kClassId; }

protected:
    CZorAcSystemObject() = default;
    ~CZorAcSystemObject() override = default;
};

