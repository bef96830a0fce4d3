// The base of the library's immutable non-function objects that compare by
// their fields: an object of another class (or none) is traced and ordered
// by class id, one of the same class by CompareFields.
#pragma once

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Tracer.h"

#include <cstdint>

template <uint64_t ClassId, class... Interfaces>
class CQmcxStructuredObject : public CZorBaseImpl<CZorObject, Interfaces...> {
public:
    static constexpr uint64_t kClassId = ClassId;

    uint64_t GetClassId() override { return kClassId; }
    int64_t Compare(IZorClassId* other) override
    {
        if (!other || other->GetClassId() != kClassId) {
            ZOR_TRACE();
            return ZorComparable::CompareClassIds(this->AsBase(), other);
        }
        auto* that = CZorObject::FromClassId(other);
        return that == this ? 0 : CompareFields(*static_cast<CQmcxStructuredObject*>(that));
    }

protected:
    CQmcxStructuredObject() = default;
    ~CQmcxStructuredObject() override = default;

    // that is of this very class.
    virtual int64_t CompareFields(CQmcxStructuredObject& that) = 0;
};
