// The entry of the formula compiler: a source collection compiled item by
// item into one resolution map. Each item passes through lexer, operations
// parser and resolver; since every item is resolved in the same map, what
// one item defines is visible to all later items. The first failure ends the
// compile and reaches the caller unwrapped, as the stage made it, so a
// CZorAccRc still carries its code, location and name.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/System/Synchronization/BreakFlag.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Interface/SourceFactory/AcSourceFactory.h"
#include "math/ac/Resolution/ResolutionInterfaces.h"

// What the client hands the compiler; the client fills the map (built-in
// name space and its own names) and the break flag before the call.
struct ZorAcCompileContext {
    CZorPtr<IZorBase> reserved1;
    CZorPtr<IZorBase> reserved2;
    // Every item is resolved in it; definitions land in it.
    CZorPtr<IZorAcResolutionMap> map;
    // Read before each item; null: the compile cannot be stopped.
    CZorPtr<IZorBreakFlag> breakFlag;
    // The value of the last statement of each item resolved: after a
    // successful compile, that of the last item that had tokens.
    CZorPtr<IZorAcOperator> result;
};

// Every item of the collection in order. A set break flag fails with
// ZorErrCancelled before the next item; a single item is never interrupted.
// A null collection is traced and compiles nothing. Definitions made before a
// failure stay in the map.
[[nodiscard]] CZorPtr<IZorRc> CompileSources(ZorAcCompileContext& context, IZorAcSourceFactory* sources);

// One item: source (any object, may be null) locates its errors. A text of
// blanks and comments only resolves nothing and leaves the result slot as
// it was; a null text is traced and compiled as the empty text.
[[nodiscard]] CZorPtr<IZorRc> CompileSource(ZorAcCompileContext& context, IZorBase* source, IZorString* text);
