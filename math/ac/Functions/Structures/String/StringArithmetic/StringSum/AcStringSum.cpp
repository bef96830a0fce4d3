/*
 * Builds and evaluates string concatenations. MakeStringSum copies its operands into a list and
 * alternates Flatten and MergeConstants on it until a pass changes nothing. Only then does it wrap
 * two or more remaining terms in a CZorAcStringSum; fewer terms give a constant or the single
 * term. The node keeps the frozen terms array for Operands, Terms and comparison, and a parallel
 * vector of the same terms as string functions for Evaluate. Rebuild goes back through the
 * factory, so a rebuilt sum may collapse to a constant or to one term.
 */
#include "math/ac/Functions/Structures/String/StringArithmetic/StringSum/AcStringSum.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "math/ac/Functions/Structures/String/StringPrimitives/StringConstant/AcStringConstant.h"

#include <string>
#include <utility>

namespace {

using TermList = std::vector<CZorPtr<IZorBase>>;

double TermCost(IZorBase* term)
{
    const auto function = CZorPtr<IZorAcFunction>::Query(term);
    // A term that is no IZorAcFunction counts 1 toward the sum's cost.
    return function ? function->Cost() : 1.0;
}

// Sums give up their terms; absent terms go. True when anything changed.
bool Flatten(TermList& list)
{
    bool changed = false;
    TermList flat;
    flat.reserve(list.size());
    for (auto& term : list) {
        if (!term) {
            ZOR_TRACE();
            changed = true;
            continue;
        }
        // Only one level is opened per call; a sum found among the inner terms stays until the
        // next pass of MakeStringSum's loop. A sum whose Terms gives null contributes nothing but
        // still counts as a change.
        if (const auto sum = CZorPtr<IZorAcStringSum>::Query(term)) {
            CZorPtr<IZorArray> terms;
            sum->Terms(terms);
            const uint64_t count = terms ? terms->GetCount() : 0;
            for (uint64_t i = 0; i < count; ++i) {
                CZorPtr<IZorBase> inner;
                terms->Get(inner, i);
                flat.push_back(std::move(inner));
            }
            changed = true;
            continue;
        }
        flat.push_back(std::move(term));
    }
    list = std::move(flat);
    return changed;
}

// Each run of constants becomes one new constant, or nothing when its text is
// empty. The list is replaced only when that made it shorter: a run of one
// non-empty constant stays the very object it was.
bool MergeConstants(TermList& list)
{
    TermList merged;
    merged.reserve(list.size());
    std::u16string pending;
    const auto flush = [&] {
        if (pending.empty())
            return;
        CZorPtr<IZorString> text = XZorString::Of(pending);
        merged.push_back(CZorPtr<IZorBase>(MakeStringConstantFromString(text.Get()).Get()));
        pending.clear();
    };
    for (const auto& term : list) {
        if (!term) {
            ZOR_TRACE();
            continue;
        }
        if (const auto constant = CZorPtr<IZorAcStringConstant>::Query(term)) {
            CZorPtr<IZorString> value;
            constant->Value(value);
            pending.append(XZorString::View(value));
            continue;
        }
        // A non-constant term ends the current run, so only neighbouring constants merge: ["a", x,
        // "b", "c"] gives ["a", x, "bc"], three terms instead of four.
        flush();
        merged.push_back(term);
    }
    flush();
    if (merged.size() > list.size())
        ZOR_TRACE();
    // Equal length means no run held two constants and no constant was empty, so the untouched
    // list is kept and false lets the loop end.
    if (merged.size() >= list.size())
        return false;
    list = std::move(merged);
    return true;
}

} // namespace

CZorAcStringSum::CZorAcStringSum(IZorArray* terms) : terms_(terms)
{
    const uint64_t count = terms ? terms->GetCount() : 0;
    typedTerms_.reserve(count);
    // Cost is one plus the terms' costs: two constants, each of cost 1, give 3.
    double cost = 1.0;
    for (uint64_t i = 0; i < count; ++i) {
        CZorPtr<IZorBase> term;
        terms->Get(term, i);
        cost += TermCost(term.Get());
        auto typed = CZorPtr<IZorAcStringVariable>::Query(term);
        // Evaluate skips such a term; the caller was to check the kinds.
        if (!typed)
            ZOR_TRACE();
        // A null entry is still pushed, so typedTerms_ stays index-aligned with terms_.
        typedTerms_.push_back(std::move(typed));
    }
    SetStructure(kClassId + ZorComparable::Hash(terms), cost);
}

void CZorAcStringSum::Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out)
{
    out = MakeStringSum(operands);
}

void CZorAcStringSum::Text(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(u"+");
}

void CZorAcStringSum::Evaluate(ZorAcEvaluationContext& context, CZorPtr<IZorString>& out)
{
    CZorPtr<CZorString> b;
    XZorString::New(b);
    CZorPtr<IZorString> part;
    for (const auto& term : typedTerms_) {
        if (!term)
            continue;
        term->Evaluate(context, part);
        // A failing term leaves the result null rather than a partial concatenation.
        if (context.Failed()) {
            out.Reset();
            return;
        }
        if (!part) {
            ZOR_TRACE();
            continue;
        }
        XZorString::AppendLength(b, part->GetText(), part->GetLength());
    }
    // When no term contributes text, the result is an empty string, not null.
    XZorString::Freeze(b, out);
}

int64_t CZorAcStringSum::CompareSameClass(CZorObject& other)
{
    return ZorComparable::Compare(terms_.Get(), static_cast<CZorAcStringSum&>(other).terms_.Get());
}

CZorPtr<IZorAcStringVariable> MakeStringSum(IZorArray* operands)
{
    TermList list;
    const uint64_t count = operands ? operands->GetCount() : 0;
    list.reserve(count);
    for (uint64_t i = 0; i < count; ++i) {
        CZorPtr<IZorBase> term;
        operands->Get(term, i);
        list.push_back(std::move(term));
    }

    // Flattening can bring constants together, and merging can leave a sum
    // whose constants meet the next sum's; so both run until neither acts.
    for (;;) {
        const bool flattened = Flatten(list);
        const bool merged = MergeConstants(list);
        if (!flattened && !merged)
            break;
    }

    // Example: ["a", Sum["b", y]] flattens to ["a", "b", y] and merges to ["ab", y]; the next pass
    // changes nothing, giving a sum of two terms.
    if (list.empty())
        return MakeStringConstant(u"");
    if (list.size() == 1)
        return CZorPtr<IZorAcStringVariable>::Query(list.front());
    XZorArray::Builder b;
    XZorArray::NewSized(b, list.size());
    for (uint64_t i = 0; i < list.size(); ++i)
        b->Set(i, list[i].Get());
    CZorPtr<IZorArray> terms;
    XZorArray::Freeze(b, terms);
    return ZorNew<CZorAcStringSum>(terms.Get());
}
