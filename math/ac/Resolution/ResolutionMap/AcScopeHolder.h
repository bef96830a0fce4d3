// What an object that keeps a scope of its own answers (a user procedure
// keeps the clone of the scope it was defined in), so that a scope coming to
// hold such an object can find the links by which it would hold itself.
#pragma once

#include "core/common/Object/Interfaces.h"
#include "math/ac/Resolution/ResolutionInterfaces.h"

#include <cstdint>

struct IZorAcScopeHolder : IZorBase {
    ZOR_INTERFACE(IZorAcScopeHolder, IZorBase, 0x53c9c28dbffb9ce2)

    // Borrowed; null when the object keeps none.
    virtual IZorAcResolutionMap* HeldScope() = 0;
};
