/*
 * QmcxSettleAssignment runs passes, feeding each pass the previous result and stopping when
 * QmcxSameAssignment finds the result equal to its input. Every result is also kept in a map keyed
 * by the result object, and meeting one of those again counts as a cycle. The run gives up after
 * pass QmcxLastAssignmentPass.
 */
#include "model/Interface/AssignmentPasses.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Values/Integers.h"
#include "model/Interface/ModelErrors.h"

#include <cstdint>

namespace {

// Where generic-variable choices that cycle or never settle are reported.
constexpr uint64_t kCycleSite = 0x9143ac37604c885;
constexpr uint64_t kUnsettledSite = 0xe2193086277ea542;

// The pass at which a run that still changes is worth a trace.
constexpr uint64_t kLongRunPass = 100;

bool IsEmpty(IZorObjectMap* map)
{
    return !map || map->GetCount() == 0;
}

// Integers compare by value, so boxes of different classes that hold one index match; anything
// else goes to ZorComparable::Compare.
bool SameIndex(IZorBase* a, IZorBase* b)
{
    const auto x = CZorPtr<IZorInteger>::Query(a);
    const auto y = CZorPtr<IZorInteger>::Query(b);
    if (x && y)
        return x->GetValue() == y->GetValue();
    return ZorComparable::Compare(a, b) == 0;
}

} // namespace

bool QmcxSameAssignment(IZorObjectMap* a, IZorObjectMap* b)
{
    if (IsEmpty(a) || IsEmpty(b))
        return IsEmpty(a) && IsEmpty(b);
    // With equal counts, finding each key of a in b with the same index is enough; b need not be
    // walked.
    if (a->GetCount() != b->GetCount())
        return false;
    CZorPtr<IZorObjectMapCursor> cursor;
    a->NewCursor(cursor);
    while (cursor && cursor->Next()) {
        CZorPtr<IZorBase> id;
        CZorPtr<IZorBase> index;
        cursor->GetKey(id);
        cursor->GetValue(index);
        CZorPtr<IZorBase> other;
        bool found = false;
        b->Get(other, id.Get(), &found);
        if (!found || !SameIndex(index.Get(), other.Get()))
            return false;
    }
    return true;
}

CZorPtr<IZorRc> QmcxSettleAssignment(IZorObjectMap* initial, const QmcxAssignmentPass& pass)
{
    CZorPtr<IZorObjectMap> previous(initial);
    XZorObjectMap::Builder seen;
    XZorObjectMap::New(seen);
    for (uint64_t number = 0;; ++number) {
        CZorPtr<IZorObjectMap> next;
        if (auto rc = pass(previous.Get(), next))
            return rc;
        // The first pass whose result matches its input ends the run with success; that result is
        // not handed back.
        if (QmcxSameAssignment(next.Get(), previous.Get()))
            return nullptr;
        // At number 100 the trace reports 101 passes.
        if (number == kLongRunPass)
            ZorTracer::Print(u"QmcxCreateInterface: generic assignment still changing after %u passes", number + 1);
        bool cycle = false;
        CZorPtr<IZorBase> unused;
        // This lookup goes by the map's own key matching on the assignment objects, not by
        // QmcxSameAssignment.
        seen->Get(unused, next.Get(), &cycle);
        if (cycle)
            return ZorRcNew(kCycleSite, QmcxErrModel);
        // Numbers run 0 to 1000, so at most 1001 passes run and the message reports 1001.
        if (number == QmcxLastAssignmentPass) {
            ZorTracer::Print(u"QmcxCreateInterface: generic assignment did not settle in %u passes", number + 1);
            return ZorRcNew(kUnsettledSite, QmcxErrModel);
        }
        // Remembered only after the checks, so the initial assignment is never in seen.
        seen->Set(next.Get(), next.Get());
        previous = std::move(next);
    }
}
