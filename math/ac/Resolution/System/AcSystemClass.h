// The name space "System": "UnknownReal", a real that is never available,
// and "Error", the procedure that stops a compile on purpose.
#pragma once

#include "core/common/Object/Ptr.h"
#include "math/ac/Functions/AcClass.h"
#include "math/ac/Resolution/System/AcSystemObject.h"

#include <cstdint>

class CZorAcSystemClass final : public CZorAcSystemObject<0xc808813b82e0b4d3, IZorAcClass> {
public:
    CZorAcSystemClass() = default;

    uint32_t GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out) override;
    // "Class.System".
    void GetClassText(CZorPtr<IZorString>& out) override;

private:
    ~CZorAcSystemClass() override = default;
};
