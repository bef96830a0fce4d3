// The two other things a formula name can denote besides a function object:
// a class (a name space with members) and a procedure.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "math/ac/Functions/AcFunction.h"

#include <cstdint>

struct IZorObjectMap;
struct IZorString;

// Every object that answers IZorAcClass also gives its display text
// ("Class.Math", "Class.VectorSet", "DateProxy"); it is declared here, with
// GetMember, so that a caller holding the class can ask for it.
struct IZorAcClass : IZorAcOperator {
    ZOR_INTERFACE(IZorAcClass, IZorAcOperator, 0x2d6658b9b1c1281d)

    // The member named exactly (UTF-16 units) by name. Returns a formula
    // error code: 0 when found, 0x3002 when not; the resolver locates it.
    virtual uint32_t GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out) = 0;
    virtual void GetClassText(CZorPtr<IZorString>& out) = 0;
};

struct IZorAcProcedurePointer : IZorAcOperator {
    ZOR_INTERFACE(IZorAcProcedurePointer, IZorAcOperator, 0x55fa2bfea7a75555)

    // arguments maps each label (an IZorString) to its argument (an
    // IZorAcOperator); the one unlabelled argument stands under the null key.
    // The resolver passes an empty map for a call without arguments; null is
    // accepted as the same. On failure a formula return code, out null.
    [[nodiscard]] virtual CZorPtr<IZorRc> Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out) = 0;
};
