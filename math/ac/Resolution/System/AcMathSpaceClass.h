// The name space "Math": the constants "e" and "pi", the procedure
// "Integral", and through MakeMathProcedure the elementary functions and the
// extrema.
#pragma once

#include "core/common/Object/Ptr.h"
#include "math/ac/Functions/AcClass.h"
#include "math/ac/Resolution/System/AcSystemObject.h"

#include <cstdint>

class CZorAcMathSpaceClass final : public CZorAcSystemObject<0xfe27a714a122109b, IZorAcClass> {
public:
    CZorAcMathSpaceClass() = default;

    // A new object per lookup; an unknown name (exact, case-sensitive) gives
    // 0x3002 and no object.
    uint32_t GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out) override;
    // "Class.Math".
    void GetClassText(CZorPtr<IZorString>& out) override;

private:
    ~CZorAcMathSpaceClass() override = default;
};
