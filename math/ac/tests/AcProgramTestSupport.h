// Helpers of the tests that drive whole formula programs the way the model
// library does: the built-in name space, a collection of one item with a
// source object, CompileSources; then proxies set by name and the compiled
// objects evaluated with a clean context per element.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "core/common/System/Times/Date.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"
#include "math/ac/Interface/AcInterface.h"
#include "math/ac/Interface/SourceFactory/StdSourceFactory/AcStdSourceFactory.h"
#include "math/ac/Resolution/System/AcSystem.h"
#include "testing/AcCompileTestSupport.h"
#include "math/ac/tests/AcFakeResolutionServer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zor_ac_test {

struct CompiledProgram {
    CZorPtr<IZorRc> rc;
    CZorPtr<IZorAcResolutionMap> map;
    // The one item's source object: every located failure must name it.
    CZorPtr<IZorString> source;
    CZorPtr<IZorAcOperator> result;
};

// text compiled as the only item of a collection into a new built-in map
// made with server (null: none).
inline CompiledProgram CompileProgram(std::u16string_view text, IZorBase* server = nullptr)
{
    CompiledProgram program;
    program.map = CreateSystemResolutionMap(server);
    program.source = XZorString::Of(u"program");
    const auto collection = ZorNew<CZorAcStdSourceFactory>(u"model");
    collection->Add(program.source.Get(), XZorString::Of(text).Get());
    ZorAcCompileContext context;
    context.map = program.map;
    program.rc = CompileSources(context, collection.Get());
    program.result = std::move(context.result);
    return program;
}

// The Text of a compiled object, "(none)" without one, "(no function)" for an
// object that is no formula.
inline std::u16string TextOfObject(IZorBase* object)
{
    if (!object)
        return u"(none)";
    const auto function = CZorPtr<IZorAcFunction>::Query(object);
    if (!function)
        return u"(no function)";
    CZorPtr<IZorString> text;
    function->Text(text);
    return std::u16string(XZorString::View(text));
}

inline bool SetRealProxy(IZorAcResolutionMap* map, std::u16string_view name, double value)
{
    const auto proxy = CZorPtr<IZorAcrProxy>::Query(LookUp(map, name));
    if (proxy)
        proxy->SetValue(value);
    return static_cast<bool>(proxy);
}

// Sets the server's current-date placeholder to a UTC time in seconds since
// 2000-01-01.
inline bool SetCurrentDate(CFakeResolutionServer* server, double seconds)
{
    const auto placeholder = server ? server->Placeholder() : CZorPtr<IZorAcDateProxy>();
    if (placeholder)
        placeholder->SetValue(XZorDate::New(static_cast<int64_t>(seconds * 1e6), 0).Get());
    return static_cast<bool>(placeholder);
}

struct Evaluated {
    // One value per element: a real, a bool as 1 or 0, each coordinate of a
    // vector, each element of a set.
    std::vector<double> values;
    // The code of the first element that failed, null when none did.
    CZorPtr<IZorRc> error;
    bool evaluable = true;
};

namespace detail {

inline void EvaluateElement(IZorBase* object, Evaluated& out)
{
    ZorAcEvaluationContext context;
    if (const auto real = CZorPtr<IZorAcrValue>::Query(object)) {
        out.values.push_back(real->Evaluate(context));
    } else if (const auto flag = CZorPtr<IZorAcbValue>::Query(object)) {
        out.values.push_back(flag->Evaluate(context) ? 1 : 0);
    } else if (const auto vector = CZorPtr<IZorAcVector>::Query(object)) {
        XZorBlockRealM::Builder b;
        XZorBlockRealM::New(b, vector->Dimension());
        CZorPtr<IZorBlockRealM> block;
        XZorBlockReal::FreezeM(b, block);
        vector->Evaluate(block.Get(), context);
        for (uint64_t i = 0; block && i < block->GetCount(); ++i)
            out.values.push_back(block->Get(i));
    } else {
        out.evaluable = false;
    }
    if (context.Failed() && !out.error)
        out.error = context.TakeError();
}

} // namespace detail

// Element by element, each with a clean context, the set's elements in its
// own order.
inline Evaluated EvaluateObject(IZorBase* object)
{
    Evaluated out;
    if (const auto set = CZorPtr<IZorAcSet>::Query(object)) {
        CZorPtr<IZorArray> elements;
        set->Elements(elements);
        for (uint64_t i = 0; elements && i < elements->GetCount(); ++i) {
            CZorPtr<IZorBase> element;
            elements->Get(element, i);
            detail::EvaluateElement(element.Get(), out);
        }
        return out;
    }
    detail::EvaluateElement(object, out);
    return out;
}

} // namespace zor_ac_test
