// The base of the library's name spaces and procedures: objects that hold
// the session and nothing else. Two of one class can only differ in their
// session, which formulas never see, so they compare equal and hash to the
// class id.
#pragma once

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Object/Tracer.h"
#include "model/Session/Session.h"

#include <cstdint>

template <uint64_t ClassId, class... Interfaces>
class CQmcxSessionObject : public CZorBaseImpl<CZorObject, Interfaces...> {
public:
    static constexpr uint64_t kClassId = ClassId;

    uint64_t GetClassId() override { return kClassId; }
    // Another class is traced and ordered by class id.
    int64_t Compare(IZorClassId* other) override
    {
        if (other && other->GetClassId() == kClassId)
            return 0;
        ZOR_TRACE();
        return ZorComparable::CompareClassIds(this->AsBase(), other);
    }
    uint64_t Hash() override { return kClassId; }

protected:
    explicit CQmcxSessionObject(IQmcxSession* session) : session_(session) {}
    ~CQmcxSessionObject() override = default;

    const CZorPtr<IQmcxSession> session_;
};
