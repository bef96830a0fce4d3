// Optimization.GenericVariable( Id: text, Values: set [, IndexMean: real]
// [, IndexDeviation: real] ): one element of Values, the one at the index
// that the session chose for the Id in this compile pass; nothing when that
// member of the set is absent.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "math/ac/Functions/AcClass.h"
#include "model/Resolution/SessionObject.h"

class CQmcxProcedureDiscreteVariable final
    : public CQmcxSessionObject<0xee40d40e1de67871, IZorAcProcedurePointer> {
public:
    explicit CQmcxProcedureDiscreteVariable(IQmcxSession* session) : CQmcxSessionObject(session) {}

    // IndexMean counts from 1 and defaults to the middle element;
    // IndexDeviation defaults to half the count and must be at least 0.01.
    // Argument failures as for Optimization.Variable, plus 0x3008 for a small
    // deviation or an empty set and 0x300A for missing Values; the session's
    // own failure (a redeclaration that differs) comes back unchanged.
    [[nodiscard]] CZorPtr<IZorRc> Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out) override;

private:
    ~CQmcxProcedureDiscreteVariable() override = default;
};
