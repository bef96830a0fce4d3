// Optimization.Variable( Id: text [, Min: real] [, Max: real] ): the real
// optimization variable of that Id, declared in the session the first time
// and the same object at every later declaration with the same bounds.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "math/ac/Functions/AcClass.h"
#include "model/Resolution/SessionObject.h"

class CQmcxProcedureRealVariable final : public CQmcxSessionObject<0xbab4b8c68122d42a, IZorAcProcedurePointer> {
public:
    explicit CQmcxProcedureRealVariable(IQmcxSession* session) : CQmcxSessionObject(session) {}

    // Id must be a string constant, Min and Max real constants (0x3005);
    // other labels and the unlabelled argument are refused (0x3006), a
    // missing Id too (0x300A). Another declaration of the Id must give the
    // same bounds, or it fails with 0x80001 naming the Id. A failing call
    // declares nothing.
    [[nodiscard]] CZorPtr<IZorRc> Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out) override;

private:
    ~CQmcxProcedureRealVariable() override = default;
};
