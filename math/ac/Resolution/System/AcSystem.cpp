/*
 * Builds the built-in resolution map by binding each system name to a freshly created class,
 * procedure or boolean constant; only the Timestamp and Date classes receive the server.
 */
#include "math/ac/Resolution/System/AcSystem.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/Atomic/Bool/AcbConstant.h"
#include "math/ac/Resolution/ResolutionMap/AcStdResolutionMap.h"

#include <utility>

namespace {

// Wraps the UTF-16 name in a string object before defining it.
void DefineName(IZorAcResolutionMap* map, const char16_t* name, IZorBase* object)
{
    CZorPtr<IZorString> text;
    text = XZorString::Of(name);
    // The map is new, so a refusal means something is broken; the rest of
    // the names are still worth having.
    if (!map->Define(text.Get(), object))
        ZOR_TRACE();
}

} // namespace

CZorPtr<IZorAcResolutionMap> CreateSystemResolutionMap(IZorBase* server)
{
    CZorPtr<IZorAcResolutionMap> map = ZorNew<CZorAcStdResolutionMap>(nullptr);
    // Classes and procedures are created anew for every map built.
    DefineName(map.Get(), u"ToString", ZorNew<CZorAcSysToString>()->AsBase());
    DefineName(map.Get(), u"true", MakeBoolConstant(true).Get());
    DefineName(map.Get(), u"false", MakeBoolConstant(false).Get());
    // server may be null; each date class queries it itself and keeps nothing when it is not a
    // resolution server.
    DefineName(map.Get(), u"Timestamp", ZorNew<CZorAcTimestampClass>(server)->AsBase());
    DefineName(map.Get(), u"Date", ZorNew<CZorAcDateClass>(server)->AsBase());
    DefineName(map.Get(), u"Time", ZorNew<CZorAcTimeClass>()->AsBase());
    DefineName(map.Get(), u"Math", ZorNew<CZorAcMathSpaceClass>()->AsBase());
    DefineName(map.Get(), u"System", ZorNew<CZorAcSystemClass>()->AsBase());
    DefineName(map.Get(), u"CompareFormulas", ZorNew<CZorAcSysCompareTo>()->AsBase());
    return map;
}
