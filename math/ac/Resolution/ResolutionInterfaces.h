// The scoped name table the compiler resolves names in, and the client's
// callback that gives the built-in name space the current date and the
// exchange time zone.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "math/ac/Functions/AcFunction.h"

#include <cstdint>

struct IZorAcDateValue;
struct IZorArray;
struct IZorString;
struct IZorTimeZone;

// One scope: names (compared by UTF-16 units, case matters) to the objects
// they denote, with an optional parent scope.
struct IZorAcResolutionMap : IZorBase {
    ZOR_INTERFACE(IZorAcResolutionMap, IZorBase, 0xcfb26b1cf6b46acf)

    // Innermost scope first. out is emptied first; a name bound to something
    // that is no IZorAcOperator (or to null) is found as null.
    [[nodiscard]] virtual CZorPtr<IZorRc> Lookup(IZorString* name, CZorPtr<IZorAcOperator>& out) = 0;
    // The hook by which a named object could resolve an operator form
    // itself; operands is an array of parse nodes.
    [[nodiscard]] virtual CZorPtr<IZorRc> ResolveOperator(IZorArray* operands, CZorPtr<IZorAcOperator>& out) = 0;
    // An empty child scope of this one.
    virtual void NewScope(CZorPtr<IZorAcResolutionMap>& out) = 0;
    // False, changing nothing, when this scope already has the name.
    virtual bool Define(IZorString* name, IZorBase* object) = 0;
    // The same parent and a copy of this scope's entries.
    virtual void Clone(CZorPtr<IZorAcResolutionMap>& out) = 0;
};

// Implemented by the client. Both operations answer true; a null out
// pointer asks nothing and does nothing.
struct IZorAcResolutionServer : IZorBase {
    ZOR_INTERFACE(IZorAcResolutionServer, IZorBase, 0x71afad9abda7835a)

    // The current-date function the client evaluates against.
    virtual bool GetCurrentDate(CZorPtr<IZorAcDateValue>* out) = 0;
    // The exchange time zone.
    virtual bool GetTimeZone(CZorPtr<IZorTimeZone>* out) = 0;
};
