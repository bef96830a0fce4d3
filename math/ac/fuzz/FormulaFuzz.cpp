// Bytes as the text of a formula program, compiled with the system name space
// as the model library compiles a model. What compiles is evaluated: every
// real, bool or vector result once at a few values of the real proxies it
// depends on, and the derivative of a real result by the first of them.
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"
#include "math/ac/Interface/AcInterface.h"
#include "math/ac/Interface/SourceFactory/StdSourceFactory/AcStdSourceFactory.h"
#include "math/ac/Resolution/System/AcSystem.h"
#include "testing/Strings.h"
#include "testing/FuzzTraceSink.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

const zor::testing::FuzzTraceSink gQuietTraces;

// Enough to reach the proxies of any program that fits a fuzz input; a
// shared graph is walked once per distinct node.
constexpr size_t kMostNodes = 100000;

void CollectProxies(IZorBase* object, std::unordered_set<IZorBase*>& seen, std::vector<CZorPtr<IZorAcrProxy>>& proxies)
{
    std::vector<CZorPtr<IZorBase>> pending{CZorPtr<IZorBase>(object)};
    while (!pending.empty() && seen.size() < kMostNodes) {
        const CZorPtr<IZorBase> next = std::move(pending.back());
        pending.pop_back();
        if (!next || !seen.insert(next.Get()).second)
            continue;
        if (auto proxy = CZorPtr<IZorAcrProxy>::Query(next))
            proxies.push_back(std::move(proxy));
        if (const auto set = CZorPtr<IZorAcSet>::Query(next)) {
            CZorPtr<IZorArray> elements;
            set->Elements(elements);
            for (uint64_t i = 0; elements && i < elements->GetCount(); ++i) {
                CZorPtr<IZorBase> element;
                elements->Get(element, i);
                pending.push_back(std::move(element));
            }
        }
        if (const auto function = CZorPtr<IZorAcFunction>::Query(next)) {
            CZorPtr<IZorArray> operands;
            function->Operands(operands);
            for (uint64_t i = 0; operands && i < operands->GetCount(); ++i) {
                CZorPtr<IZorBase> operand;
                operands->Get(operand, i);
                pending.push_back(std::move(operand));
            }
        }
    }
}

void Evaluate(IZorBase* object)
{
    ZorAcEvaluationContext context;
    if (const auto real = CZorPtr<IZorAcrValue>::Query(object)) {
        (void)real->Evaluate(context);
    } else if (const auto flag = CZorPtr<IZorAcbValue>::Query(object)) {
        (void)flag->Evaluate(context);
    } else if (const auto vector = CZorPtr<IZorAcVector>::Query(object)) {
        XZorBlockRealM::Builder b;
        XZorBlockRealM::New(b, vector->Dimension());
        CZorPtr<IZorBlockRealM> block;
        XZorBlockReal::FreezeM(b, block);
        vector->Evaluate(block.Get(), context);
    }
    if (context.Failed())
        (void)context.TakeError();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Source files are 8-bit text in the ANSI code page, whose first 256
    // code points this keeps apart.
    std::u16string text(size, u'\0');
    for (size_t k = 0; k < size; ++k)
        text[k] = static_cast<char16_t>(data[k]);

    ZorAcCompileContext context;
    context.map = CreateSystemResolutionMap(nullptr);
    const auto sources = ZorNew<CZorAcStdSourceFactory>(u"model");
    const auto source = XZorString::Of(u"fuzz");
    sources->Add(source.Get(), XZorString::Of(text).Get());
    if (CompileSources(context, sources.Get()) || !context.result)
        return 0;

    std::vector<CZorPtr<IZorBase>> results;
    if (const auto set = CZorPtr<IZorAcSet>::Query(context.result)) {
        CZorPtr<IZorArray> elements;
        set->Elements(elements);
        for (uint64_t i = 0; elements && i < elements->GetCount(); ++i) {
            CZorPtr<IZorBase> element;
            elements->Get(element, i);
            results.push_back(std::move(element));
        }
    } else {
        results.emplace_back(context.result.Get());
    }

    std::unordered_set<IZorBase*> seen;
    std::vector<CZorPtr<IZorAcrProxy>> proxies;
    for (const auto& result : results)
        CollectProxies(result.Get(), seen, proxies);

    for (const double value : {0.0, 1.0, -2.5}) {
        for (const auto& proxy : proxies)
            proxy->SetValue(value);
        for (const auto& result : results)
            Evaluate(result.Get());
    }
    if (proxies.empty())
        return 0;
    for (const auto& result : results) {
        if (const auto real = CZorPtr<IZorAcrValue>::Query(result)) {
            CZorPtr<IZorAcrValue> derivative;
            real->Derivative(static_cast<IZorAcrValue*>(proxies.front().Get()), derivative);
            if (derivative)
                Evaluate(derivative.Get());
        }
    }
    return 0;
}
