// The session's context caches: one per set of dependency flags, each
// re-keyed when something its flags name changes.
#include "model/Session/Session.h"

#include "core/common/Object/Tracer.h"
#include "core/common/System/Times/Date.h"
#include "core/common/System/Times/Date/DateFields.h"

#include <algorithm>
#include <array>

namespace {

// An item that follows the date, the symbol and the variables would find
// its memo again only in the very same trial point of the very same date
// and symbol: not worth keeping.
constexpr QmcxDependencyFlags kNeverRepeats =
    QmcxDependsOn::kDate | QmcxDependsOn::kSymbol | QmcxDependsOn::kRealVariables;

} // namespace

CZorPtr<IZorString> CQmcxSession::MakeContextKey(QmcxDependencyFlags flags)
{
    XZorString::Builder b;
    XZorString::FromText(b, u"\\");
    if (flags & QmcxDependsOn::kDate) {
        ZorAcEvaluationContext context;
        CZorPtr<IZorDate> date;
        dateProxy_->Evaluate(context, date);
        if (date && !context.Failed()) {
            XZorDateFields fields;
            XZorDateFields::FromTime(fields, date->GetTime(), date->GetLocalOffset());
            XZorString::Append(b, XZorDateFields::ToText(fields)->GetText());
        }
        XZorString::Append(b, u"A\\");
    }
    if (flags & QmcxDependsOn::kSymbol) {
        ZorAcEvaluationContext context;
        CZorPtr<IZorString> symbol;
        symbolProxy_->Evaluate(context, symbol);
        if (symbol && !context.Failed())
            XZorString::Append(b, symbol->GetText());
        XZorString::Append(b, u"S\\");
    }
    if (flags & QmcxDependsOn::kCounter) {
        // "%u" keeps the low 32 bits: counters that differ by a multiple of
        // 2^32 share their memos.
        std::array<char16_t, 16> digits{};
        // Ten digits at most: the buffer always holds them.
        (void)XZorString::FormatToBuffer(digits.data(), digits.size(), u"%u", counter_);
        XZorString::Append(b, digits.data());
        XZorString::Append(b, u"D\\");
    }
    CZorPtr<IZorString> key;
    XZorString::Freeze(b, key);
    return key;
}

void CQmcxSession::GetItemCache(CZorPtr<IQmcxItemCache>& out, IZorBase* keyObject, QmcxDependencyFlags flags)
{
    if ((flags & kNeverRepeats) == kNeverRepeats) {
        out = ZorNew<CQmcxZeroItemCache>();
        return;
    }
    if (!contextCaches_) {
        // Asked after the facade has let the session go: a memo kept now
        // would never be released.
        ZOR_TRACE();
        out = ZorNew<CQmcxZeroItemCache>();
        return;
    }
    CZorPtr<IZorBase> found;
    contextCaches_->Get(found, flags, nullptr);
    auto cache = CZorPtr<IQmcxContextCache>::Query(found);
    if (!cache) {
        cache = ZorNew<CQmcxContextCache>();
        cache->SetKey(MakeContextKey(flags).Get());
        contextCaches_->Set(flags, cache.Get());
        contextFlags_.insert(std::upper_bound(contextFlags_.begin(), contextFlags_.end(), flags), flags);
    }
    cache->GetItemCache(out, keyObject);
}

void CQmcxSession::Invalidate(QmcxDependencyFlags changed)
{
    if (!contextCaches_)
        return;
    for (const QmcxDependencyFlags flags : contextFlags_) {
        if (!(flags & changed))
            continue;
        CZorPtr<IZorBase> found;
        contextCaches_->Get(found, flags, nullptr);
        const auto cache = CZorPtr<IQmcxContextCache>::Query(found);
        if (!cache) {
            ZOR_TRACE();
            continue;
        }
        // The key has no part for the variables: memos made with their old
        // values would otherwise be found again.
        if (flags & changed & QmcxDependsOn::kRealVariables)
            cache->Clear();
        cache->SetKey(MakeContextKey(flags).Get());
    }
}

void CQmcxSession::ReleaseCaches()
{
    if (contextCaches_) {
        for (const QmcxDependencyFlags flags : contextFlags_) {
            CZorPtr<IZorBase> found;
            contextCaches_->Get(found, flags, nullptr);
            if (const auto cache = CZorPtr<IQmcxContextCache>::Query(found))
                cache->Clear();
        }
    }
    contextCaches_.Reset();
    contextFlags_.clear();
}
