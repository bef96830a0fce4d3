// The order of the runtime's comparable records: one of another class, or
// none, goes by class id (traced, since no caller mixes classes); two of one
// class go by their fields.
#pragma once

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Tracer.h"

#include <cstdint>

// compareFields(C& that) orders self's fields against that's.
template <class C, class F>
int64_t QmrtCompareRecords(C& self, IZorClassId* other, F compareFields)
{
    if (!other || other->GetClassId() != C::kClassId) {
        ZOR_TRACE();
        return ZorComparable::CompareClassIds(self.AsBase(), other);
    }
    return compareFields(static_cast<C&>(*CZorObject::FromClassId(other)));
}
