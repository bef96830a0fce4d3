// System.Error(message): ends the compile where a model reaches it. The
// message is not carried: the code is 0x301F with an empty name.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "math/ac/Functions/AcClass.h"
#include "math/ac/Resolution/System/AcSystemObject.h"

#include <cstdint>

class CZorAcSysPrint final : public CZorAcSystemObject<0x76cef9fe, IZorAcProcedurePointer> {
public:
    CZorAcSysPrint() = default;

    // Always fails, site 0; a call without an unlabelled argument is traced.
    [[nodiscard]] CZorPtr<IZorRc> Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out) override;

private:
    ~CZorAcSysPrint() override = default;
};
