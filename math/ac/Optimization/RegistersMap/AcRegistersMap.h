// The register factory the optimizer's passes call, and the computation of a
// register list in order, which the optimized value runs on each evaluation.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Optimization/Register/AcOptRegister.h"

#include <vector>

// The lowest costs worth a register: a candidate must cost strictly more.
inline constexpr double kZorAcMinRealRegisterCost = 5.0;
inline constexpr double kZorAcMinVectorRegisterCost = 10.0;

// A new register over f with a new proxy (value 0, no error): a real
// register for a real function of cost above 5, a vector register (proxy of
// f's dimension) for a vector of cost above 10. Null for anything else:
// cheaper functions, every other value type (vector sets included), and,
// traced, an absent f or one that does not answer the value interface its
// value type names.
void MakeRegister(IZorAcFunction* f, CZorPtr<IZorAcOptRegister>& out);

// The registers of a list as the optimized value keeps them: an element that
// is no register stands as null.
using ZorAcRegisterList = std::vector<CZorPtr<IZorAcOptRegister>>;
ZorAcRegisterList ZorAcRegistersOf(IZorArray* registers);

// Computes the registers in order, each into a fresh slot; a null entry is
// traced and skipped. The first code stops the computation and is returned;
// the proxies of the registers after the failing one, which stay
// uncomputed, are given that code as their error, so that no reader takes
// their earlier values for current ones. Null when all succeed. Allocates
// nothing on success.
[[nodiscard]] CZorPtr<IZorRc> ComputeRegisters(const ZorAcRegisterList& registers);
// The same over an array (a null array holds no registers).
[[nodiscard]] CZorPtr<IZorRc> ComputeRegisters(IZorArray* registers);
