// ToString(x): kept for the models that call it; whatever x is, the result
// is the empty string constant.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "math/ac/Functions/AcClass.h"
#include "math/ac/Resolution/System/AcSystemObject.h"

#include <cstdint>

class CZorAcSysToString final : public CZorAcSystemObject<0x5bc599ff2233bc4b, IZorAcProcedurePointer> {
public:
    CZorAcSysToString() = default;

    // Never fails; a call without an unlabelled argument is traced.
    [[nodiscard]] CZorPtr<IZorRc> Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out) override;

private:
    ~CZorAcSysToString() override = default;
};
